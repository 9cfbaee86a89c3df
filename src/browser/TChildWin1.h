#pragma once

#include <QWidget>

class BrowserControl;
class KavimoFrame;
class Prompter;
class QToolBar;
class QToolButton;
class TGlobals;

// A browser window inside the frame: a toolbar of eleven buttons over the browser
// control. It announces what happens to its page; the frame's components follow.
class TChildWin1 : public QWidget
{
    Q_OBJECT

public:
    // The tag of a window opened for a list run.
    static constexpr int ListRunTag = 9999;

    // Opens G.PendingURL when first shown.
    TChildWin1(KavimoFrame &frame, TGlobals &globals, Prompter &prompter,
               BrowserControl *control, QWidget *parent = nullptr);

    // True from the window's show until its first activation has run.
    bool JustShown = false;
    int Tag = 0;

    // What the window's tile, address box entry and tab show: the address it was
    // opened with until its first navigation completes, then its page title.
    QString pageCaption() const { return m_caption; }
    // True once its first navigation has completed: from then on it has a tile.
    bool hasPage() const { return m_hasPage; }

    BrowserControl *control() const { return m_control; }
    QSize sizeHint() const override { return QSize(780, 450); }
    QToolButton *button(const QString &name) const;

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
    // The page asked for a new window showing address.
    void newWindowRequested(const QString &address);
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
    void TitleChange();
    void NavigateComplete();
    void DocumentComplete();
    void UpdateCurrentPage();
    void setCaption(const QString &caption);

    KavimoFrame &m_frame;
    TGlobals &m_globals;
    Prompter &m_prompter;
    BrowserControl *m_control;
    QToolBar *m_toolbar;
    QString m_caption;
    bool m_hasPage = false;
    bool m_shown = false;
};
