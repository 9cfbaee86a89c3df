#pragma once

#include "browser/KavimoFrame.h"

#include <QWidget>
#include <functional>

class BrowserControl;
class QLabel;
class OpenPagesModel;
class PageTilesModel;
class Prompter;
class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QUrl;
class SitePermissions;
class TChildWin1;
class Settings;
class WindowSleep;

// Where the browser windows live: the multiple-document area with a tab per window,
// the one model of the open pages, and how windows are opened, placed, arranged and
// stepped through.
class Workspace : public QWidget
{
    Q_OBJECT

public:
    using ControlFactory = std::function<BrowserControl *()>;

    Workspace(KavimoFrame &frame, Settings &settings, Prompter &prompter,
              ControlFactory controlFactory, QWidget *parent = nullptr);
    ~Workspace() override;

    // Opens URL in a new browser window, or in place of the active one when how says
    // to follow the switch and the switch is off; a window opened for a list run gets the
    // list-run tag. Returns the window, or null: an empty URL opens nothing; one the
    // program does not open is refused with a message, and no window is closed or opened.
    TChildWin1 *OpenWebPage(const QString &URL, OpenHow how = OpenHow::AsSwitched);
    // The user's switch: new pages open in new windows (true), or in place of the
    // active one (false). On at start.
    bool opensInNewWindow() const { return m_opensInNewWindow; }
    void setOpensInNewWindow(bool newWindow) { m_opensInNewWindow = newWindow; }
    // Opens a new window that shows the pages of saved (a control's saveHistory()), back
    // and forward included, or address when they cannot be shown; null as OpenWebPage,
    // but a refused address is not told.
    TChildWin1 *reopenWindow(const QString &address, const QByteArray &saved);
    // Opens the start pages as OpenWebPage does, in order; those the program does not
    // open are told once, together, in a line over the windows that blocks nothing.
    void openStartPages(const QStringList &pages);
    // Brings forward the first window whose caption, in full, equals Text in any case.
    bool ShowWindowByCaption(const QString &Text);
    // Brings window forward and makes it the active one.
    void showWindow(TChildWin1 *window);
    // A second browser control for window, put beneath its shown one (stackControl),
    // set up as the window's own: the pages it opens and its Home go where the window's
    // go. The window owns it.
    BrowserControl *addControl(TChildWin1 *window);
    // Closes window, which takes its tab, tile and address box entry with it.
    void closeWindow(TChildWin1 *window);

    QList<TChildWin1 *> browserWindows() const;
    TChildWin1 *activeBrowserWindow() const;
    // The row of the active window's tile, or -1.
    int ActiveTileIndex() const;

    OpenPagesModel *pages() const { return m_pages; }
    // What lets the windows nobody sees rest.
    WindowSleep *windowSleep() const { return m_sleep; }
    PageTilesModel *tiles() const { return m_tiles; }

    // The page Home opens, the frame's and every window's; not kept between runs.
    QString homePage() const { return m_homePage; }
    void setHomePage(const QString &address);

    // The line over the windows telling what was not opened, or an empty string.
    QString notice() const;

    // Cascaded windows each fit the area, the front one reaching its far corner.
    void cascade();
    // Side by side (vertical) or one above the other (horizontal); windows that would
    // be too narrow or too low for their toolbar and page share the area as a grid.
    void tile(Qt::Orientation orientation);
    void activatePrevious();
    void activateNext();

    QMdiArea *MdiArea = nullptr;
    QTabBar *AdvOfficeMDITabSet1 = nullptr;

signals:
    // The active window's tile row changed (-1: the active window has no tile).
    void activeTileChanged(int row);
    // The status bar text of a window's page.
    void statusTextChanged(const QString &text);
    // A window finished loading its page.
    void pageCompleted(const QString &title, const QString &address);
    // A window saved its page to path.
    void pageSaved(const QString &path);
    // A window asked for a picture of its page.
    void captureRequested(TChildWin1 *window);
    // The page Home opens changed.
    void homePageChanged(const QString &address);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Windows that fitted the area before it shrank are moved and shrunk to fit again.
    void keepWindowsInside(const QSize &before);
    // Opens URL; a refusal goes to refused when given, else it is shown at once.
    TChildWin1 *open(const QString &URL, OpenHow how, QStringList *refused);
    // A new window for address (in place of the active one when how follows the switch
    // and the switch is off); openedByPage: its page comes from the page that asked.
    TChildWin1 *openWindow(const QString &address, OpenHow how, bool openedByPage,
                           const QByteArray &history = QByteArray());
    void showNotice(const QString &text);
    void setUpControl(TChildWin1 *window, BrowserControl *control);
    BrowserControl *openRequestedWindow(TChildWin1 *opener, const QUrl &address, bool userInitiated);
    void subWindowActivated(QMdiSubWindow *sub);
    void orderEditMenu();
    void triggerInActive(const char *command);
    void refuse(const QString &message);
    void placeNewWindow(QMdiSubWindow *sub);
    void windowsChanged();
    void fillWindowMenu();
    void bindCommands();
    void followPagesInTabs();
    static QMdiSubWindow *subOf(TChildWin1 *window);

    KavimoFrame &m_frame;
    Settings &m_settings;
    Prompter &m_prompter;
    ControlFactory m_controlFactory;
    OpenPagesModel *m_pages;
    PageTilesModel *m_tiles;
    QLabel *m_notice;
    WindowSleep *m_sleep = nullptr;
    QString m_homePage;
    // What the user let sites do, for every window, until the program ends.
    SitePermissions *m_sitePermissions;
    int m_windowsPlaced = 0; // where the next new window goes in the cascade
    bool m_opensInNewWindow = true;
    bool m_changingTabs = false; // tabs are being added or taken away, not chosen
};
