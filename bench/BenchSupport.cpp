#include "BenchSupport.h"

#include "FrameFixture.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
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

bool writeLists(const QString &folder, int lists, int pagesPerList)
{
    const Qt::GlobalColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QList<QByteArray> icons;
    for (const Qt::GlobalColor color : colors) {
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(color);
        const QString path = folder + QStringLiteral("/List%1.bmp").arg(icons.size());
        if (!icon.save(path, "BMP"))
            return false;
        icons.append(path.toUtf8());
    }

    QByteArray listBytes;
    QByteArray detailBytes;
    detailBytes.reserve(qsizetype(lists) * pagesPerList * 60);
    for (int l = 0; l < lists; ++l) {
        const QByteArray name = "Web Page List " + QByteArray::number(l);
        const QByteArray icon = l % 3 == 0 ? QByteArray() : icons.at(l % icons.size());
        listBytes += name + "|@|Pages collected while surfing, number " + QByteArray::number(l)
                     + "|@|" + icon + "|@|\r\n";
        for (int p = 0; p < pagesPerList; ++p)
            detailBytes += name + "|@|https://www.example.org/list/" + QByteArray::number(l)
                           + "/page/" + QByteArray::number(p) + "\r\n";
    }
    QFile listFile(folder + QStringLiteral("/WebPageList.Ini"));
    QFile detailFile(folder + QStringLiteral("/WebPageListDtl.Ini"));
    return listFile.open(QIODevice::WriteOnly) && listFile.write(listBytes) == listBytes.size()
        && detailFile.open(QIODevice::WriteOnly)
        && detailFile.write(detailBytes) == detailBytes.size();
}

bool writeButtons(const QString &path)
{
    QByteArray bytes;
    for (int n = 1; n <= 34; ++n)
        bytes += QByteArray::number(n) + "##https://www.example.org/button/" + QByteArray::number(n) + "\r\n";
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
