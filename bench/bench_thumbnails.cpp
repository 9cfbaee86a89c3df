// Thumbnails: 1,000 captured pages (about 60 KB of JPEG each) in FileCnfg.db.
//  thumbnails_load_ms  from the database to a ThumbNails page that shows its first
//                      screenful (the page already on screen, empty), median of 10
//  thumbnails_startup_ms  the same load with the page not shown, as at start-up
//                      (the side panel then shows Favorites): what the 1,000 add to
//                      start-up, median of 10
//  thumbnails_pss_mb   how much more the program's own process holds (its proportional
//                      set size) with those 1,000 than with none, after the ThumbNails
//                      page was scrolled through all of them; each figure from a
//                      program of its own, median of 3

#include "BenchSupport.h"
#include "FakeBrowserControl.h"
#include "FakeFrame.h"
#include "FixedClock.h"
#include "ScriptedPrompter.h"
#include "app/KavimoProgram.h"
#include "app/TKavimo1.h"
#include "settings/store/Settings.h"
#include "database/store/Database.h"
#include "panel/ThumbnailModel.h"
#include "panel/ThumbnailsPage.h"
#include "panel/store/ThumbnailStore.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int LoadRuns = 11; // the first warms the caches and is not counted
constexpr int PssRuns = 3;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void settle(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// One load: a ThumbNails page on screen as the side panel shows it, then its pictures
// from the database until the first screenful is painted; or, not shown, the load
// alone, which must decode nothing.
double loadOnce(const QString &folder, bool shown)
{
    Settings settings;
    settings.SetDefaultColors();
    settings.SetDefaultOptions();
    settings.ProgramFolder = folder;
    FakeFrame frame;
    ScriptedPrompter prompter;
    FixedClock clock;
    Database database(folder);
    ThumbnailStore store(database);
    ThumbnailsPage page(frame, store, settings, prompter, clock);
    page.resize(240, 640);
    if (shown) {
        page.show();
        if (!QTest::qWaitForWindowExposed(&page))
            return -1;
    }

    QElapsedTimer timer;
    timer.start();
    page.LoadThumbnails();
    if (shown)
        page.ImageEnMView1->viewport()->repaint();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (page.model()->rowCount() != bench::Thumbnails || (page.model()->decodedCount() > 0) != shown)
        return -1;
    std::fprintf(stderr, "  %d pictures decoded\n", page.model()->decodedCount());
    return ms;
}

// The child's part: the program over folder, its ThumbNails page scrolled through all
// its pictures; prints the process's own proportional set size in kB.
int programPss(const QString &folder)
{
    KavimoProgram::Seams seams;
    // No page is opened, so no browser control is needed; without one the web engine
    // is not started and its figure does not blur this one.
    seams.controlFactory = [] { return new FakeBrowserControl; };
    KavimoProgram program(folder, seams);
    program.start();
    TKavimo1 &frame = *program.frame();
    if (!QTest::qWaitForWindowExposed(&frame))
        return 1;
    ThumbnailsPage *page = frame.thumbnailsPage();
    frame.AdvOfficePager1->setCurrentWidget(page);
    settle(300);
    QScrollBar *bar = page->ImageEnMView1->verticalScrollBar();
    do {
        bar->setValue(bar->value() + bar->pageStep() / 2);
        page->ImageEnMView1->viewport()->repaint();
        QCoreApplication::processEvents();
    } while (bar->value() < bar->maximum());
    settle(500);
    std::fprintf(stderr, "  %d thumbnails, %d decoded pictures held\n", page->model()->rowCount(),
                 page->model()->decodedCount());
    std::printf("%lld\n", bench::processPssKb(getpid()));
    return 0;
}

double childPssKb(const QString &self, const QString &folder)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--program-pss"), folder});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenWithoutDisplay();
    if (argc == 3 && qstrcmp(argv[1], "--program-pss") == 0) {
        KavimoProgram::prepareEngine();
        QApplication app(argc, argv);
        return programPss(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);

    QTemporaryDir none;
    QTemporaryDir many;
    qint64 average = 0;
    if (!bench::prepareProgramFolder(none.path(), {}) || !bench::prepareProgramFolder(many.path(), {})
        || !bench::writeThumbnails(none.path(), 0) || !bench::writeThumbnails(many.path(), bench::Thumbnails, &average)) {
        std::fprintf(stderr, "cannot prepare the program folders\n");
        return 1;
    }
    std::fprintf(stderr, "%d pictures of %lld bytes on average\n", bench::Thumbnails, average);

    std::vector<double> loads;
    std::vector<double> startups;
    for (int run = 0; run < LoadRuns; ++run) {
        const double ms = loadOnce(many.path(), true);
        const double hidden = loadOnce(many.path(), false);
        if (ms < 0 || hidden < 0) {
            std::fprintf(stderr, "run %d: the pictures were not loaded as they should\n", run + 1);
            return 1;
        }
        std::fprintf(stderr, "load run %d: %.1f ms shown, %.1f ms not shown\n", run + 1, ms, hidden);
        if (run > 0) {
            loads.push_back(ms);
            startups.push_back(hidden);
        }
    }

    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> without;
    std::vector<double> with;
    for (int run = 0; run < PssRuns; ++run) {
        without.push_back(childPssKb(self, none.path()));
        with.push_back(childPssKb(self, many.path()));
        std::fprintf(stderr, "pss run %d: %.0f kB without, %.0f kB with the pictures\n", run + 1,
                     without.back(), with.back());
        if (without.back() < 0 || with.back() < 0) {
            std::fprintf(stderr, "a program did not finish\n");
            return 1;
        }
    }

    std::printf("thumbnails_load_ms %.1f ms\n", median(loads));
    std::printf("thumbnails_startup_ms %.1f ms\n", median(startups));
    std::printf("thumbnails_pss_mb %.1f MB\n", (median(with) - median(without)) / 1024.0);
    return 0;
}
