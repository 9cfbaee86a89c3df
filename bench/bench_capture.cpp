// Capture: from a click on a browser window's Capture button to the page's picture kept
// as a record of FileCnfg.db, for a page served from 127.0.0.1 shown in a window of the
// designed size; the median of 20 captures.

#include "BenchSupport.h"
#include "TestHttpServer.h"
#include "app/KavimoProgram.h"
#include "app/TKavimo1.h"
#include "browser/BrowserControl.h"
#include "browser/TChildWin1.h"
#include "panel/ThumbnailModel.h"
#include "panel/ThumbnailsPage.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Captures = 21; // the first is not counted

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenWithoutDisplay();
    KavimoProgram::prepareEngine();
    QApplication app(argc, argv);

    TestHttpServer server;
    QString body = QStringLiteral("<h1>A Page to Capture</h1><div style=\"float: right; width: 240px; "
                                  "height: 160px; background: #c04040\"></div>");
    for (int p = 0; p < 30; ++p)
        body += QStringLiteral("<p>Paragraph %1 of a page on the local site, long enough to wrap over "
                               "more than one line of the window.</p>").arg(p);
    server.addHtml(QStringLiteral("/page.html"), QStringLiteral("A Page to Capture"), body);
    QTemporaryDir dir;
    if (!server.start()
        || !bench::prepareProgramFolder(dir.path(), {server.url(QStringLiteral("/page.html")).toString()})) {
        std::fprintf(stderr, "cannot prepare the program folder\n");
        return 1;
    }

    KavimoProgram program(dir.path());
    program.start();
    TKavimo1 &frame = *program.frame();
    const QDeadlineTimer deadline(60000);
    TChildWin1 *window = nullptr;
    // Wait until the page is drawn: its picture is no longer blank.
    while (!window || window->windowTitle() != QLatin1String("A Page to Capture")
           || window->control()->picture().pixel(window->control()->width() - 120, 100) == qRgb(255, 255, 255)) {
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "the page was not shown\n");
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        window = frame.browserWindows().value(0);
    }
    std::fprintf(stderr, "capturing a %dx%d page\n", window->control()->width(), window->control()->height());

    QToolButton *capture = window->button(QStringLiteral("CaptureBtn"));
    ThumbnailModel *thumbnails = frame.thumbnailsPage()->model();
    std::vector<double> times;
    for (int n = 0; n < Captures; ++n) {
        QElapsedTimer timer;
        timer.start();
        capture->click();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (thumbnails->rowCount() != n + 1 || thumbnails->idOf(thumbnails->index(n)) <= 0) {
            std::fprintf(stderr, "capture %d was not kept\n", n + 1);
            return 1;
        }
        std::fprintf(stderr, "capture %d: %.1f ms\n", n + 1, ms);
        if (n > 0)
            times.push_back(ms);
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    std::printf("capture_ms %.1f ms\n", times[times.size() / 2]);
    std::fflush(stdout);
    frame.hide();
    return 0;
}
