// The session journal. session_write_ms: writing the journal of 50 open windows whole
// and atomically (serialised, written to a new file, synced, put in place), the median
// of 101 writes; session_journal_ui_ms: the part of it the user-interface thread does
// (looking at the windows and serialising them, then handing the bytes to the writing
// thread). Then startup_restore_20_ms: from starting the kavimo program until the 20
// windows of its last session, served from 127.0.0.1, have all loaded their pages, taking
// turns with startup_ms, the same program opening one start page.

#include "BenchSupport.h"
#include "FrameFixture.h"
#include "TestHttpServer.h"
#include "browser/TChildWin1.h"
#include "session/SessionKeeper.h"
#include "session/store/SessionFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int JournalWindows = 50;
constexpr int Writes = 101;
constexpr int RestoredWindows = 20;
constexpr int Runs = 11; // the first of each warms the disk cache and is not counted

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The journal figures, on the program built over a temporary folder with 50 windows.
bool measureJournal()
{
    FrameFixture f(FrameFixture::Engine::Fake);
    f.writeOptions({});
    TKavimo1 &frame = f.start();
    for (int i = 0; i < JournalWindows; ++i) {
        TChildWin1 *window = frame.OpenWebPage(
            QStringLiteral("http://127.0.0.%1/a/rather/long/path/to/page%2.html?with=query&and=more").arg(i % 10 + 1).arg(i));
        if (!window)
            return false;
        window->parentWidget()->setGeometry(10 * i, 8 * i, 400 + i, 300 + i);
    }
    SessionKeeper &keeper = *frame.session();
    const SessionFile file(f.folder());
    std::vector<double> whole;
    std::vector<double> ui;
    QElapsedTimer clock;
    for (int n = 0; n < Writes; ++n) {
        clock.start();
        if (!file.write(SessionFile::serialise(keeper.snapshot())))
            return false;
        whole.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        keeper.writeJournal();
        ui.push_back(clock.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    Session written;
    if (file.read(written) != SessionFile::State::Read || written.windows.size() != JournalWindows)
        return false;
    std::fprintf(stderr, "journal of %d windows: %lld bytes\n", JournalWindows, QFile(file.path()).size());
    std::printf("session_write_ms %.2f ms\n", median(whole));
    std::printf("session_journal_ui_ms %.3f ms\n", median(ui));
    frame.close();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    if (!measureJournal()) {
        std::fprintf(stderr, "the journal could not be written\n");
        return 1;
    }

    TestHttpServer server;
    if (!server.start()) {
        std::fprintf(stderr, "cannot start the local web server\n");
        return 1;
    }
    const auto addPage = [&server](int n) {
        const QString title = QStringLiteral("Page %1").arg(n);
        server.addHtml(QStringLiteral("/page%1.html").arg(n), title,
                       QStringLiteral("<h1>%1</h1><script>addEventListener('load', function() {"
                                      " fetch('/loaded?%2'); });</script>").arg(title).arg(n));
        server.addPage(QStringLiteral("/loaded?%1").arg(n), "ok", "text/plain");
        return QStringLiteral("/loaded?%1").arg(n);
    };
    const QString startLoaded = addPage(0);
    QStringList restoredLoaded;
    Session last;
    for (int n = 1; n <= RestoredWindows; ++n) {
        restoredLoaded << addPage(n);
        last.windows.append({server.url(QStringLiteral("/page%1.html").arg(n)).toString(), QString(),
                             QRect(12 * n, 10 * n, 500, 360), false, false, false});
    }
    last.active = RestoredWindows - 1;
    last.clean = true;
    QTemporaryDir plain;
    QTemporaryDir restoring;
    const QString program = QStringLiteral(KAVIMO_BUILD_DIR "/kavimo");
    for (const QTemporaryDir *folder : {&plain, &restoring}) {
        if (!QFile::copy(program, folder->filePath(QStringLiteral("kavimo")))
            || !bench::prepareProgramFolder(folder->path(), {server.url(QStringLiteral("/page0.html")).toString()})
            || !QDir().mkpath(folder->filePath(QStringLiteral("home")))) {
            std::fprintf(stderr, "cannot prepare the program folder %s\n", qPrintable(folder->path()));
            return 1;
        }
    }
    // Every start there opens the windows of the last session, asking nothing.
    QFile options(restoring.filePath(Settings::OwnOptionsFile));
    if (!options.open(QIODevice::WriteOnly) || options.write(SessionFile::RestoreOption.toUtf8() + "=1\r\n") <= 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(options.fileName()));
        return 1;
    }
    options.close();

    std::vector<double> times[2];
    for (int run = 0; run < Runs; ++run) {
        for (int kind = 0; kind < 2; ++kind) {
            const QTemporaryDir &folder = kind == 0 ? plain : restoring;
            // Each start finds the same journal: the one before ended with its own.
            QFile::remove(SessionFile(folder.path()).path());
            if (kind == 1 && !SessionFile(folder.path()).write(SessionFile::serialise(last)))
                return 1;
            const double ms = bench::startUntilRequested(folder.filePath(QStringLiteral("kavimo")), server,
                                                         kind == 0 ? QStringList{startLoaded} : restoredLoaded,
                                                         folder.filePath(QStringLiteral("home")), QString(), 60000);
            if (ms < 0) {
                std::fprintf(stderr, "run %d: the pages were not all shown\n", run + 1);
                return 1;
            }
            std::fprintf(stderr, "run %d%s: %.0f ms\n", run + 1, kind == 0 ? "" : " restoring 20 windows", ms);
            if (run > 0)
                times[kind].push_back(ms);
        }
    }
    std::printf("startup_ms %.0f ms\n", median(times[0]));
    std::printf("startup_restore_20_ms %.0f ms\n", median(times[1]));
    return 0;
}
