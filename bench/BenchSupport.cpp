#include "BenchSupport.h"

#include "FrameFixture.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace bench {

bool writeHistory(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(HistoryDays * HistoryPagesPerDay * 80);
    for (int d = 0; d < HistoryDays; ++d) {
        const QByteArray date =
            QDate(2024, 1, 1).addDays(d).toString(QStringLiteral("MM/dd/yy")).toLatin1();
        bytes += "## " + date + "\r\n";
        for (int p = 0; p < HistoryPagesPerDay; ++p) {
            const QByteArray n = QByteArray::number(d * HistoryPagesPerDay + p);
            bytes += "Some Page Title " + n + " - https://www.example.org/path/" + n + " - "
                     + date + " 10:" + QByteArray::number(10 + p % 50) + ":"
                     + QByteArray::number(10 + d % 50) + "\r\n";
        }
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool prepareProgramFolder(const QString &folder, const QStringList &startPages)
{
    for (const char *sub : {"Bmps", "Help"}) {
        const QString from = QStringLiteral(KAVIMO_BUILD_DIR "/") + QLatin1String(sub);
        const QString to = folder + QLatin1Char('/') + QLatin1String(sub);
        QDir().mkpath(to);
        QDirIterator it(from, QDir::Files);
        while (it.hasNext()) {
            it.next();
            QFile::copy(it.filePath(), to + QLatin1Char('/') + it.fileName());
        }
    }
    // The frame at its designed size, as a first start shows it.
    return FrameFixture::writeOptionsFile(folder, startPages, QString(), SavedPlacement{40, 40, 856, 966});
}

qint64 treePssKb(qint64 root)
{
    // Parent of every process, to find the descendants of root.
    QMultiMap<qint64, qint64> children;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &name : pids) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name may hold blanks; the fields after its closing bracket don't.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields.at(1).toLongLong(), pid);
    }
    qint64 total = 0;
    QList<qint64> pending{root};
    while (!pending.isEmpty()) {
        const qint64 pid = pending.takeLast();
        pending += children.values(pid);
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return total;
}

void useOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace bench
