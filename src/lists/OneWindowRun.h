#pragma once

#include "browser/BrowserControl.h"
#include "browser/TChildWin1.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class KavimoFrame;
class QTimer;

// Shows the pages of a list run one after another in one browser window that stays
// open for the whole run, with no blank frame between them: each page loads in a second
// browser control beneath the shown one and comes up only once it has loaded and been
// drawn. The two controls take turns for the whole run; none is made per page.
class OneWindowRun : public QObject
{
    Q_OBJECT

public:
    // Makes a second browser control for the window and puts it beneath the shown one.
    using ControlMaker = std::function<BrowserControl *(TChildWin1 *window)>;

    // How long a page may take to load before it counts as failed, unless set.
    static constexpr int DefaultLoadTimeoutMs = 30000;

    OneWindowRun(KavimoFrame &frame, ControlMaker addControl, QObject *parent = nullptr);

    // Loads address as the page of position; shown() or failed() tells how it went. A
    // load still on its way is given up. listName names the run in the notice the window
    // shows before its first page.
    void load(int position, const QString &address, const QString &listName);
    // Gives up the load on its way, if any; the shown page stays.
    void cancel();
    // True while a page loads that is not shown yet.
    bool isLoading() const { return m_pending >= 0; }
    // The position whose page the window shows, or -1 before the first.
    int shownPosition() const { return m_shown; }
    // The run's window, null before the first load or once the user closed it.
    TChildWin1 *window() const { return m_window; }
    // The control beneath the shown one, or null.
    BrowserControl *spareControl() const { return m_spare; }

    void setLoadTimeout(int ms) { m_timeoutMs = ms; }
    int loadTimeout() const { return m_timeoutMs; }
    // Off: the window's pages are no visits for the history.
    void setKeepsHistory(bool keeps);
    // Forgets the window; it stays open as an ordinary window would.
    void end();

signals:
    // The page of position is now the one the window shows.
    void shown(int position);
    // The page of position could not be shown; the page before stays.
    void failed(int position, const QString &address, const QString &reason);

private:
    void openWindow(const QString &listName, const QString &address);
    void finished(bool ok, const QString &error);
    void raise(quint64 load);
    void fail(const QString &reason);
    // A quiet page that tells what the window waits for.
    static QString waitingPage(const QString &listName, const QString &address, const QString &reason);

    KavimoFrame &m_frame;
    ControlMaker m_addControl;
    QPointer<TChildWin1> m_window;
    QPointer<BrowserControl> m_spare;
    QTimer *m_timeout;
    int m_timeoutMs = DefaultLoadTimeoutMs;
    bool m_keepsHistory = true;
    int m_pending = -1;
    int m_shown = -1;
    QString m_pendingAddress;
    QString m_listName;
    // Counts the loads, so that the answer to a load given up is not taken for another.
    quint64 m_loads = 0;
};
