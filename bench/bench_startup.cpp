// Start-up: from starting the kavimo program until its first start page, served from
// 127.0.0.1, is shown with its title, with a History.Ini of 100,000 visits and 1,000
// page pictures in FileCnfg.db beside it.
// The page tells the local server once it has loaded; that request ends the clock.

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

constexpr int Runs = 11; // the first warms the disk cache and is not counted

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
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString program = folder + QLatin1String("/kavimo");
    if (!server.start() || !QFile::copy(measured, program)
        || !bench::prepareProgramFolder(folder, {server.url(QStringLiteral("/start.html")).toString()})
        || !bench::writeHistory(folder + QLatin1String("/History.Ini"))
        || !bench::writeThumbnails(folder, bench::Thumbnails)) {
        std::fprintf(stderr, "cannot prepare the program folder %s\n", qPrintable(folder));
        return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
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
        if (!titled) {
            std::fprintf(stderr, "run %d: the start page was not shown\n", run + 1);
            return 1;
        }
        std::fprintf(stderr, "run %d: %.0f ms\n", run + 1, ms);
        if (run > 0)
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("startup_ms %.0f ms\n", times[times.size() / 2]);
    return 0;
}
