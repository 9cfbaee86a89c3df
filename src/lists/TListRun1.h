#pragma once

#include "lists/FullScreenRun.h"
#include "lists/OneWindowRun.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <array>

class KavimoFrame;
class ListChoiceBox;
class ListStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class TChildWin1;
class Settings;

// Runs a web page list: shows its pages one after another, each for its time from the
// moment it appears, in one browser window (where a page comes up only once loaded, and
// a page that fails is skipped) or in a window per page, once or again and again. Next,
// Previous and Pause act at once, from the dialog or by key in the run's window; using
// the page pauses the run until a quiet time has passed. Closing the dialog leaves the
// run going.
class TListRun1 : public QDialog
{
    Q_OBJECT

public:
    // The seconds between pages for each entry of the interval box.
    static constexpr std::array<int, 14> RunIntervals{3, 5, 10, 15, 25, 30, 45, 60, 90, 120, 180, 300, 600, 900};

    // Options of Kavimo.ini.
    static constexpr const char *QuietTimeKey = "ListRunQuietSeconds";
    static constexpr const char *LoadTimeoutKey = "ListRunTimeoutSeconds";
    static constexpr const char *KeepOutOfHistoryKey = "ListRunKeepsOutOfHistory";
    static constexpr const char *ResumeKey = "ListRunResume";
    static constexpr int DefaultQuietSeconds = 30;
    // The file beside the program's options where a run keeps how far it has come.
    static constexpr const char *StateFile = "ListRunState.ini";

    // True when the data folder holds a run set to go on when the program starts.
    static bool savedRunResumes(const QString &folder);

    TListRun1(KavimoFrame &frame, Settings &settings, ListStore &lists, OneWindowRun::ControlMaker addControl,
              QWidget *parent = nullptr);

    // Chooses the list of CMBLIST's selected entry as the list to run.
    void CMBLISTChange();
    // Makes the list of that full name (with any others of the same name) the list to run;
    // the run, if one goes on, goes on at the same position.
    void LoadRunList(const QString &name);
    // The addresses the run goes through, as the lists hold them now.
    QStringList runPages() const;
    // The seconds the page at position of runPages() is shown: its own time when it has
    // one, the interval chosen otherwise.
    int secondsFor(int position) const;
    // The page's own time, or 0 when it runs for the interval.
    int ownSecondsFor(int position) const;
    // True while a run goes on.
    bool isRunning() const { return m_running; }
    // Closes the first browser window opened for a list run.
    void CloseListRunWindow();

    // Shows the next page (Previous: the one before the shown page) now.
    void next();
    void previous();
    // Pauses the run, or lets a paused run go on.
    void togglePause();
    // The user used the run's page: the run waits until a quiet time has passed.
    void pauseForInput();
    bool isPaused() const { return m_paused; }
    // The window that shows the one-window run's pages full screen, or null.
    FullScreenRun *fullScreen() const { return m_fullScreen; }
    // The one-window run's window and its two controls.
    OneWindowRun &oneWindow() { return *m_oneWindow; }
    // What the dialog tells of the run: the page shown, the time it has left, a failure.
    QString stateText() const;

    // Starts the run that was going on when the program last ended, from the page it
    // had reached, when the option asks for it; false when there is none to resume.
    bool resumeSavedRun();

    // Starts a run, or stops the one that goes on.
    void OKBtn1Click();
    void HelpBtn1Click();
    // What each tick of the timer does: the next page, or the end of the list.
    void Timer1Timer();

    int RunPosition = 0;
    int RunListChoice = 0;

    ListChoiceBox *CMBLIST;
    QComboBox *CMBINTV;
    QLabel *Label1;
    QLabel *Label2;
    QCheckBox *CHKNEWIN;
    QCheckBox *CHKCONTRUN;
    QCheckBox *CHKHISTORY;
    QCheckBox *CHKRESUME;
    QCheckBox *CHKFULL;
    QLabel *StateLabel;
    QPushButton *PrevBtn;
    QPushButton *PauseBtn;
    QPushButton *NextBtn;
    QPushButton *OKBtn1;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;
    // Always running; it acts only while a run is active.
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void startRun();
    void stopRun();
    void advance();
    void showPage(const QString &address);
    void pageShown(int position);
    void pageFailed(int position, const QString &address, const QString &reason);
    void restartTimer(int ms);
    void resume();
    void showState();
    // Writes down the run and the page it has reached, for a restart; a stopped run
    // leaves nothing.
    void saveState(int position);
    void followFullScreen();
    // The position of the page shown last.
    int reachedPosition() const;
    QString statePath() const;

    KavimoFrame &m_frame;
    Settings &m_settings;
    ListStore &m_lists;
    bool m_running = false;
    // The list the run goes through, by its full name; null while none is chosen.
    QString m_runList;
    // With a window per page: the window that showed each position of the list in this
    // run, replaced when the run comes round to that position again.
    QList<QPointer<TChildWin1>> m_pageWindows;
    OneWindowRun *m_oneWindow;
    // Ends a pause for input once the page has been left alone for the quiet time.
    QTimer *m_quiet;
    // Keeps the dialog's page number and time left up to date during a run.
    QTimer *m_stateTimer;
    QPointer<FullScreenRun> m_fullScreen;
    bool m_paused = false;
    // Failures since a page was last shown: when every page failed, the run waits.
    int m_failuresInARow = 0;
    QString m_failure;
};
