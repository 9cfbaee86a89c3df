// Start-up: from starting the kavimo program until its first start page, served from
// 127.0.0.1, is shown with its title, with a History.Ini of 100,000 visits and 1,000
// page pictures in FileCnfg.db beside it; then the same with 1,000 web page lists of 100
// pages each beside them too. The page tells the local server once it has loaded; that
// request ends the clock. The two program folders take turns, so that both figures are
// taken under the same conditions.

#include "BenchSupport.h"
#include "TestHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 11; // the first of each warms the disk cache and is not counted
constexpr int Lists = 1000;
constexpr int PagesPerList = 100;

// A program folder with its own copy of the program, the start page and the history,
// and with the lists when asked.
bool prepare(const QString &folder, const QString &measured, const QString &startPage, bool lists)
{
    return QFile::copy(measured, folder + QLatin1String("/kavimo"))
        && bench::prepareProgramFolder(folder, {startPage})
        && bench::writeHistory(folder + QLatin1String("/History.Ini"))
        && bench::writeThumbnails(folder, bench::Thumbnails)
        && (!lists || bench::writeLists(folder, Lists, PagesPerList));
}

// Milliseconds from starting the program until its start page has loaded; -1 when it
// did not within 30 seconds.
double startOnce(const QString &program, const TestHttpServer &server)
{
    const qsizetype before = server.requests().size();
    QProcess kavimo;
    kavimo.setStandardErrorFile(QProcess::nullDevice());
    kavimo.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    kavimo.start(program, {});
    const QDeadlineTimer deadline(30000);
    bool titled = false;
    while (!titled && !deadline.hasExpired() && kavimo.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        titled = server.requests().mid(before).contains(QStringLiteral("/titled?Kavimo%20Start%20Page"));
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    kavimo.terminate();
    if (!kavimo.waitForFinished(5000))
        kavimo.kill();
    kavimo.waitForFinished(5000);
    return titled ? ms : -1;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenWithoutDisplay();
    QCoreApplication app(argc, argv);
    // Another build of the program may be named to measure it under the same conditions.
    const QString measured = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KAVIMO_BUILD_DIR "/kavimo");

    TestHttpServer server;
    server.addHtml(QStringLiteral("/start.html"), QStringLiteral("Kavimo Start Page"),
                   QStringLiteral("<h1>Start</h1><script>addEventListener('load', function() {"
                                  " fetch('/titled?' + encodeURIComponent(document.title)); });</script>"));
    server.addPage(QStringLiteral("/titled?Kavimo%20Start%20Page"), "ok", "text/plain");
    if (!server.start()) {
        std::fprintf(stderr, "cannot start the local web server\n");
        return 1;
    }
    QTemporaryDir plain;
    QTemporaryDir withLists;
    const QString startPage = server.url(QStringLiteral("/start.html")).toString();
    if (!prepare(plain.path(), measured, startPage, false)
        || !prepare(withLists.path(), measured, startPage, true)) {
        std::fprintf(stderr, "cannot prepare the program folders %s and %s\n", qPrintable(plain.path()),
                     qPrintable(withLists.path()));
        return 1;
    }

    std::vector<double> plainTimes;
    std::vector<double> listsTimes;
    for (int run = 0; run < Runs; ++run) {
        for (const bool lists : {false, true}) {
            const double ms = startOnce((lists ? withLists : plain).filePath(QStringLiteral("kavimo")), server);
            if (ms < 0) {
                std::fprintf(stderr, "run %d%s: the start page was not shown\n", run + 1,
                             lists ? " with lists" : "");
                return 1;
            }
            std::fprintf(stderr, "run %d%s: %.0f ms\n", run + 1, lists ? " with lists" : "", ms);
            if (run > 0)
                (lists ? listsTimes : plainTimes).push_back(ms);
        }
    }
    const double startup = median(plainTimes);
    const double withListsMs = median(listsTimes);
    std::fprintf(stderr, "with lists: %+.1f%%\n", 100.0 * (withListsMs - startup) / startup);
    std::printf("startup_ms %.0f ms\n", startup);
    std::printf("startup_with_lists_ms %.0f ms\n", withListsMs);
    return 0;
}
