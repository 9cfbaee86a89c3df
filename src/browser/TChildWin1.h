#pragma once

#include <QWidget>

class BrowserControl;
class FindBar;
class KavimoFrame;
class PermissionBar;
class Prompter;
class QAction;
class QLabel;
class QProgressBar;
class QToolButton;
class SitePermissions;
class Settings;
class Throttle;
class WindowToolbar;

// A browser window inside the frame: a toolbar of eleven buttons over the browser
// control. It announces what happens to its page; the frame's components follow.
class TChildWin1 : public QWidget
{
    Q_OBJECT

public:
    // The tag of a window opened for a list run.
    static constexpr int ListRunTag = 9999;

    // How often a window shows its page's new title and status at most: a page that
    // changes them without end would otherwise keep the whole frame repainting.
    static constexpr int PageUpdateIntervalMs = 250;

    // Opens address when first shown, read as the address box reads it; openedByPage:
    // the page comes from the page that asked for the window (its control takes over
    // that request), and address is only shown until it arrives. What the user answers
    // to its pages' permission requests goes to answers, which the windows share (a
    // window without them keeps its own).
    TChildWin1(KavimoFrame &frame, Settings &settings, Prompter &prompter, BrowserControl *control,
               const QString &address, bool openedByPage, SitePermissions *answers = nullptr,
               QWidget *parent = nullptr);

    // True from the window's show until its first activation has run.
    bool JustShown = false;
    int Tag = 0;

    // The window's caption in full: its page title once reported, until then the
    // address it was opened with. The title bar shows it shortened when it is long.
    QString caption() const { return m_windowCaption; }
    // What the window's tile, address box entry and tab show: the address it was
    // opened with until its first navigation completes, then its page title.
    QString pageCaption() const { return m_caption; }
    // True once its first navigation has completed: from then on it has a tile.
    bool hasPage() const { return m_hasPage; }

    BrowserControl *control() const { return m_control; }
    // Puts control in the window beneath the shown one, where it loads a page that the
    // engine draws (a view that is not shown is not drawn) without being seen.
    void stackControl(BrowserControl *control);
    // Brings control, put beneath by stackControl, up in place of the shown control:
    // the window's caption, tile and tab follow its page from now on. The control it
    // replaces stays beneath and is returned.
    BrowserControl *raiseControl(BrowserControl *control);
    // The area that holds the browser controls, to be shown elsewhere for a while
    // (full screen); restorePageArea puts it back.
    QWidget *pageArea() const { return m_controls; }
    void restorePageArea();
    // Off: the pages the window completes are not visits for the history.
    void setKeepsHistory(bool keeps) { m_keepsHistory = keeps; }
    // The address the window was opened with.
    QString openAddress() const { return m_openAddress; }
    // The page's address, or the one the window was opened with while no page has come.
    QString address() const;
    // When first shown, the window shows the pages of saved (a control's saveHistory())
    // in place of its address, back and forward included.
    void showHistoryWhenShown(const QByteArray &saved) { m_savedHistory = saved; }
    QSize sizeHint() const override { return QSize(780, 450); }
    QToolButton *button(const QString &name) const;
    // The command of a toolbar button by the button's name ("BackBtn", "RefreshBtn").
    QAction *command(const QString &name) const;
    WindowToolbar *toolbar() const { return m_toolbar; }
    // The bar that finds text in the page, hidden until opened.
    FindBar *findBar();
    // The bar that asks the user about the page's permission requests, hidden while
    // nothing waits for an answer.
    PermissionBar *permissionBar();
    // Shows the page's title and status now when a change of them waits its turn.
    void showPageUpdates();
    QProgressBar *progressBar() const { return m_progress; }

    // Shows a line over the page telling what was kept from it (a blocked pop-up); the
    // next page the window loads takes it away.
    void showNotice(const QString &text);
    // The notice shown, or an empty string.
    QString notice() const;

    // Run when the window becomes the active one.
    void FormActivate();
    // The Edit menu's commands on the page.
    void EditCut();
    void EditCopy();
    void EditPaste();

    void BackBtnClick();
    void FwrdBtnClick();
    void StopBtnClick();
    void HomeBtnClick();
    void RefreshBtnClick();
    void SearchBtnClick();
    void SaveBtnClick();
    void PrintBtnClick();
    void CaptureBtnClick();
    void PropTBtnClick();
    void HelpBtnClick();
    // Paints the window from the colour settings (on activation, and when they change).
    void PaintColours();

signals:
    // pageCaption() or hasPage() changed.
    void pageChanged();
    // The text the status bar shows for this window's page.
    void statusTextChanged(const QString &text);
    // The page finished loading: a visit for the history.
    void documentCompleted(const QString &title, const QString &address);
    // The page was saved to path.
    void pageSaved(const QString &path);
    // The user asked for a picture of the page as it is shown.
    void captureRequested();
    // The window is closing; it goes a little later.
    void closing();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void followControl();
    void TitleChange();
    void NavigateComplete();
    void DocumentComplete();
    void UpdateCurrentPage();
    void setCaption(const QString &caption);
    void setWindowCaption(const QString &caption);
    void updateCommands();
    QString statusText() const;

    KavimoFrame &m_frame;
    Settings &m_settings;
    Prompter &m_prompter;
    BrowserControl *m_control;
    // Holds the browser controls one above the other, all of them shown.
    QWidget *m_controls;
    WindowToolbar *m_toolbar;
    QProgressBar *m_progress;
    QLabel *m_notice;
    FindBar *m_findBar = nullptr;
    SitePermissions *m_answers;
    PermissionBar *m_permissionBar = nullptr;
    Throttle *m_titleUpdates;
    Throttle *m_statusUpdates;
    QString m_caption;
    QString m_windowCaption;
    bool m_hasPage = false;
    bool m_shown = false;
    bool m_keepsHistory = true;
    // The address the window was opened with, and whether its page comes from the page
    // that asked for it instead.
    const QString m_openAddress;
    const bool m_openedByPage;
    QByteArray m_savedHistory;
};
