// Start-up: from starting the kavimo program until its first start page, served from
// 127.0.0.1, is shown with its title, with a History.Ini of 100,000 visits and 1,000
// page pictures in FileCnfg.db beside it; then the same with 1,000 web page lists of 100
// pages each beside them too. The page tells the local server once it has loaded; that
// request ends the clock. The two program folders take turns, so that both figures are
// taken under the same conditions. The same program installed with `cmake --install`
// into a prefix of its own, with the same files in its data folder, takes turns with
// them too: an installed program starts as fast as its build folder.

#include "BenchSupport.h"
#include "TestHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 11; // the first of each warms the disk cache and is not counted
constexpr int Lists = 1000;
constexpr int PagesPerList = 100;

// A data folder with the start page and the history, and with the lists when asked.
bool prepareData(const QString &folder, const QString &startPage, bool lists)
{
    return bench::prepareProgramFolder(folder, {startPage})
        && bench::writeHistory(folder + QLatin1String("/History.Ini"))
        && bench::writeThumbnails(folder, bench::Thumbnails)
        && bench::writeButtons(folder + QLatin1String("/WebButtons.Ini"))
        && (!lists || bench::writeLists(folder, Lists, PagesPerList));
}

// A program folder with its own copy of the program and its data.
bool prepare(const QString &folder, const QString &measured, const QString &startPage, bool lists)
{
    return QFile::copy(measured, folder + QLatin1String("/kavimo")) && prepareData(folder, startPage, lists)
        && QDir().mkpath(folder + QLatin1String("/home"));
}

// The built program installed into root/prefix, its data folder root/data/kavimo.
bool prepareInstalled(const QString &root, const QString &startPage)
{
    QProcess install;
    install.setStandardOutputFile(QProcess::nullDevice());
    install.start(QStringLiteral(KAVIMO_CMAKE), {QStringLiteral("--install"), QStringLiteral(KAVIMO_BUILD_DIR),
                                                QStringLiteral("--prefix"), root + QLatin1String("/prefix")});
    return install.waitForFinished(120000) && install.exitCode() == 0
        && QDir().mkpath(root + QLatin1String("/data/kavimo")) && QDir().mkpath(root + QLatin1String("/home"))
        && prepareData(root + QLatin1String("/data/kavimo"), startPage, false);
}

// Milliseconds from starting the program until its start page has loaded; -1 when it
// did not within 30 seconds.
// home: a home of its own, where the program makes its Favorites folder; dataHome: the
// user's data folder, for an installed program.
double startOnce(const QString &program, const TestHttpServer &server, const QString &home,
                 const QString &dataHome = QString())
{
    return bench::startUntilRequested(program, server, {QStringLiteral("/titled?Kavimo%20Start%20Page")}, home, dataHome);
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
    QTemporaryDir installed;
    const QString startPage = server.url(QStringLiteral("/start.html")).toString();
    // The installed program is always the one built here.
    const bool measureInstalled = argc <= 1;
    if (!prepare(plain.path(), measured, startPage, false) || !prepare(withLists.path(), measured, startPage, true)
        || (measureInstalled && !prepareInstalled(installed.path(), startPage))) {
        std::fprintf(stderr, "cannot prepare the program folders %s, %s and %s\n", qPrintable(plain.path()),
                     qPrintable(withLists.path()), qPrintable(installed.path()));
        return 1;
    }

    enum Kind { Plain, WithLists, Installed };
    const char *const names[] = {"", " with lists", " installed"};
    std::vector<double> times[3];
    for (int run = 0; run < Runs; ++run) {
        for (const Kind kind : {Plain, WithLists, Installed}) {
            if (kind == Installed && !measureInstalled)
                continue;
            const QTemporaryDir &folder = kind == Plain ? plain : kind == WithLists ? withLists : installed;
            const double ms = kind == Installed
                ? startOnce(folder.filePath(QStringLiteral("prefix/bin/kavimo")), server,
                            folder.filePath(QStringLiteral("home")), folder.filePath(QStringLiteral("data")))
                : startOnce(folder.filePath(QStringLiteral("kavimo")), server, folder.filePath(QStringLiteral("home")));
            if (ms < 0) {
                std::fprintf(stderr, "run %d%s: the start page was not shown\n", run + 1, names[kind]);
                return 1;
            }
            std::fprintf(stderr, "run %d%s: %.0f ms\n", run + 1, names[kind], ms);
            if (run > 0)
                times[kind].push_back(ms);
        }
    }
    const double startup = median(times[Plain]);
    const double withListsMs = median(times[WithLists]);
    std::fprintf(stderr, "with lists: %+.1f%%\n", 100.0 * (withListsMs - startup) / startup);
    std::printf("startup_ms %.0f ms\n", startup);
    std::printf("startup_with_lists_ms %.0f ms\n", withListsMs);
    if (measureInstalled) {
        const double installedMs = median(times[Installed]);
        std::fprintf(stderr, "installed: %+.1f%%\n", 100.0 * (installedMs - startup) / startup);
        std::printf("startup_installed_ms %.0f ms\n", installedMs);
    }
    return 0;
}
