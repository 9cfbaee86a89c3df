// Memory: the proportional set size of the whole process tree (the program and the web
// engine's processes) with one browser window, then with ten, all on one local site.

#include "BenchSupport.h"
#include "TestHttpServer.h"
#include "app/KavimoProgram.h"
#include "app/TKavimo1.h"
#include "browser/TChildWin1.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int Windows = 10;

QString titleOf(int n)
{
    return QStringLiteral("Local Page %1").arg(n);
}

// Runs the event loop until every browser window shows its page's title, then lets the
// engine settle so the figure is not caught mid-load.
bool waitForTitles(TKavimo1 &frame, int windows)
{
    const QDeadlineTimer deadline(60000);
    auto titled = [&] {
        const QList<TChildWin1 *> open = frame.browserWindows();
        return open.size() == windows && std::all_of(open.begin(), open.end(), [](TChildWin1 *w) {
                   return w->windowTitle().startsWith(QLatin1String("Local Page"));
               });
    };
    while (!titled()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    const QDeadlineTimer settle(3000);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenWithoutDisplay();
    KavimoProgram::prepareEngine();
    QApplication app(argc, argv);

    TestHttpServer server;
    for (int n = 0; n < Windows; ++n) {
        QString body = QStringLiteral("<h1>%1</h1>").arg(titleOf(n));
        for (int p = 0; p < 40; ++p)
            body += QStringLiteral("<p>Paragraph %1 of a page on the local site, with "
                                   "<a href=\"/p%2.html\">a link</a>.</p>").arg(p).arg((n + 1) % Windows);
        server.addHtml(QStringLiteral("/p%1.html").arg(n), titleOf(n), body);
    }
    QTemporaryDir dir;
    if (!server.start()
        || !bench::prepareProgramFolder(dir.path(), {server.url(QStringLiteral("/p0.html")).toString()})) {
        std::fprintf(stderr, "cannot prepare the program folder\n");
        return 1;
    }

    KavimoProgram::Seams seams;
    seams.favoritesFolder = dir.filePath(QStringLiteral("Favorites")); // not the user's own
    KavimoProgram program(dir.path(), seams);
    program.start();
    TKavimo1 &frame = *program.frame();
    if (!waitForTitles(frame, 1)) {
        std::fprintf(stderr, "the first window did not show its page\n");
        return 1;
    }
    const double one = bench::treePssKb(getpid()) / 1024.0;

    for (int n = 1; n < Windows; ++n)
        frame.OpenWebPage(server.url(QStringLiteral("/p%1.html").arg(n)).toString());
    if (!waitForTitles(frame, Windows)) {
        std::fprintf(stderr, "not every window showed its page\n");
        return 1;
    }
    const double ten = bench::treePssKb(getpid()) / 1024.0;

    std::printf("pss_1_window_mb %.1f MB\n", one);
    std::printf("pss_10_windows_mb %.1f MB\n", ten);
    std::fflush(stdout);
    // The engine's processes end with the program; no need to close windows one by one.
    program.frame()->hide();
    return 0;
}
