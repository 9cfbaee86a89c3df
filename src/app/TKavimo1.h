#pragma once

#include "settings/store/SavedPlacement.h"
#include "browser/KavimoFrame.h"
#include "browser/Workspace.h"

#include <QMainWindow>

class AddressBox;
class ButtonBar;
class FavoritesPage;
class FrameActions;
class HelpDesk;
class HistoryPage;
class OfflinePage;
class QLabel;
class QListView;
class QSplitter;
class QTimer;
class ThumbnailsPage;
class QToolBox;
class QToolButton;
class SessionKeeper;
class WebPagesPage;
struct KavimoContext;

// The main frame: it places the toolbar and address box, the side pager with its pages,
// the workspace of browser windows and the status bar, and runs the start-up and
// shutdown steps in their order. The work of each part lives in its component.
class TKavimo1 : public QMainWindow, public KavimoFrame
{
    Q_OBJECT

public:
    TKavimo1(KavimoContext &context, Workspace::ControlFactory controlFactory, QWidget *parent = nullptr);
    ~TKavimo1() override;

    // The splash window, hidden and destroyed at the end of the start-up sequence.
    void setSplash(QWidget *splash);

    TChildWin1 *OpenWebPage(const QString &URL, OpenHow how = OpenHow::AsSwitched) override;
    ShownPage currentPage() const override;
    void setHomePage(const QString &address) override;
    bool ShowWindowByCaption(const QString &Text) override;
    void ShowHelpPage(const QString &page) override;
    void ApplyColourScheme() override;
    QList<TChildWin1 *> browserWindows() const override;
    QAction *action(const QString &name) const override;
    bool LoadWebButtons() override;
    bool ReadShortcutURL(const QString &FileName, QString &URL) override;

    TChildWin1 *activeBrowserWindow() const;

    // Frame commands.
    void TNewWinBtnClick();
    void THomeBtnClick();
    void TSwitchBtnClick();
    void TSearchBtnClick();
    void THelpBtnClick();
    void OpenFile1Click();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void Timer1Timer();

    SavedPlacement Placement;

    // The parts the frame places.
    Workspace *workspace() const { return m_workspace; }
    HistoryPage *historyPage() const { return m_historyPage; }
    OfflinePage *offlinePage() const { return m_offlinePage; }
    WebPagesPage *webPagesPage() const { return m_webPagesPage; }
    ThumbnailsPage *thumbnailsPage() const { return m_thumbnailsPage; }
    HelpDesk *helpDesk() const { return m_help; }
    FavoritesPage *favoritesPage() const { return m_favoritesPage; }
    ButtonBar *buttonBar() const { return m_buttonBar; }
    SessionKeeper *session() const { return m_session; }
    AddressBox *CMBADDR = nullptr;
    QToolBox *AdvOfficePager1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QLabel *StatusPanel1 = nullptr;

    // A toolbar button by its command's name.
    QToolButton *toolButton(const QString &name) const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void ApplyPlacement();
    void LoadWebPageLists();
    void LoadThumbnails();
    void ShowQuickTips();
    bool ProgramFolderWritable();

    void buildPager();
    void buildStatusBar();
    void bindCommands();

    KavimoContext &m_context;
    Settings &m_settings;
    FrameActions *m_actions;
    Workspace *m_workspace;
    HistoryPage *m_historyPage = nullptr;
    OfflinePage *m_offlinePage = nullptr;
    WebPagesPage *m_webPagesPage = nullptr;
    ThumbnailsPage *m_thumbnailsPage = nullptr;
    HelpDesk *m_help;
    FavoritesPage *m_favoritesPage = nullptr;
    ButtonBar *m_buttonBar = nullptr;
    SessionKeeper *m_session = nullptr;
    QWidget *m_splash = nullptr;
    QTimer *Timer1 = nullptr;
    bool m_started = false;
    bool m_firstPaint = false;
    bool m_settingsWritable = true;
};
