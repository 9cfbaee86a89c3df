/*
 * Builds the main window and puts its parts in place: actions and menus, the workspace, the side
 * pager's pages, the button bar inside an embedded dock panel, the splitter, the toolbar with the
 * address box, the status bar and the session keeper, then connects their signals. The loading
 * sequence is put off until the first showEvent (FormShow), and quick tips wait for the first
 * paint after that. closeEvent saves the placement, options, lists and history through FormClose,
 * skipping whatever start-up found could not be written or was read only in part. A one-second
 * timer keeps the date and time in the status bar.
 */
#include "app/TKavimo1.h"

#include "app/FrameActions.h"
#include "app/FramePlacement.h"
#include "app/HistoryPage.h"
#include "app/store/HistoryStore.h"
#include "settings/store/Settings.h"
#include "ui/KavimoContext.h"
#include "browser/AddressBox.h"
#include "browser/BrowserControl.h"
#include "browser/TChildWin1.h"
#include "buttons/ButtonBar.h"
#include "common/Clock.h"
#include "common/LocaleText.h"
#include "common/ProgramPaths.h"
#include "common/Prompter.h"
#include "help/HelpDesk.h"
#include "lists/ListsComponents.h"
#include "lists/TListAddURL1.h"
#include "lists/TListRun1.h"
#include "lists/store/ListStore.h"
#include "panel/FavoritesPage.h"
#include "panel/FavoritesTransfer.h"
#include "panel/OfflinePage.h"
#include "panel/store/OfflineStore.h"
#include "panel/ThumbnailsPage.h"
#include "panel/store/ShortcutFile.h"
#include "panel/WebPagesPage.h"
#include "session/ClosedWindows.h"
#include "session/SessionKeeper.h"
#include "settings/SchemePainter.h"
#include "ui/ButtonPicture.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The frame's designed client size, used when no placement was saved.
constexpr int kDesignedWidth = 966;
// The width also fixes the first split: 240 for the pager and the rest for the browser area.
constexpr int kDesignedHeight = 856;

} // namespace

// The order of construction matters: the workspace must exist before buildPager and ButtonBar,
// which take it; the pages before the connections to them; and the status bar before
// statusTextChanged is connected.
TKavimo1::TKavimo1(KavimoContext &context, Workspace::ControlFactory controlFactory, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_settings(context.settings)
    , m_actions(new FrameActions(context.paths.shipped(QStringLiteral("Bmps")), style(), this))
    , m_help(new HelpDesk(*this, context.settings, this))
{
    // Set here because FormShow creates its folders and probes for write access there.
    m_settings.ProgramFolder = context.paths.folder();
    m_settings.ShippedFolder = context.paths.shippedFolder();
    setWindowTitle(QStringLiteral("Kavimo 5"));
    setObjectName(QStringLiteral("TKavimo1"));

    m_actions->buildMenus(menuBar());
    m_actions->addKeys(this);
    // Its parent comes from the splitter below, through the dock panel's central widget.
    m_workspace = new Workspace(*this, m_settings, context.prompter, std::move(controlFactory));
    buildPager();
    // The long-lived dialogs, in the order the program creates them.
    new TListAddURL1(*this, context.lists, m_settings, context.prompter, this);
    m_buttonBar = new ButtonBar(*this, *m_workspace, m_settings, context.buttons, context.prompter);

    // The button bar docks at the edge of the browser area, between it and the side
    // panel, in a dock panel of its own so that the user can float it.
    auto *dockPanel = new QMainWindow(nullptr, Qt::Widget);
    dockPanel->setObjectName(QStringLiteral("AdvDockPanel3"));
    // Turns off the right-click menu a QMainWindow offers for showing and hiding its tool bars.
    dockPanel->setContextMenuPolicy(Qt::NoContextMenu);
    dockPanel->addToolBar(Qt::LeftToolBarArea, m_buttonBar);
    dockPanel->setCentralWidget(m_workspace);

    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->addWidget(AdvOfficePager1);
    Splitter1->addWidget(dockPanel);
    // When the frame is resized, the pager keeps its width and the browser area takes the change.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({240, kDesignedWidth - 240});
    // Neither side can be dragged to nothing; the pager also keeps its minimum of 180.
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    auto *toolbar = addToolBar(QStringLiteral("Main"));
    toolbar->setObjectName(QStringLiteral("MainToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(22, 22));
    // Made before buildToolbar, which places it among the actions.
    CMBADDR = new AddressBox(*this, *m_workspace, m_settings, toolbar);
    m_actions->buildToolbar(toolbar, CMBADDR);

    buildStatusBar();
    // The TGoBtn binding reads CMBADDR when it is triggered, so the address box must exist by
    // then.
    bindCommands();
    m_session = new SessionKeeper(*m_workspace, m_settings, context.prompter, context.paths.folder(), this);
    connect(m_session, &SessionKeeper::aboutToAsk, this, [this] {
        if (m_splash)
            m_splash->hide(); // it stays on top, and would hide the question
    });
    new ClosedWindows(*this, *m_workspace, this);
    // The folder is captured by value, so the lambda does not depend on the context when it runs.
    m_session->setRunResumes([folder = context.paths.folder()] { return TListRun1::savedRunResumes(folder); });

    // Each finished page is a visit of the history; each saved page joins the OffLine page.
    connect(m_workspace, &Workspace::pageCompleted, m_historyPage, &HistoryPage::addVisit);
    connect(m_workspace, &Workspace::pageSaved, &context.offline, &OfflineStore::add);
    connect(m_workspace, &Workspace::statusTextChanged, StatusPanel0, &QLabel::setText);
    connect(m_workspace, &Workspace::captureRequested, m_thumbnailsPage, &ThumbnailsPage::CapturePage);
    connect(m_thumbnailsPage, &ThumbnailsPage::showRequested, this,
            [this] { AdvOfficePager1->setCurrentWidget(m_thumbnailsPage); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    // Settings::changed also fires for changes loaded in FormShow, so the scheme is applied again
    // then.
    connect(Timer1, &QTimer::timeout, this, &TKavimo1::Timer1Timer);
    // Every window that shows a colour, the font or a size follows the options dialog.
    connect(&m_settings, &Settings::changed, this, &TKavimo1::ApplyColourScheme);
    Timer1->start();
    // Run once now so that the clock shows at once rather than after the first second.
    Timer1Timer();
}

TKavimo1::~TKavimo1() = default;

void TKavimo1::setSplash(QWidget *splash)
{
    // Must be given before the first show for FormShow to remove it; the aboutToAsk handler checks
    // it as well.
    m_splash = splash;
}

// ---------------------------------------------------------------- placing the parts

void TKavimo1::bindCommands()
{
    m_actions->bind({"TNewWinBtn", "NewWindow1"}, this, [this] { TNewWinBtnClick(); });
    m_actions->bind({"THomeBtn"}, this, [this] { THomeBtnClick(); });
    m_actions->bind({"TSwitchBtn"}, this, [this] { TSwitchBtnClick(); });
    m_actions->bind({"TGoBtn"}, this, [this] { CMBADDR->TGoBtnClick(); });
    m_actions->bind({"TSearchBtn"}, this, [this] { TSearchBtnClick(); });
    m_actions->bind({"THelpBtn", "HelpContents1"}, this, [this] { THelpBtnClick(); });
    m_actions->bind({"OpenFile1"}, this, [this] { OpenFile1Click(); });
    m_actions->bind({"Exit1"}, this, [this] { close(); });
    m_actions->bind({"Copy1"}, this, [this] { Copy1Click(); });
    m_actions->bind({"Cut1"}, this, [this] { Cut1Click(); });
    m_actions->bind({"Paste1"}, this, [this] { Paste1Click(); });
}

void TKavimo1::buildPager()
{
    AdvOfficePager1 = new QToolBox;
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    AdvOfficePager1->setMinimumWidth(180);

    m_webPagesPage = new WebPagesPage(*m_workspace);
    m_favoritesPage = new FavoritesPage(*this, m_settings, m_context.prompter, m_context.paths.favorites());
    new FavoritesTransfer(*this, *m_favoritesPage, m_settings, m_context.prompter, this);
    m_offlinePage = new OfflinePage(*this, m_context.offline);
    m_historyPage = new HistoryPage(*this, m_context.history, m_context.prompter, m_context.clock);
    m_thumbnailsPage = new ThumbnailsPage(*this, m_context.thumbnails, m_settings, m_context.prompter, m_context.clock);
    auto *lists = new ListsComponents(*this, m_context, *m_workspace, this);
    // The tile menu's "Back" is the Lists page's wherever it is chosen.
    connect(m_webPagesPage, &WebPagesPage::backRequested, lists->page(), &ListsPage::Back1Click);

    AdvOfficePager1->addItem(m_webPagesPage, QStringLiteral("Web Pages"));
    AdvOfficePager1->addItem(m_thumbnailsPage, QStringLiteral("ThumbNails"));
    AdvOfficePager1->addItem(m_favoritesPage, QStringLiteral("Favorites"));
    AdvOfficePager1->addItem(lists->page(), QStringLiteral("Lists"));
    AdvOfficePager1->addItem(m_offlinePage, QStringLiteral("OffLine"));
    AdvOfficePager1->addItem(m_historyPage, QStringLiteral("History"));
}

void TKavimo1::buildStatusBar()
{
    StatusPanel0 = new QLabel;
    StatusPanel1 = new QLabel;
    StatusPanel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusPanel1->setMinimumWidth(220);
    statusBar()->addWidget(StatusPanel0, 1);
    statusBar()->addPermanentWidget(StatusPanel1);
}

// Returns null when the toolbar has no button of that name.
QToolButton *TKavimo1::toolButton(const QString &name) const
{
    // The dialogs are the frame's children too, and some have buttons of the same names.
    return findChild<QToolBar *>(QStringLiteral("MainToolbar"))->findChild<QToolButton *>(name);
}

QAction *TKavimo1::action(const QString &name) const
{
    return m_actions->action(name);
}

// ---------------------------------------------------------------- start-up and shutdown

void TKavimo1::showEvent(QShowEvent *event)
{
    if (!m_started) {
        m_started = true;
        FormShow();
    }
    QMainWindow::showEvent(event);
}

void TKavimo1::FormShow()
{
    Settings &G = m_settings;
    // Makes the next paintEvent show the quick tips if the options ask for them.
    m_firstPaint = true;
    // These defaults are set before LoadOptions so that saved options replace them.
    setHomePage(QStringLiteral("https://www.wikipedia.org/"));
    G.StartPage1 = QUrl::fromLocalFile(m_context.paths.shipped(QStringLiteral("Help/Welcome.htm"))).toString();
    G.StartPage2.clear();
    G.StartPage3.clear();
    G.StartPage4.clear();
    G.SearchPage.clear();

    G.SetDefaultColors();
    G.SetDefaultOptions();

    // The results of mkdir are ignored; the probe below decides whether anything can be saved.
    for (const char *folder : {"WebPages", "Temp", "EMailAttachments"})
        QDir(G.ProgramFolder).mkdir(QLatin1String(folder));
    m_settingsWritable = ProgramFolderWritable();

    // Fills Placement, which ApplyPlacement reads next.
    G.LoadOptions(m_context.paths.file(QStringLiteral("Options.INI")), Placement);
    G.LoadOwnOptions();
    ApplyPlacement();
    m_favoritesPage->setGridLines(G.FavoritesGridLines);
    m_buttonBar->setVisible(G.ShowButtonsAtStart);

    G.LoadColors();
    ApplyColourScheme();

    m_context.offline.load();

    // The start pages are compared with the last page as it was read: the windows opened
    // here change LastPage as they come up.
    const QString lastPage = G.LastPage;
    QStringList startPages;
    if (!lastPage.isEmpty() && G.StartPage1.isEmpty())
        startPages << lastPage;
    if (!G.SearchPage.isEmpty())
        startPages << G.SearchPage;
    for (const QString &page : {G.StartPage1, G.StartPage2, G.StartPage3, G.StartPage4}) {
        if (!page.isEmpty() && page.compare(lastPage, Qt::CaseInsensitive) != 0)
            startPages << page;
    }
    // The windows of the last session come in place of the start pages.
    if (!m_session->restoreAtStart())
        m_workspace->openStartPages(startPages);

    LoadWebPageLists();
    // The text before the first '-', less the one character in front of it, names the current
    // list: "News - daily" has '-' at 5, so p is 6 and "News" is kept. A title with no '-', or
    // with '-' before index 2, changes nothing.
    if (!m_context.lists.lists().isEmpty()) {
        const QString first = m_context.lists.title(0);
        const int p = int(first.indexOf(QLatin1Char('-'))) + 1;
        if (p >= 3)
            m_context.lists.setCurrentList(first.left(p - 2));
    }
    m_historyPage->loadHistory(m_context.paths.file(QStringLiteral("History.Ini")));
    LoadWebButtons();
    LoadThumbnails();

    // Removed only after every load above, so it covers the whole start-up.
    if (m_splash) {
        m_splash->hide();
        m_splash->deleteLater();
        m_splash = nullptr;
    }

    SchemePainter::ShowMainWindowPicture(*m_workspace, G.MainWindowPicture);

    // Activates the first browser window whose title matches the start page's address exactly.
    for (TChildWin1 *window : browserWindows()) {
        if (window->windowTitle() == G.StartPage1) {
            m_workspace->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
            break;
        }
    }

    AdvOfficePager1->setCurrentIndex(2); // "Favorites"

    // Told once, after the frame is up, so that no box is hidden behind the splash.
    QStringList notices;
    // When nothing can be written, only that notice is shown and the read-in-part notices are left
    // out.
    if (!m_settingsWritable) {
        notices << QStringLiteral("The program folder %1 cannot be written: settings, history and page pictures cannot be saved.")
                       .arg(G.ProgramFolder);
    } else {
        if (m_context.history.readInPart())
            notices << QStringLiteral("History.Ini is too large to be read whole: only its first part is shown, "
                                      "and the file is left as it is when Kavimo ends.");
        if (!m_context.lists.notWhole().isEmpty())
            notices << QStringLiteral("The web page lists were not read whole, so their files are kept as they "
                                      "are: changes to the lists are not saved in this session.\n")
                    + m_context.lists.notWhole();
        if (!m_context.lists.pageTimesNotWhole().isEmpty())
            notices << QStringLiteral("The times of the list pages were not read whole, so their file is kept as "
                                      "it is: changed times are not saved in this session.\n")
                    + m_context.lists.pageTimesNotWhole();
    }
    if (!notices.isEmpty())
        QTimer::singleShot(0, this, [this, notice = notices.join(QLatin1String("\n\n"))] {
            m_context.prompter.information(notice);
        });
}

bool TKavimo1::ProgramFolderWritable()
{
    // The X's are replaced with a unique name; the file is removed when probe goes out of scope.
    QTemporaryFile probe(m_context.paths.file(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

void TKavimo1::ApplyPlacement()
{
    // The primary screen's available area comes first, then the other screens'.
    QList<QRect> screens;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        screens << primary->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens << screen->availableGeometry();
    }
    // Until the window manager has framed the window its decorations are unknown; a
    // title bar and thin borders are assumed.
    QMargins decorations = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // All-zero margins mean the window has not been framed yet.
    if (decorations.isNull())
        decorations = QMargins(4, 30, 4, 4);
    const QRect frame = FramePlacement::place(Placement, screens, QSize(kDesignedWidth, kDesignedHeight), decorations);
    move(frame.topLeft());
    resize(frame.size());
}

void TKavimo1::ApplyColourScheme()
{
    SchemePainter::ApplyColourScheme({*this, *m_workspace, *AdvOfficePager1, *CMBADDR}, *this, m_settings);
}

void TKavimo1::LoadWebPageLists()
{
    m_context.lists.LoadWebPageLists();
}

void TKavimo1::ShowQuickTips()
{
    action(QStringLiteral("ViewQuickTips1"))->trigger();
}

void TKavimo1::LoadThumbnails()
{
    m_thumbnailsPage->LoadThumbnails();
}

// The tips come after the first paint, once the frame can be seen behind them; m_firstPaint is set
// only by FormShow.
void TKavimo1::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (m_firstPaint) {
        m_firstPaint = false;
        if (m_settings.ShowTipsAtStart)
            ShowQuickTips();
    }
}

void TKavimo1::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TKavimo1::FormClose()
{
    // Kept even when nothing can be written, since Placement is an ordinary member.
    Placement.SavedLeft = x();
    Placement.SavedTop = y();
    Placement.SavedHeight = height();
    Placement.SavedWidth = width();
    // Called before the early return, so it runs even when the folder cannot be written.
    m_session->markClean();
    if (!m_settingsWritable)
        return; // the user was told at start-up
    const QString options = m_context.paths.file(QStringLiteral("Options.INI"));
    QString error;
    // SaveOwnOptions is skipped when SaveOptions fails, so error holds the first failure and only
    // one box is shown.
    if (!m_settings.SaveOptions(options, Placement, &error) || !m_settings.SaveOwnOptions(&error))
        m_context.prompter.error(QStringLiteral("The options could not be saved: %1").arg(error));
    // Lists read only in part are kept as they are; the user was told at start-up.
    if (m_context.lists.isModified() && m_context.lists.notWhole().isEmpty()
        && !m_context.lists.SaveWebPageListDetails(&error))
        m_context.prompter.error(QStringLiteral("The web page lists could not be saved: %1").arg(error));
    const QString history = m_context.paths.file(QStringLiteral("History.Ini"));
    // A history read only in part is kept as it is; the user was told at start-up.
    if (m_context.history.isModified() && !m_context.history.readInPart() && !m_context.history.SaveHistory(history, &error))
        m_context.prompter.error(QStringLiteral("The history could not be saved to %1: %2").arg(history, error));
}

void TKavimo1::Timer1Timer()
{
    const QDateTime now = m_context.clock.now();
    // Nine leading spaces pad the right-aligned date and time.
    StatusPanel1->setText(QString(9, QLatin1Char(' ')) + LocaleText::shortDate(now.date())
                          + QLatin1Char(' ') + LocaleText::longTime(now.time()));
}

// ---------------------------------------------------------------- the frame's operations

TChildWin1 *TKavimo1::OpenWebPage(const QString &URL, OpenHow how)
{
    return m_workspace->OpenWebPage(URL, how);
}

ShownPage TKavimo1::currentPage() const
{
    // With no active browser window the page is an empty ShownPage.
    const TChildWin1 *active = activeBrowserWindow();
    if (!active)
        return {};
    return {active->control()->locationName(), active->control()->locationURL()};
}

void TKavimo1::setHomePage(const QString &address)
{
    m_workspace->setHomePage(address);
}

bool TKavimo1::ShowWindowByCaption(const QString &Text)
{
    return m_workspace->ShowWindowByCaption(Text);
}

QList<TChildWin1 *> TKavimo1::browserWindows() const
{
    return m_workspace->browserWindows();
}

bool TKavimo1::LoadWebButtons()
{
    return m_buttonBar->LoadWebButtons();
}

bool TKavimo1::ReadShortcutURL(const QString &FileName, QString &URL)
{
    return ShortcutFile::ReadShortcutURL(FileName, URL);
}

TChildWin1 *TKavimo1::activeBrowserWindow() const
{
    return m_workspace->activeBrowserWindow();
}

void TKavimo1::ShowHelpPage(const QString &page)
{
    m_help->ShowHelpPage(page);
}

// ---------------------------------------------------------------- frame commands

void TKavimo1::TNewWinBtnClick()
{
    OpenWebPage(m_settings.StartPage1);
}

void TKavimo1::THomeBtnClick()
{
    OpenWebPage(m_workspace->homePage());
}

void TKavimo1::TSearchBtnClick()
{
    OpenWebPage(m_settings.SearchPage);
}

void TKavimo1::THelpBtnClick()
{
    ShowHelpPage(QStringLiteral("Index.Htm"));
}

void TKavimo1::TSwitchBtnClick()
{
    // The picture is chosen from the state before it is toggled: a workspace that opens in a new
    // window gets BulbOff, then stops doing so. If the picture cannot be loaded, the icon stays as
    // it was but the state still changes.
    const QIcon picture = ButtonPicture::icon(m_context.paths.shipped(
        m_workspace->opensInNewWindow() ? QStringLiteral("Bmps/BulbOff.Bmp") : QStringLiteral("Bmps/BulbOn.Bmp")));
    if (!picture.isNull())
        action(QStringLiteral("TSwitchBtn"))->setIcon(picture);
    m_workspace->setOpensInNewWindow(!m_workspace->opensInNewWindow());
}

void TKavimo1::OpenFile1Click()
{
    // A cancelled dialog gives an empty path and nothing happens; otherwise the file becomes the
    // home page before it is opened.
    const QString path = m_context.prompter.openFileName(QString(), QString(), QString());
    if (path.isEmpty())
        return;
    setHomePage(path);
    OpenWebPage(path);
}

// The Edit menu acts on the address box while the user types there, else on the
// active browser window's page.
void TKavimo1::Copy1Click()
{
    // When the address box does not handle it and no browser window is active, nothing happens.
    if (!CMBADDR->copyText())
        if (TChildWin1 *window = activeBrowserWindow())
            window->EditCopy();
}

void TKavimo1::Cut1Click()
{
    if (!CMBADDR->cutText())
        if (TChildWin1 *window = activeBrowserWindow())
            window->EditCut();
}

void TKavimo1::Paste1Click()
{
    if (!CMBADDR->pasteText())
        if (TChildWin1 *window = activeBrowserWindow())
            window->EditPaste();
}
