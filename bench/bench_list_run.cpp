// A list run all day: a list of 20 local pages run in one window, again and again, each
// tick as soon as the page before is up, for 1,000 page switches (the window's two
// browser controls take turns). The proportional
// set size of the whole process tree after the run, less what it was after the first 50
// switches, shows what a run leaves behind.

#include "BenchSupport.h"
#include "TestHttpServer.h"
#include "app/KavimoProgram.h"
#include "app/TKavimo1.h"
#include "settings/store/Settings.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"
#include "lists/TListRun1.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int Pages = 20;
constexpr int Switches = 1000;
constexpr int WarmSwitches = 50;

QString titleOf(int n)
{
    return QStringLiteral("Run Page %1").arg(n);
}

int markedWindows(const TKavimo1 &frame)
{
    int marked = 0;
    for (TChildWin1 *window : frame.browserWindows())
        marked += window->Tag == TChildWin1::ListRunTag ? 1 : 0;
    return marked;
}

// Ticks the run as soon as the page of the tick before has loaded, inside the event
// loop as the program runs it, so closed windows go as they would. Memory is read once
// the engine has settled after the first switches and after the last.
class Driver : public QObject
{
public:
    Driver(TKavimo1 &frame, TListRun1 &run)
        : m_frame(frame)
        , m_run(run)
    {
        // A switch is done when the page is up in the run's window.
        connect(&run.oneWindow(), &OneWindowRun::shown, this, [this](int position) {
            if (position == m_expected) {
                m_expected = -1;
                QTimer::singleShot(0, this, [this] { switched(); });
            }
        });
        m_watchdog.setSingleShot(true);
        m_watchdog.setInterval(30000);
        connect(&m_watchdog, &QTimer::timeout, this, [this] {
            std::fprintf(stderr, "switch %d: page %d did not load\n", m_switches + 1, m_expected);
            QCoreApplication::exit(1);
        });
    }

    void tick()
    {
        for (;;) {
            const QStringList pages = m_run.runPages();
            const int position = m_run.RunPosition;
            m_run.Timer1Timer();
            if (position < pages.size()) {
                m_expected = position;
                m_watchdog.start();
                return;
            }
            // The tick between two passes shows nothing; the next follows at once.
        }
    }

    double warmMb = 0;
    double afterMb = 0;
    double warmOwnMb = 0;
    double afterOwnMb = 0;
    double switchesPerSecond = 0;

private:
    void switched()
    {
        ++m_switches;
        if (m_switches == WarmSwitches) {
            settleThen([this] {
                warmMb = bench::treePssKb(getpid()) / 1024.0;
                warmOwnMb = bench::treeOwnPssKb(getpid()) / 1024.0;
                std::fprintf(stderr, "after %d switches: %.1f MB, own %.1f MB\n", WarmSwitches, warmMb, warmOwnMb);
                m_clock.start();
                tick();
            });
        } else if (m_switches == Switches) {
            switchesPerSecond = (Switches - WarmSwitches) / (m_clock.nsecsElapsed() / 1e9);
            settleThen([this] {
                afterMb = bench::treePssKb(getpid()) / 1024.0;
                afterOwnMb = bench::treeOwnPssKb(getpid()) / 1024.0;
                std::fprintf(stderr, "after %d switches: %.1f MB, own %.1f MB\n", Switches, afterMb, afterOwnMb);
                QCoreApplication::exit(0);
            });
        } else {
            tick();
        }
    }

    template <typename Then>
    void settleThen(Then then)
    {
        m_watchdog.stop();
        QTimer::singleShot(3000, this, then);
    }

    TKavimo1 &m_frame;
    TListRun1 &m_run;
    int m_expected = -1;
    int m_switches = 0;
    QTimer m_watchdog;
    QElapsedTimer m_clock;
};

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenWithoutDisplay();
    KavimoProgram::prepareEngine();
    QApplication app(argc, argv);

    TestHttpServer server;
    QByteArray details;
    for (int n = 0; n < Pages; ++n) {
        QString body = QStringLiteral("<h1>%1</h1>").arg(titleOf(n));
        for (int p = 0; p < 40; ++p)
            body += QStringLiteral("<p>Paragraph %1 of a page on the wall, with "
                                   "<a href=\"/r%2.html\">a link</a>.</p>").arg(p).arg((n + 1) % Pages);
        server.addHtml(QStringLiteral("/r%1.html").arg(n), titleOf(n), body);
    }
    QTemporaryDir dir;
    if (!server.start() || !bench::prepareProgramFolder(dir.path(), {})) {
        std::fprintf(stderr, "cannot prepare the program folder\n");
        return 1;
    }
    for (int n = 0; n < Pages; ++n)
        details += "Wall|@|" + server.url(QStringLiteral("/r%1.html").arg(n)).toEncoded() + "\r\n";
    QFile lists(dir.filePath(QStringLiteral("WebPageList.Ini")));
    QFile pages(dir.filePath(QStringLiteral("WebPageListDtl.Ini")));
    if (!lists.open(QIODevice::WriteOnly) || lists.write("Wall|@|Pages on the wall|@||@|\r\n") < 0
        || !pages.open(QIODevice::WriteOnly) || pages.write(details) != details.size()) {
        std::fprintf(stderr, "cannot write the list files\n");
        return 1;
    }
    lists.close();
    pages.close();

    KavimoProgram program(dir.path());
    program.start();
    TKavimo1 &frame = *program.frame();
    auto *run = frame.findChild<TListRun1 *>();
    // The run is ticked as soon as each page has loaded, not by its timer.
    run->Timer1->stop();
    program.context().lists.setCurrentList(QStringLiteral("Wall"));
    run->show();
    run->CHKNEWIN->setChecked(false);
    run->CHKCONTRUN->setChecked(true);
    run->OKBtn1Click();
    run->hide();

    Driver driver(frame, *run);
    QTimer::singleShot(0, &driver, [&driver] { driver.tick(); });
    if (app.exec() != 0)
        return 1;

    const int marked = markedWindows(frame);
    if (marked != 1 || frame.browserWindows().size() != 1) {
        std::fprintf(stderr, "%d marked windows and %lld windows remain, expected one\n", marked,
                     qint64(frame.browserWindows().size()));
        return 1;
    }
    std::printf("list_run_pss_growth_mb %.1f MB\n", driver.afterMb - driver.warmMb);
    // The libraries' pages count in PSS shared with whatever else maps them at the time;
    // the processes' own memory is what a run could leave behind.
    std::printf("list_run_own_pss_growth_mb %.1f MB\n", driver.afterOwnMb - driver.warmOwnMb);
    std::printf("list_run_switches_per_s %.1f /s\n", driver.switchesPerSecond);
    std::fflush(stdout);
    frame.hide();
    return 0;
}
