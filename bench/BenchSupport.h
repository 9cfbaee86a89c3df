#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class TestHttpServer;

// What the benchmarks share: a program folder laid out as the build folder has it, the
// big History.Ini and list files they load, and the memory of a process tree.
namespace bench {

constexpr int HistoryDays = 1000;
constexpr int HistoryPagesPerDay = 100;

// Writes History.Ini with HistoryDays days of HistoryPagesPerDay visits each.
bool writeHistory(const QString &path);

// Writes WebPageList.Ini with lists lists and WebPageListDtl.Ini with pagesPerList pages
// for each into folder; two lists in three have one of four icons (.BMP files written
// beside them).
bool writeLists(const QString &folder, int lists, int pagesPerList);

constexpr int Thumbnails = 1000;

// Writes FileCnfg.db into folder with count page pictures of about 60 KB of JPEG each
// (pictures of pages of text at the browser window's designed size); false when it
// could not. *averageBytes (when given) is the pictures' average size.
bool writeThumbnails(const QString &folder, int count, qint64 *averageBytes = nullptr);
// Writes WebButtons.Ini with a page for each of the 34 buttons.
bool writeButtons(const QString &path);

// Copies the program's data folders (Bmps, Help) from the build folder into folder and
// writes an Options.INI whose start pages are startPages (no search page), with the
// frame at its designed size.
bool prepareProgramFolder(const QString &folder, const QStringList &startPages);

// Starts program with HOME set to home (and XDG_DATA_HOME to dataHome when given) and
// returns the milliseconds until server had been asked for every one of paths; -1 when
// that did not happen within timeoutMs or the program ended first. The program is ended
// after, as the system ends it.
double startUntilRequested(const QString &program, const TestHttpServer &server, const QStringList &paths,
                           const QString &home, const QString &dataHome = QString(), int timeoutMs = 30000);

// The proportional set size of process pid and all its descendants, in kB.
qint64 treePssKb(qint64 pid);
// The proportional set size of process pid alone, in kB.
qint64 processPssKb(qint64 pid);
// The part of it that is the processes' own memory (anonymous and shared memory), in kB:
// unlike the pages of the libraries, it does not change when other programs map the same
// libraries.
qint64 treeOwnPssKb(qint64 pid);

// Sets the offscreen platform when there is no display; call before QApplication.
void useOffscreenWithoutDisplay();

// Watches this thread's event loop turn while it runs: the longest time it went without
// turning, and, when given, something to look at on every turn.
class LoopWatch
{
public:
    // onTurn gets the nanoseconds since start().
    explicit LoopWatch(std::function<void(qint64 ns)> onTurn = {});
    void start();
    void stop();
    qint64 elapsedNs() const { return m_clock.nsecsElapsed(); }
    double longestGapMs() const { return m_longest / 1e6; }

private:
    QTimer m_turns;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    std::function<void(qint64)> m_onTurn;
};

} // namespace bench
