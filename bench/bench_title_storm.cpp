// A title storm: a page served from 127.0.0.1 changes its title a thousand times a second.
// Over 10 seconds of it: the share of one core the program's own process uses (the
// engine's page runs in a process of its own and is not counted), and the longest time
// a click on a toolbar button waits to be handled (a click every half second, posted as
// the window system would). When the page stops, it names itself once more with the
// time it did so: how long that last title takes to show in the window's caption.

#include "BenchSupport.h"
#include "TestHttpServer.h"
#include "app/KavimoProgram.h"
#include "app/TKavimo1.h"
#include "browser/BrowserControl.h"
#include "browser/TChildWin1.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int MeasuredMs = 10000;
constexpr int ClickEveryMs = 500;
// The storm lasts long enough for the page to load, settle and be measured.
constexpr int StormMs = MeasuredMs + 5000;

// CPU time of this process, all its threads, in milliseconds.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs the event loop, as the program does, for ms milliseconds or until done() (looked at
// every 10 ms); false when done() is still false then. (QCoreApplication::processEvents in
// a loop would keep this thread busy by itself.)
bool runUntil(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Runs the event loop for ms milliseconds.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Posts a click on button the way the window system delivers one: into the event queue,
// behind whatever is waiting there.
void postClick(QToolButton *button)
{
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenWithoutDisplay();
    KavimoProgram::prepareEngine();
    QApplication app(argc, argv);

    TestHttpServer server;
    // A new title every millisecond: each from a task of its own, as a page's timers or
    // messages would set it.
    server.addHtml(QStringLiteral("/storm.html"), QStringLiteral("Storm"),
                   QStringLiteral("<p>A page that cannot settle on a title.</p><script>"
                                  "const end = Date.now() + %1; let n = 0; let last = 0;"
                                  "const turns = new MessageChannel();"
                                  "turns.port1.onmessage = () => {"
                                  "  const now = Math.floor(performance.now());"
                                  "  if (now !== last) { last = now; document.title = 'Storm ' + (++n); }"
                                  "  if (Date.now() < end) turns.port2.postMessage(0);"
                                  "  else document.title = 'Last title at ' + Date.now() + ' after ' + n;"
                                  "};"
                                  "turns.port2.postMessage(0);</script>").arg(StormMs));
    QTemporaryDir dir;
    if (!server.start()
        || !bench::prepareProgramFolder(dir.path(), {server.url(QStringLiteral("/storm.html")).toString()})) {
        std::fprintf(stderr, "cannot prepare the program folder\n");
        return 1;
    }

    KavimoProgram program(dir.path());
    program.start();
    TKavimo1 &frame = *program.frame();
    TChildWin1 *window = nullptr;
    if (!runUntil([&] {
            window = frame.browserWindows().value(0);
            return window && window->windowTitle().startsWith(QLatin1String("Storm "));
        }, 60000)) {
        std::fprintf(stderr, "the page did not start its storm\n");
        return 1;
    }

    int changes = 0;
    QObject::connect(window->control(), &BrowserControl::titleChanged, [&changes] { ++changes; });
    int captions = 0;
    const QString last = QStringLiteral("Last title at ");
    qint64 shownAfter = -1;
    qint64 pageTitles = 0;
    QObject::connect(window, &QWidget::windowTitleChanged, [&](const QString &title) {
        ++captions;
        // The last title carries the time the page set it and how many it set before.
        if (title.startsWith(last)) {
            const QStringList parts = title.mid(last.size()).split(QStringLiteral(" after "));
            shownAfter = QDateTime::currentMSecsSinceEpoch() - parts.value(0).toLongLong();
            pageTitles = parts.value(1).toLongLong();
        }
    });
    // The storm settles in for a second before it is measured.
    runFor(1000);

    QToolButton *button = frame.toolButton(QStringLiteral("TNextBtn"));
    QElapsedTimer clickClock;
    double longestClickMs = 0;
    int clicksHandled = 0;
    QObject::connect(button, &QToolButton::clicked, [&] {
        longestClickMs = std::max(longestClickMs, clickClock.nsecsElapsed() / 1e6);
        ++clicksHandled;
    });
    int clicksPosted = 0;
    QTimer clicks;
    clicks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&clicks, &QTimer::timeout, [&] {
        clickClock.start();
        postClick(button);
        ++clicksPosted;
    });

    changes = 0;
    captions = 0;
    const double cpuBefore = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    clicks.start(ClickEveryMs);
    runFor(MeasuredMs);
    clicks.stop();
    const double cpuPct = 100.0 * (processCpuMs() - cpuBefore) / double(wall.elapsed());
    const double seconds = wall.elapsed() / 1e3;
    // The last click may still wait in the queue.
    runUntil([&] { return clicksHandled == clicksPosted; }, 5000);
    std::fprintf(stderr, "%.0f title changes a second reached the program; the caption changed %.1f times a second\n",
                 changes / seconds, captions / seconds);
    std::fprintf(stderr, "%d of %d clicks handled\n", clicksHandled, clicksPosted);
    if (!runUntil([&] { return shownAfter >= 0; }, 60000)) {
        std::fprintf(stderr, "the last title was not shown\n");
        return 1;
    }
    std::fprintf(stderr, "the page set %.0f titles a second\n", pageTitles / (StormMs / 1e3));
    if (pageTitles < StormMs / 2)
        std::fprintf(stderr, "the page fell short of a thousand titles a second: the machine is busy\n");

    std::printf("title_storm_main_cpu_pct %.1f %%\n", cpuPct);
    std::printf("title_storm_click_ms %.1f ms\n", clicksHandled == clicksPosted ? longestClickMs : -1.0);
    std::printf("title_storm_last_title_ms %lld ms\n", static_cast<long long>(shownAfter));
    std::fflush(stdout);
    frame.hide();
    return 0;
}
