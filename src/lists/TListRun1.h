#pragma once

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

// Runs a web page list: shows its pages one after another, a chosen time apart, in one
// browser window that each page replaces or in a window per page, once or again and
// again. The dialog only starts and stops the run; closing it leaves the run going.
class TListRun1 : public QDialog
{
    Q_OBJECT

public:
    // The seconds between pages for each entry of the interval box.
    static constexpr std::array<int, 14> RunIntervals{3, 5, 10, 15, 25, 30, 45, 60, 90, 120, 180, 300, 600, 900};

    TListRun1(KavimoFrame &frame, Settings &settings, ListStore &lists, QWidget *parent = nullptr);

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
    QPushButton *OKBtn1;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;
    // Always running; it acts only while a run is active.
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void startRun();
    void stopRun();
    void showPage(const QString &address);

    KavimoFrame &m_frame;
    Settings &m_settings;
    ListStore &m_lists;
    bool m_running = false;
    // The list the run goes through, by its full name; null while none is chosen.
    QString m_runList;
    // With a window per page: the window that showed each position of the list in this
    // run, replaced when the run comes round to that position again.
    QList<QPointer<TChildWin1>> m_pageWindows;
};
