#pragma once

#include "app/Globals.h"
#include "app/HistoryStore.h"

#include <QMainWindow>
#include <functional>

class BrowserControl;
class Clock;
class HistoryModel;
class Prompter;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QModelIndex;
class QSplitter;
class QStandardItemModel;
class QTabBar;
class QToolBox;
class QTimer;
class QToolButton;
class QTreeView;
class QTreeWidget;
class TChildWin1;

// The main frame: toolbar and address box, the side pager, the browser windows in a
// multiple-document area with a tab per window, and the status bar.
class TKavimo1 : public QMainWindow
{
    Q_OBJECT

public:
    using ControlFactory = std::function<BrowserControl *()>;

    TKavimo1(TGlobals &globals, Prompter &prompter, const Clock &clock,
             ControlFactory controlFactory, const QString &programFolder,
             QWidget *parent = nullptr);
    ~TKavimo1() override;

    // The splash window, hidden and destroyed at the end of the start-up sequence.
    void setSplash(QWidget *splash);

    // Opens URL in a new browser window, or in place of the active one when the
    // switch mode is off.
    void OpenWebPage(const QString &URL);
    // Brings forward the first browser window whose caption equals Text in any case.
    bool ShowWindowByCaption(const QString &Text);
    // The 1-based position of the last Ch in Text, or -1.
    static int LastCharPos(const QString &Text, QChar Ch);
    // Shows a page of the help folder.
    void ShowHelpPage(const QString &page);

    // The browser windows in the frame's window order.
    QList<TChildWin1 *> browserWindows() const;
    TChildWin1 *activeBrowserWindow() const;

    // What the browser windows keep in step: tiles and address box entries share an
    // index; each window has a tab.
    int AddPageTile(const QString &title);
    void SetPageTile(int index, const QString &title);
    void RemovePageTile(int index);
    void SelectPageTile(int index);
    void SetTabCaption(TChildWin1 *window, const QString &caption);
    // Takes a closing window's tab away at once (the window itself goes a little later).
    void RemoveWindowTab(QWidget *window);
    void SetStatusText(const QString &text);
    void AddHistoryEntry(const QString &entry);
    void AddOfflineNode(const QString &path);
    void CaptureWebPage(TChildWin1 &window);
    // The address box's clipboard go-between: true when the address box had the focus
    // and the command acted on it.
    bool CopyAddressBox();
    bool CutAddressBox();
    bool PasteAddressBox();
    // The current date and time as the history writes it.
    QString NowText() const;

    Prompter &prompter() const { return m_prompter; }
    HistoryStore &history() { return m_history; }
    HistoryModel *historyModel() const { return m_historyModel; }

    // Frame commands.
    void TNewWinBtnClick();
    void THomeBtnClick();
    void TSwitchBtnClick();
    void TGoBtnClick();
    void TPrevBtnClick();
    void TNextBtnClick();
    void TSearchBtnClick();
    void THelpBtnClick();
    void OpenFile1Click();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void Timer1Timer();
    void TreeView5Click(const QModelIndex &index);
    void TreeView5DblClick(const QModelIndex &index);
    void TreeView5Delete();
    void THistClrBtnClick();

    SavedPlacement Placement;
    int ActiveTileIndex = 0;

    // Widgets named as the program refers to them.
    QComboBox *CMBADDR = nullptr;
    QLineEdit *Edit2 = nullptr;
    QTabBar *AdvOfficeMDITabSet1 = nullptr;
    QToolBox *AdvOfficePager1 = nullptr;
    QListView *TileList1 = nullptr;
    QListView *TileList2 = nullptr;
    QTreeWidget *TreeView4 = nullptr;
    QTreeView *TreeView5 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *HistoryLabel = nullptr;
    QToolButton *THistClrBtn = nullptr;
    QMdiArea *MdiArea = nullptr;
    QSplitter *Splitter1 = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QLabel *StatusPanel1 = nullptr;

    QToolButton *toolButton(const QString &name) const;
    QAction *menuAction(const QString &name) const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void ApplyPlacement();
    void LoadOfflinePages();
    void ApplyColourScheme();
    void LoadWebPageLists();
    void LoadWebButtons();
    void LoadThumbnails();
    void ShowQuickTips();
    QString TodayText() const;
    bool ProgramFolderWritable();

    void buildToolbar();
    void buildMenus();
    void buildPager();
    void buildStatusBar();
    void subWindowActivated(QMdiSubWindow *sub);
    void subWindowsChanged();
    void placeNewWindow(QMdiSubWindow *sub);
    void tileWindows(Qt::Orientation orientation);
    void fillWindowMenu();
    int tabOf(QWidget *window) const;

    TGlobals &G;
    Prompter &m_prompter;
    const Clock &m_clock;
    ControlFactory m_controlFactory;
    HistoryStore m_history;
    HistoryModel *m_historyModel = nullptr;
    QStandardItemModel *m_tiles = nullptr;
    QStandardItemModel *m_listTiles = nullptr;
    QWidget *m_splash = nullptr;
    QTimer *Timer1 = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_arrangeActions;
    QList<QWidget *> m_tabWindows; // the window of each tab, in tab order
    int m_windowsPlaced = 0;       // where the next new window goes in the cascade
    bool m_started = false;
    bool m_firstPaint = false;
    bool m_settingsWritable = true;
};
