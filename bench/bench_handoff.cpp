// Handing an address to the running program: from starting a second `kavimo ADDRESS`
// until the running program asks the local server for that page. The second start finds
// the first through its lock and only passes the address on; it never starts the web
// engine. Median of 10 hand-overs after one that warms the disk cache.

#include "BenchSupport.h"
#include "TestHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 11;

bool waitFor(const TestHttpServer &server, const QString &request, const QProcess &running, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && running.state() != QProcess::NotRunning) {
        if (server.requests().contains(request))
            return true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
    }
    return server.requests().contains(request);
}

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenWithoutDisplay();
    QCoreApplication app(argc, argv);

    TestHttpServer server;
    server.addHtml(QStringLiteral("/start.html"), QStringLiteral("Start"));
    for (int run = 0; run < Runs; ++run)
        server.addHtml(QStringLiteral("/handed%1.html").arg(run), QStringLiteral("Handed %1").arg(run));
    QTemporaryDir folder;
    if (!server.start() || !QDir().mkpath(folder.filePath(QStringLiteral("home")))
        || !QFile::copy(QStringLiteral(KAVIMO_BUILD_DIR "/kavimo"), folder.filePath(QStringLiteral("kavimo")))
        || !bench::prepareProgramFolder(folder.path(), {server.url(QStringLiteral("/start.html")).toString()})) {
        std::fprintf(stderr, "cannot prepare the program folder %s\n", qPrintable(folder.path()));
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
    const QString program = folder.filePath(QStringLiteral("kavimo"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setStandardOutputFile(QProcess::nullDevice());
    first.setStandardErrorFile(QProcess::nullDevice());
    first.start(program, {});
    if (!waitFor(server, QStringLiteral("/start.html"), first, 60000)) {
        std::fprintf(stderr, "the first start did not show its start page\n");
        return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        const QString page = QStringLiteral("/handed%1.html").arg(run);
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setStandardOutputFile(QProcess::nullDevice());
        second.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        second.start(program, {server.url(page).toString()});
        const bool requested = waitFor(server, page, first, 30000);
        const double ms = timer.nsecsElapsed() / 1e6;
        // The second start has usually ended by the time the page is asked for.
        const bool ended = second.state() == QProcess::NotRunning || second.waitForFinished(10000);
        if (!requested || !ended || second.exitStatus() != QProcess::NormalExit || second.exitCode() != 0) {
            std::fprintf(stderr, "run %d: the page was not handed over\n", run + 1);
            return 1;
        }
        std::fprintf(stderr, "run %d: %.0f ms\n", run + 1, ms);
        if (run > 0)
            times.push_back(ms);
    }
    first.terminate();
    if (!first.waitForFinished(10000))
        first.kill();

    std::sort(times.begin(), times.end());
    std::printf("url_handoff_ms %.0f ms\n", times[times.size() / 2]);
    return 0;
}
