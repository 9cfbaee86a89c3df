#include "app/TKavimo1.h"

#include "app/HistoryModel.h"
#include "browser/BrowserControl.h"
#include "browser/TChildWin1.h"
#include "common/Clock.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBox>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The frame's designed client size, used when no placement was saved.
constexpr int kDesignedWidth = 966;
constexpr int kDesignedHeight = 856;

// The label over a page's tree: two lines at most, so that the tree below does not
// jump when a longer text arrives.
QLabel *makePageLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setFixedHeight(qMax(25, 2 * label->fontMetrics().lineSpacing() + 2));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TKavimo1::TKavimo1(TGlobals &globals, Prompter &prompter, const Clock &clock,
                   ControlFactory controlFactory, const QString &programFolder, QWidget *parent)
    : QMainWindow(parent)
    , G(globals)
    , m_prompter(prompter)
    , m_clock(clock)
    , m_controlFactory(std::move(controlFactory))
{
    G.ProgramFolder = programFolder;
    setWindowTitle(QStringLiteral("Kavimo 5"));
    setObjectName(QStringLiteral("TKavimo1"));

    MdiArea = new QMdiArea;
    MdiArea->setActivationOrder(QMdiArea::CreationOrder);
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TKavimo1::subWindowActivated);

    AdvOfficeMDITabSet1 = new QTabBar;
    AdvOfficeMDITabSet1->setTabsClosable(true);
    AdvOfficeMDITabSet1->setExpanding(false);
    AdvOfficeMDITabSet1->setElideMode(Qt::ElideRight);
    AdvOfficeMDITabSet1->setDocumentMode(true);
    AdvOfficeMDITabSet1->setUsesScrollButtons(true);
    connect(AdvOfficeMDITabSet1, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index < m_tabWindows.size())
            MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_tabWindows[index]->parentWidget()));
    });
    connect(AdvOfficeMDITabSet1, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (index >= 0 && index < m_tabWindows.size())
            m_tabWindows[index]->parentWidget()->close();
    });

    buildPager();

    // The client side: the tab set over the browser windows, left-aligned with the
    // splitter so the tabs start where the windows do.
    auto *client = new QWidget;
    auto *clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    clientLayout->addWidget(AdvOfficeMDITabSet1);
    clientLayout->addWidget(MdiArea, 1);

    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->addWidget(AdvOfficePager1);
    Splitter1->addWidget(client);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({240, kDesignedWidth - 240});
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    buildToolbar();
    buildMenus();
    buildStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TKavimo1::Timer1Timer);
    Timer1->start();
    Timer1Timer();

    subWindowsChanged();
}

TKavimo1::~TKavimo1()
{
    // Browser windows go with the frame without their close steps.
    MdiArea->disconnect(this);
    for (TChildWin1 *window : findChildren<TChildWin1 *>()) // also those closed but not yet deleted
        window->disconnect(this);
}

void TKavimo1::setSplash(QWidget *splash)
{
    m_splash = splash;
}

// ---------------------------------------------------------------- building the frame

void TKavimo1::buildToolbar()
{
    auto *toolbar = addToolBar(QStringLiteral("Main"));
    toolbar->setObjectName(QStringLiteral("MainToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(22, 22));

    const QString bmps = G.ProgramFolder + QLatin1String("/Bmps/");
    auto iconOf = [&](QStyle::StandardPixmap fallback, const char *picture) {
        const QString path = picture ? bmps + QLatin1String(picture) : QString();
        return picture && QFileInfo::exists(path) ? QIcon(path) : style()->standardIcon(fallback);
    };
    struct Spec
    {
        const char *name;
        const char *caption;
        const char *hint;
        QStyle::StandardPixmap icon;
        const char *picture;
        void (TKavimo1::*click)();
    };
    // Buttons whose commands arrive with their subsystems are shown but disabled.
    const Spec before[] = {
        {"TToggleBtn", "", "Toggle between Web Site Buttons", QStyle::SP_TitleBarUnshadeButton, "Toggle2.Bmp", nullptr},
        {"TNewWinBtn", "New", "Open Web Page in a New Window", QStyle::SP_FileIcon, nullptr, &TKavimo1::TNewWinBtnClick},
        {"THomeBtn", "Home", "Go to Home Page", QStyle::SP_DirHomeIcon, nullptr, &TKavimo1::THomeBtnClick},
        {"TAddFavBtn", "Add", "Add to Favorites", QStyle::SP_DialogYesButton, nullptr, nullptr},
        {"TAddListBtn", "Add", "Add to Current List", QStyle::SP_FileDialogListView, nullptr, nullptr},
        {"TAddButBtn", "Add", "Add to Buttons", QStyle::SP_FileDialogDetailedView, nullptr, nullptr},
        {"TSwitchBtn", "Switch", "Switch Between using the Current Page Window or Create a New Window", QStyle::SP_DialogApplyButton, "BulbOn.Bmp", &TKavimo1::TSwitchBtnClick},
    };
    const Spec after[] = {
        {"TGoBtn", "Go", "Go to Web Page", QStyle::SP_MediaPlay, "Start.Bmp", &TKavimo1::TGoBtnClick},
        {"TPrevBtn", "", "Previous Window", QStyle::SP_ArrowLeft, nullptr, &TKavimo1::TPrevBtnClick},
        {"TNextBtn", "", "Next Window", QStyle::SP_ArrowRight, nullptr, &TKavimo1::TNextBtnClick},
        {"TEMailBtn", "Mail", "Send and Receive EMail", QStyle::SP_DriveNetIcon, nullptr, nullptr},
        {"TSearchBtn", "Find", "New Search Window", QStyle::SP_FileDialogContentsView, "search16_h.bmp", &TKavimo1::TSearchBtnClick},
        {"THelpBtn", "Help", "Help Table of Contents", QStyle::SP_DialogHelpButton, nullptr, &TKavimo1::THelpBtnClick},
    };
    auto add = [&](const Spec &spec) {
        auto *button = new QToolButton(toolbar);
        button->setObjectName(QLatin1String(spec.name));
        button->setText(QLatin1String(spec.caption));
        button->setToolTip(QLatin1String(spec.hint));
        button->setToolButtonStyle(*spec.caption ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        button->setIcon(iconOf(spec.icon, spec.picture));
        if (spec.click)
            connect(button, &QToolButton::clicked, this, spec.click);
        else
            button->setEnabled(false);
        toolbar->addWidget(button);
    };
    for (const Spec &spec : before)
        add(spec);

    CMBADDR = new QComboBox(toolbar);
    CMBADDR->setObjectName(QStringLiteral("CMBADDR"));
    CMBADDR->setEditable(true);
    CMBADDR->setInsertPolicy(QComboBox::NoInsert);
    CMBADDR->setCompleter(nullptr);
    CMBADDR->setMinimumWidth(160);
    CMBADDR->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CMBADDR->setMinimumContentsLength(20);
    CMBADDR->setToolTip(QStringLiteral("Enter a Web Address and press Enter, or choose an open Web Page"));
    // The keyboard focus rests on the combo box, which passes keys on to its line edit.
    CMBADDR->installEventFilter(this);
    CMBADDR->lineEdit()->installEventFilter(this);
    connect(CMBADDR, &QComboBox::activated, this, [this](int index) {
        ShowWindowByCaption(CMBADDR->itemText(index));
    });
    toolbar->addWidget(CMBADDR);

    for (const Spec &spec : after)
        add(spec);

    // The hidden go-between for the address box and the clipboard.
    Edit2 = new QLineEdit(this);
    Edit2->hide();
}

void TKavimo1::buildMenus()
{
    struct Item
    {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        void (TKavimo1::*trigger)();
    };
    auto addMenu = [this](const char *title, std::initializer_list<Item> items) {
        QMenu *menu = menuBar()->addMenu(QLatin1String(title));
        for (const Item &item : items) {
            if (!*item.caption) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(QLatin1String(item.caption));
            action->setObjectName(QLatin1String(item.name));
            action->setShortcut(item.shortcut);
            if (item.trigger)
                connect(action, &QAction::triggered, this, item.trigger);
            else
                action->setEnabled(false);
        }
        return menu;
    };
    const QKeySequence none;
    addMenu("&File", {{"NewWindow1", "&New Window", QKeySequence(Qt::CTRL | Qt::Key_N), &TKavimo1::TNewWinBtnClick},
                      {"OpenFile1", "&Open File", QKeySequence(Qt::CTRL | Qt::Key_O), &TKavimo1::OpenFile1Click},
                      {"", "", none, nullptr},
                      {"Exit1", "Exit", QKeySequence(Qt::Key_F12), nullptr}});
    menuAction(QStringLiteral("Exit1"))->setEnabled(true);
    connect(menuAction(QStringLiteral("Exit1")), &QAction::triggered, this, &QWidget::close);
    addMenu("&Edit", {{"Copy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), &TKavimo1::Copy1Click},
                      {"Cut1", "C&ut", QKeySequence(Qt::CTRL | Qt::Key_X), &TKavimo1::Cut1Click},
                      {"Paste1", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), &TKavimo1::Paste1Click}});
    addMenu("&Lists", {{"CreateList1", "Create Web Page/Web Site List", none, nullptr},
                       {"AddWebPages1", "Add Web Pages to a List", none, nullptr},
                       {"RunList1", "Run Web Page List", none, nullptr},
                       {"AutoCollect1", "Auto Collect Web Pages per List", none, nullptr},
                       {"AssignWebPagesToButtons1", "Assign Web Pages To Buttons", none, nullptr}});
    addMenu("E&mail", {{"ReceiveEMail1", "Receive EMail", QKeySequence(Qt::CTRL | Qt::Key_R), nullptr},
                       {"SendEMail1", "Send EMail", QKeySequence(Qt::CTRL | Qt::Key_S), nullptr}});
    addMenu("&Utilities", {{"SetColors1", "Set Application Colors", none, nullptr},
                           {"SetOptions1", "Set Application Options", none, nullptr},
                           {"SelectStartPage1", "Select Start Up Web Page", none, nullptr},
                           {"ViewWebPageButtons1", "View Web Page Buttons", none, nullptr}});
    m_windowMenu = addMenu("&Window", {{"Cascade1", "&Cascade", none, nullptr},
                                       {"TileHorizontally1", "Tile &Horizontally", none, nullptr},
                                       {"TileVertically1", "&Tile Vertically", none, nullptr}});
    m_arrangeActions = m_windowMenu->actions();
    connect(m_arrangeActions[0], &QAction::triggered, MdiArea, &QMdiArea::cascadeSubWindows);
    connect(m_arrangeActions[1], &QAction::triggered, this, [this] { tileWindows(Qt::Horizontal); });
    connect(m_arrangeActions[2], &QAction::triggered, this, [this] { tileWindows(Qt::Vertical); });
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TKavimo1::fillWindowMenu);
    addMenu("&Help", {{"HelpContents1", "Help Contents", QKeySequence(Qt::Key_F1), &TKavimo1::THelpBtnClick},
                      {"ViewQuickTips1", "View Quick Tips", none, nullptr},
                      {"AboutKavimo1", "About Kavimo", none, nullptr}});
}

void TKavimo1::buildPager()
{
    AdvOfficePager1 = new QToolBox;
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    AdvOfficePager1->setMinimumWidth(180);
    auto page = [this](const QString &title) {
        auto *widget = new QWidget;
        auto *layout = new QVBoxLayout(widget);
        layout->setContentsMargins(3, 3, 3, 3);
        AdvOfficePager1->addItem(widget, title);
        return layout;
    };

    m_tiles = new QStandardItemModel(this);
    TileList1 = new QListView;
    TileList1->setObjectName(QStringLiteral("TileList1"));
    TileList1->setModel(m_tiles);
    TileList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TileList1->setUniformItemSizes(true);
    page(QStringLiteral("Web Pages"))->addWidget(TileList1);

    auto *thumbnails = new QListView;
    thumbnails->setObjectName(QStringLiteral("ThumbnailView"));
    thumbnails->setViewMode(QListView::IconMode);
    page(QStringLiteral("ThumbNails"))->addWidget(thumbnails);

    auto *favorites = new QTreeView;
    favorites->setObjectName(QStringLiteral("FavoritesList"));
    page(QStringLiteral("Favorites"))->addWidget(favorites);

    m_listTiles = new QStandardItemModel(this);
    TileList2 = new QListView;
    TileList2->setObjectName(QStringLiteral("TileList2"));
    TileList2->setModel(m_listTiles);
    TileList2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page(QStringLiteral("Lists"))->addWidget(TileList2);

    auto *offline = page(QStringLiteral("OffLine"));
    Label3 = makePageLabel(nullptr);
    TreeView4 = new QTreeWidget;
    TreeView4->setObjectName(QStringLiteral("TreeView4"));
    TreeView4->setHeaderHidden(true);
    TreeView4->setRootIsDecorated(false);
    offline->addWidget(Label3);
    offline->addWidget(TreeView4, 1);

    auto *historyPage = page(QStringLiteral("History"));
    auto *historyTop = new QHBoxLayout;
    HistoryLabel = makePageLabel(nullptr);
    THistClrBtn = new QToolButton;
    THistClrBtn->setObjectName(QStringLiteral("THistClrBtn"));
    THistClrBtn->setToolTip(QStringLiteral("Clear History List"));
    THistClrBtn->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    THistClrBtn->setAutoRaise(true);
    connect(THistClrBtn, &QToolButton::clicked, this, &TKavimo1::THistClrBtnClick);
    historyTop->addWidget(HistoryLabel, 1);
    historyTop->addWidget(THistClrBtn, 0, Qt::AlignTop);
    historyPage->addLayout(historyTop);

    m_historyModel = new HistoryModel(m_history, style()->standardIcon(QStyle::SP_DirIcon),
                                      style()->standardIcon(QStyle::SP_FileIcon),
                                      style()->standardIcon(QStyle::SP_FileLinkIcon), this);
    TreeView5 = new QTreeView;
    TreeView5->setObjectName(QStringLiteral("TreeView5"));
    TreeView5->setModel(m_historyModel);
    TreeView5->setHeaderHidden(true);
    TreeView5->setUniformRowHeights(true);
    TreeView5->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView5->installEventFilter(this);
    connect(TreeView5, &QTreeView::clicked, this, &TKavimo1::TreeView5Click);
    connect(TreeView5, &QTreeView::doubleClicked, this, &TKavimo1::TreeView5DblClick);
    historyPage->addWidget(TreeView5, 1);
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

QToolButton *TKavimo1::toolButton(const QString &name) const
{
    return findChild<QToolButton *>(name);
}

QAction *TKavimo1::menuAction(const QString &name) const
{
    return menuBar()->findChild<QAction *>(name);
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
    m_firstPaint = true;
    G.HomePage = QStringLiteral("https://www.wikipedia.org/");
    G.StartPage1 = QUrl::fromLocalFile(G.ProgramFolder + QLatin1String("/Help/Welcome.htm")).toString();
    G.StartPage2.clear();
    G.StartPage3.clear();
    G.StartPage4.clear();
    G.OpenInNewWindow = true;
    ActiveTileIndex = 0;
    G.ListsChanged = G.HistoryChanged = G.ListRunning = G.ListRunWindow = G.AutoCollect = false;
    G.HelpWindowOpen = G.ThumbnailsChanged = G.MailWindowOpen = G.MailPicturePending = false;
    G.CurrentURL.clear();
    G.CurrentTitle.clear();
    G.SearchPage.clear();
    G.TipsContext = QLatin1Char('X');

    G.SetDefaultColors();
    G.SetDefaultOptions();

    for (const char *folder : {"WebPages", "Temp", "EMailAttachments"})
        QDir(G.ProgramFolder).mkdir(QLatin1String(folder));
    m_settingsWritable = ProgramFolderWritable();

    G.LoadOptions(G.ProgramFolder + QLatin1String("/Options.INI"), Placement);
    ApplyPlacement();

    G.LoadColors();
    ApplyColourScheme();

    LoadOfflinePages();
    Label3->setText(QStringLiteral("Save All Web Pages in ") + G.ProgramFolder + QLatin1String("/WebPages"));

    if (!G.LastPage.isEmpty() && G.StartPage1.isEmpty())
        OpenWebPage(G.LastPage);
    if (!G.SearchPage.isEmpty())
        OpenWebPage(G.SearchPage);
    for (const QString &page : {G.StartPage1, G.StartPage2, G.StartPage3, G.StartPage4}) {
        if (!page.isEmpty() && page.compare(G.LastPage, Qt::CaseInsensitive) != 0)
            OpenWebPage(page);
    }

    LoadWebPageLists();
    if (m_listTiles->rowCount() > 0) {
        const QString first = m_listTiles->item(0)->text();
        const int p = first.indexOf(QLatin1Char('-')) + 1;
        if (p >= 3)
            G.CurrentList = first.left(p - 2);
    }

    HistoryLabel->clear();
    m_history.LoadHistory(G.ProgramFolder + QLatin1String("/History.Ini"));
    m_history.AddHistoryDay(TodayText());

    LoadWebButtons();
    LoadThumbnails();

    if (m_splash) {
        m_splash->hide();
        m_splash->deleteLater();
        m_splash = nullptr;
    }

    const QString picture = G.MainWindowPicture.trimmed();
    if (!picture.isEmpty() && QFileInfo::exists(picture)) {
        const QPixmap pixmap(picture);
        if (!pixmap.isNull())
            MdiArea->setBackground(QBrush(pixmap));
    }

    const QList<TChildWin1 *> windows = browserWindows();
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i]->windowTitle() == G.StartPage1) {
            ActiveTileIndex = i;
            MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(windows[i]->parentWidget()));
            break;
        }
    }

    AdvOfficePager1->setCurrentIndex(2); // "Favorites"

    if (!m_settingsWritable) {
        // Told once, after the frame is up, so the box is not hidden behind the splash.
        QTimer::singleShot(0, this, [this] {
            m_prompter.information(QStringLiteral("The program folder %1 cannot be written: "
                                                  "settings and history cannot be saved.")
                                       .arg(G.ProgramFolder));
        });
    }
}

bool TKavimo1::ProgramFolderWritable()
{
    QTemporaryFile probe(G.ProgramFolder + QLatin1String("/.write-test-XXXXXX"));
    return probe.open();
}

void TKavimo1::ApplyPlacement()
{
    QRect frame(Placement.SavedLeft, Placement.SavedTop, Placement.SavedWidth, Placement.SavedHeight);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    if (frame.width() <= 0 || frame.height() <= 0) {
        frame.setSize(QSize(kDesignedWidth, kDesignedHeight).boundedTo(available.size()));
        frame.moveCenter(available.center());
    }
    // A placement saved on a larger or another screen still lands where it can be seen.
    if (!available.intersects(frame))
        frame.moveTopLeft(available.topLeft());
    move(frame.topLeft());
    resize(frame.size());
}

void TKavimo1::LoadOfflinePages()
{
    TreeView4->clear();
    const QDir folder(G.ProgramFolder + QLatin1String("/WebPages"));
    const QStringList names = folder.entryList(
        {QStringLiteral("*.Htm"), QStringLiteral("*.Html"), QStringLiteral("*.mht"), QStringLiteral("*.txt")},
        QDir::Files, QDir::Name | QDir::IgnoreCase);
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString &name : names) {
        auto *node = new QTreeWidgetItem(TreeView4, {name});
        node->setIcon(0, icon);
        node->setData(0, Qt::UserRole, folder.filePath(name));
    }
}

void TKavimo1::AddOfflineNode(const QString &path)
{
    auto *node = new QTreeWidgetItem(TreeView4, {QFileInfo(path).fileName()});
    node->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    node->setData(0, Qt::UserRole, path);
}

// These steps of start-up belong to the colour scheme, the web page lists, the button
// bar, the thumbnails and the tips; until those are in place they leave the frame as it is.
void TKavimo1::ApplyColourScheme() {}
void TKavimo1::LoadWebPageLists() {}
void TKavimo1::LoadWebButtons() {}
void TKavimo1::LoadThumbnails() {}
void TKavimo1::ShowQuickTips() {}
void TKavimo1::CaptureWebPage(TChildWin1 &) {}

void TKavimo1::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (m_firstPaint) {
        m_firstPaint = false;
        if (G.ShowTipsAtStart)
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
    Placement.SavedLeft = x();
    Placement.SavedTop = y();
    Placement.SavedHeight = height();
    Placement.SavedWidth = width();
    if (!m_settingsWritable)
        return; // the user was told at start-up
    if (!G.SaveOptions(G.ProgramFolder + QLatin1String("/Options.INI"), Placement))
        m_prompter.error(QStringLiteral("The options could not be saved to %1/Options.INI.")
                             .arg(G.ProgramFolder));
    QString error;
    if (G.HistoryChanged && !m_history.SaveHistory(G.ProgramFolder + QLatin1String("/History.Ini"), &error))
        m_prompter.error(QStringLiteral("The history could not be saved to %1/History.Ini: %2")
                             .arg(G.ProgramFolder, error));
}

void TKavimo1::Timer1Timer()
{
    const QDateTime now = m_clock.now();
    StatusPanel1->setText(QString(9, QLatin1Char(' ')) + LocaleText::shortDate(now.date())
                          + QLatin1Char(' ') + LocaleText::longTime(now.time()));
}

QString TKavimo1::TodayText() const
{
    return LocaleText::shortDate(m_clock.now().date()).toUpper();
}

QString TKavimo1::NowText() const
{
    return LocaleText::dateTime(m_clock.now());
}

// ---------------------------------------------------------------- browser windows

QList<TChildWin1 *> TKavimo1::browserWindows() const
{
    QList<TChildWin1 *> windows;
    const auto subs = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sub : subs) {
        if (auto *window = qobject_cast<TChildWin1 *>(sub->widget()))
            windows << window;
    }
    return windows;
}

TChildWin1 *TKavimo1::activeBrowserWindow() const
{
    QMdiSubWindow *sub = MdiArea->currentSubWindow();
    return sub ? qobject_cast<TChildWin1 *>(sub->widget()) : nullptr;
}

void TKavimo1::OpenWebPage(const QString &URL)
{
    G.PendingURL = URL;
    const bool listRun = G.ListRunWindow;
    G.ListRunWindow = false;
    if (!G.OpenInNewWindow) {
        TChildWin1 *active = activeBrowserWindow();
        if (!active)
            return;
        active->parentWidget()->close();
    }
    auto *window = new TChildWin1(*this, G, m_controlFactory());
    window->setWindowTitle(URL);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (listRun)
        window->Tag = TChildWin1::ListRunTag;
    QMdiSubWindow *sub = MdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_tabWindows << window;
    AdvOfficeMDITabSet1->addTab(URL);
    connect(window, &QObject::destroyed, this, [this, window] { RemoveWindowTab(window); });
    placeNewWindow(sub);
    sub->show();
    subWindowsChanged();
}

void TKavimo1::placeNewWindow(QMdiSubWindow *sub)
{
    // New windows open at their designed size, each a step down and right of the last,
    // starting over at the top once the steps would leave the area. Windows opened
    // during start-up are placed once the frame has its final size.
    const int n = m_windowsPlaced++;
    auto place = [this, sub, n] {
        // A window maximised on opening gets its place for when it is restored.
        const bool maximized = sub->isMaximized();
        if (maximized)
            sub->showNormal();
        const int step = 26;
        const QRect area = MdiArea->viewport()->rect();
        // Leave room for a few steps even when the designed size fills the area.
        const QSize room = area.size() - QSize(3 * step, 3 * step);
        const QSize size = sub->sizeHint().boundedTo(room).expandedTo(QSize(320, 240));
        const int steps = qMax(1, qMin((area.width() - size.width()) / step,
                                       (area.height() - size.height()) / step) + 1);
        sub->setGeometry(QRect(QPoint(n % steps * step, n % steps * step), size));
        if (maximized)
            sub->showMaximized();
    };
    if (isVisible())
        place();
    else
        QTimer::singleShot(0, sub, place);
}

void TKavimo1::RemoveWindowTab(QWidget *window)
{
    const int tab = m_tabWindows.indexOf(window);
    if (tab >= 0) {
        m_tabWindows.removeAt(tab);
        AdvOfficeMDITabSet1->removeTab(tab);
    }
    subWindowsChanged();
}

int TKavimo1::tabOf(QWidget *window) const
{
    return m_tabWindows.indexOf(window);
}

void TKavimo1::subWindowActivated(QMdiSubWindow *sub)
{
    if (!sub)
        return;
    auto *window = qobject_cast<TChildWin1 *>(sub->widget());
    if (!window)
        return;
    const int tab = tabOf(window);
    if (tab >= 0)
        AdvOfficeMDITabSet1->setCurrentIndex(tab);
    window->FormActivate();
}

void TKavimo1::subWindowsChanged()
{
    // Arranging is offered only while there is something to arrange.
    const bool any = !m_tabWindows.isEmpty();
    for (QAction *action : std::as_const(m_arrangeActions))
        action->setEnabled(any);
}

int TKavimo1::AddPageTile(const QString &title)
{
    auto *tile = new QStandardItem(style()->standardIcon(QStyle::SP_FileIcon), title);
    m_tiles->appendRow(tile);
    CMBADDR->addItem(title);
    return m_tiles->rowCount() - 1;
}

void TKavimo1::SetPageTile(int index, const QString &title)
{
    if (index < 0 || index >= m_tiles->rowCount())
        return;
    m_tiles->item(index)->setText(title);
    CMBADDR->setItemText(index, title);
}

void TKavimo1::RemovePageTile(int index)
{
    if (index < 0 || index >= m_tiles->rowCount())
        return;
    m_tiles->removeRow(index);
    CMBADDR->removeItem(index);
    // Tiles after the removed one move up; their windows follow them.
    for (TChildWin1 *window : browserWindows()) {
        if (window->TileIndex > index)
            --window->TileIndex;
    }
    if (ActiveTileIndex > index)
        --ActiveTileIndex;
}

void TKavimo1::SelectPageTile(int index)
{
    if (index < 0 || index >= m_tiles->rowCount())
        return;
    ActiveTileIndex = index;
    TileList1->setCurrentIndex(m_tiles->index(index, 0));
    CMBADDR->setCurrentIndex(index);
}

void TKavimo1::SetTabCaption(TChildWin1 *window, const QString &caption)
{
    const int tab = tabOf(window);
    if (tab >= 0) {
        AdvOfficeMDITabSet1->setTabText(tab, caption);
        AdvOfficeMDITabSet1->setTabToolTip(tab, caption);
    }
}

void TKavimo1::SetStatusText(const QString &text)
{
    StatusPanel0->setText(text);
}

bool TKavimo1::ShowWindowByCaption(const QString &Text)
{
    for (TChildWin1 *window : browserWindows()) {
        if (window->windowTitle().compare(Text, Qt::CaseInsensitive) == 0) {
            auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
            if (sub->isMinimized())
                sub->showNormal();
            // Activating a window updates the current page; one that is already the
            // active window is not activated again, so it updates it here.
            if (MdiArea->currentSubWindow() == sub)
                window->FormActivate();
            else
                MdiArea->setActiveSubWindow(sub);
            return true;
        }
    }
    return false;
}

int TKavimo1::LastCharPos(const QString &Text, QChar Ch)
{
    const int i = Text.lastIndexOf(Ch);
    return i < 0 ? -1 : i + 1;
}

void TKavimo1::ShowHelpPage(const QString &page)
{
    G.HelpPagePath = G.ProgramFolder + QLatin1String("/Help/") + page;
    if (!QFileInfo::exists(G.HelpPagePath))
        G.HelpPagePath = G.ProgramFolder + QLatin1String("/Help/Welcome.htm");
    OpenWebPage(QUrl::fromLocalFile(G.HelpPagePath).toString());
}

void TKavimo1::tileWindows(Qt::Orientation orientation)
{
    const auto subs = MdiArea->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    const QRect area = MdiArea->viewport()->rect();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = subs[i];
        sub->showNormal();
        if (orientation == Qt::Horizontal) {
            // One above the other, each the full width.
            const int top = area.height() * i / n;
            sub->setGeometry(0, top, area.width(), area.height() * (i + 1) / n - top);
        } else {
            const int left = area.width() * i / n;
            sub->setGeometry(left, 0, area.width() * (i + 1) / n - left, area.height());
        }
    }
}

void TKavimo1::fillWindowMenu()
{
    const auto actions = m_windowMenu->actions();
    for (QAction *action : actions) {
        if (!m_arrangeActions.contains(action))
            delete action;
    }
    const QList<TChildWin1 *> windows = browserWindows();
    if (windows.isEmpty())
        return;
    m_windowMenu->addSeparator();
    TChildWin1 *active = activeBrowserWindow();
    for (int i = 0; i < windows.size(); ++i) {
        TChildWin1 *window = windows[i];
        QString caption = window->windowTitle();
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *action = m_windowMenu->addAction(
            i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(caption) : caption);
        action->setCheckable(true);
        action->setChecked(window == active);
        connect(action, &QAction::triggered, this, [this, window] {
            MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
        });
    }
}

// ---------------------------------------------------------------- frame commands

void TKavimo1::TNewWinBtnClick()
{
    OpenWebPage(G.StartPage1);
}

void TKavimo1::THomeBtnClick()
{
    OpenWebPage(G.HomePage);
}

void TKavimo1::TSearchBtnClick()
{
    OpenWebPage(G.SearchPage);
}

void TKavimo1::THelpBtnClick()
{
    ShowHelpPage(QStringLiteral("Index.Htm"));
}

void TKavimo1::TSwitchBtnClick()
{
    QToolButton *button = toolButton(QStringLiteral("TSwitchBtn"));
    const QString picture = G.ProgramFolder
        + (G.OpenInNewWindow ? QLatin1String("/Bmps/BulbOff.Bmp") : QLatin1String("/Bmps/BulbOn.Bmp"));
    const QPixmap pixmap(picture);
    if (!pixmap.isNull())
        button->setIcon(QIcon(pixmap));
    G.OpenInNewWindow = !G.OpenInNewWindow;
}

void TKavimo1::TGoBtnClick()
{
    const QString text = CMBADDR->currentText();
    if (text.startsWith(QLatin1String("http")) || text.startsWith(QLatin1String("www")))
        OpenWebPage(text);
    else if (ShowWindowByCaption(text))
        OpenWebPage(G.CurrentURL);
    else
        OpenWebPage(text);
}

void TKavimo1::TPrevBtnClick()
{
    MdiArea->activatePreviousSubWindow();
}

void TKavimo1::TNextBtnClick()
{
    MdiArea->activateNextSubWindow();
}

void TKavimo1::OpenFile1Click()
{
    const QString path = m_prompter.openFileName(QString(), QString());
    if (path.isEmpty())
        return;
    G.HomePage = path;
    OpenWebPage(G.HomePage);
}

bool TKavimo1::CopyAddressBox()
{
    if (!CMBADDR->lineEdit()->hasFocus())
        return false;
    Edit2->setText(CMBADDR->currentText());
    Edit2->selectAll();
    Edit2->copy();
    return true;
}

bool TKavimo1::CutAddressBox()
{
    if (!CopyAddressBox())
        return false;
    CMBADDR->setEditText(QString());
    return true;
}

bool TKavimo1::PasteAddressBox()
{
    if (!CMBADDR->lineEdit()->hasFocus())
        return false;
    Edit2->clear();
    Edit2->paste();
    CMBADDR->setEditText(Edit2->text());
    return true;
}

// The Edit menu belongs to the active browser window while there is one.
void TKavimo1::Copy1Click()
{
    if (TChildWin1 *window = activeBrowserWindow())
        window->EditCopy();
    else
        CopyAddressBox();
}

void TKavimo1::Cut1Click()
{
    if (TChildWin1 *window = activeBrowserWindow())
        window->EditCut();
    else
        CutAddressBox();
}

void TKavimo1::Paste1Click()
{
    if (TChildWin1 *window = activeBrowserWindow())
        window->EditPaste();
    else
        PasteAddressBox();
}

void TKavimo1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (width() > 800)
        CMBADDR->setFixedWidth(width() - 800);
}

bool TKavimo1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter opens exactly what was typed; it never looks at the window titles.
        if ((watched == CMBADDR || watched == CMBADDR->lineEdit())
            && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            OpenWebPage(CMBADDR->currentText());
            return true;
        }
        if (watched == TreeView5 && key == Qt::Key_Delete) {
            TreeView5Delete();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- history page

void TKavimo1::AddHistoryEntry(const QString &entry)
{
    if (m_history.AddHistoryEntry(entry))
        G.HistoryChanged = true;
}

void TKavimo1::TreeView5Click(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    HistoryLabel->setText(index.data().toString());
    HistoryLabel->setToolTip(HistoryLabel->text());
}

void TKavimo1::TreeView5DblClick(const QModelIndex &index)
{
    if (!index.isValid() || m_historyModel->pageOf(index) < 0)
        return; // a day opens and closes; it names no page
    const QString address = HistoryStore::addressOfNode(index.data().toString());
    if (!address.isEmpty())
        OpenWebPage(address);
}

void TKavimo1::TreeView5Delete()
{
    const QModelIndex index = TreeView5->currentIndex();
    if (!index.isValid())
        return;
    if (!m_prompter.question(QStringLiteral("Do You want to Delete the Web Page from History - ")
                             + index.data().toString() + QStringLiteral(" ?")))
        return;
    m_history.remove(m_historyModel->dayOf(index), m_historyModel->pageOf(index), TodayText());
    G.HistoryChanged = true;
}

void TKavimo1::THistClrBtnClick()
{
    if (!m_prompter.question(QStringLiteral("Do You want to Clear All Browsing History ?")))
        return;
    m_history.clear(TodayText());
    G.HistoryChanged = true;
}
