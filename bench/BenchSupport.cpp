#include "BenchSupport.h"

#include "FrameFixture.h"
#include "TestHttpServer.h"
#include "database/store/Database.h"
#include "panel/store/ThumbnailStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>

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

namespace {

// A picture of a page: a coloured title bar, fifteen lines of text and a picture. The
// letters are drawn as strokes, so that no font is needed (a QCoreApplication will do).
QByteArray pagePicture(int seed)
{
    QImage image(780, 450, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QRandomGenerator random(quint32(seed) + 1);
    painter.fillRect(0, 0, 780, 60, QColor::fromHsv(seed * 37 % 360, 160, 160));
    for (int line = 0; line < 15; ++line) {
        const int top = 72 + line * 17;
        int x = 20;
        for (int word = 0; word < 14; ++word) {
            for (int letter = 2 + int(random.bounded(8)); letter > 0; --letter, x += 7) {
                // A letter: three strokes in a 6 x 9 box.
                for (int stroke = 0; stroke < 3; ++stroke) {
                    const int dx = int(random.bounded(6));
                    const int dy = int(random.bounded(9));
                    if (random.bounded(2))
                        painter.fillRect(x + dx, top + dy, 1, 1 + int(random.bounded(9 - dy)), Qt::black);
                    else
                        painter.fillRect(x + dx, top + dy, 1 + int(random.bounded(6 - dx)), 1, Qt::black);
                }
            }
            x += 5;
        }
    }
    painter.fillRect(500, 100, 250, 180, QColor::fromHsv(seed * 71 % 360, 200, 200));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return jpeg;
}

} // namespace

bool writeThumbnails(const QString &folder, int count, qint64 *averageBytes)
{
    QList<QByteArray> pictures;
    for (int seed = 0; seed < 20; ++seed)
        pictures << pagePicture(seed);
    Database database(folder);
    ThumbnailStore store(database);
    if (!store.load() || !database.connection().transaction())
        return false;
    qint64 bytes = 0;
    for (int n = 0; n < count; ++n) {
        ThumbnailRecord record;
        record.PictDesc = QStringLiteral("Some Page Title %1").arg(n);
        record.PictSearch1 = record.PictDesc;
        record.PictureName = ThumbnailStore::ThumbnailName(record.PictDesc);
        record.PictFileName = folder + QLatin1String("/Temp/") + record.PictureName + QLatin1String(".Jpg");
        record.PictPathName = QStringLiteral("https://www.example.org/captured/%1").arg(n);
        record.DateCreated = QDateTime(QDate(2026, 1, 1), QTime(10, 0)).addSecs(n);
        record.DateLastUpdated = record.DateCreated;
        const QByteArray &picture = pictures.at(n % pictures.size());
        bytes += picture.size();
        store.add(record, picture);
    }
    if (averageBytes)
        *averageBytes = count ? bytes / count : 0;
    return database.connection().commit() && store.records().size() == count
        && std::all_of(store.records().begin(), store.records().end(),
                       [](const ThumbnailRecord &record) { return record.ID > 0; });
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

double startUntilRequested(const QString &program, const TestHttpServer &server, const QStringList &paths,
                           const QString &home, const QString &dataHome, int timeoutMs)
{
    const qsizetype before = server.requests().size();
    QProcess kavimo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    if (!dataHome.isEmpty())
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    kavimo.setProcessEnvironment(environment);
    kavimo.setStandardErrorFile(QProcess::nullDevice());
    kavimo.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    kavimo.start(program, {});
    const QDeadlineTimer deadline(timeoutMs);
    bool all = false;
    while (!all && !deadline.hasExpired() && kavimo.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const QStringList asked = server.requests().mid(before);
        all = std::all_of(paths.begin(), paths.end(), [&](const QString &path) { return asked.contains(path); });
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    kavimo.terminate();
    if (!kavimo.waitForFinished(5000))
        kavimo.kill();
    kavimo.waitForFinished(5000);
    return all ? ms : -1;
}

namespace {

// The sum of the smaps_rollup lines of process pid that begin with one of fields.
qint64 processSumKb(qint64 pid, std::initializer_list<const char *> fields)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    qint64 total = 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        for (const char *field : fields) {
            if (line.startsWith(field))
                total += line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return total;
}

// The same summed over process root and its descendants.
qint64 treeSumKb(qint64 root, std::initializer_list<const char *> fields)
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
        total += processSumKb(pid, fields);
    }
    return total;
}

} // namespace

qint64 treePssKb(qint64 root)
{
    return treeSumKb(root, {"Pss:"});
}

qint64 treeOwnPssKb(qint64 root)
{
    return treeSumKb(root, {"Pss_Anon:", "Pss_Shmem:"});
}

qint64 processPssKb(qint64 pid)
{
    return processSumKb(pid, {"Pss:"});
}

void useOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

LoopWatch::LoopWatch(std::function<void(qint64 ns)> onTurn)
    : m_onTurn(std::move(onTurn))
{
    // A timer that fires on every turn of the event loop it can get.
    m_turns.setTimerType(Qt::PreciseTimer);
    m_turns.setInterval(1);
    QObject::connect(&m_turns, &QTimer::timeout, [this] {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        if (m_onTurn)
            m_onTurn(now);
    });
}

void LoopWatch::start()
{
    m_last = 0;
    m_longest = 0;
    m_clock.start();
    m_turns.start();
}

void LoopWatch::stop()
{
    m_turns.stop();
}

} // namespace bench
