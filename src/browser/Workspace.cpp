#include "browser/Workspace.h"

#include "browser/BrowserControl.h"
#include "browser/KavimoFrame.h"
#include "browser/FindBar.h"
#include "browser/OpenPagesModel.h"
#include "browser/SchemePolicy.h"
#include "browser/SitePermissions.h"
#include "browser/TChildWin1.h"
#include "browser/WindowSleep.h"
#include "common/Prompter.h"
#include "ui/ShownText.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The smallest a tiled window gets before the windows share the area as a grid: its
// toolbar's pictures and some of its page still show.
const QSize MinimumTile(240, 160);
// How far each cascaded or newly opened window sits below and right of the one before.
constexpr int CascadeStep = 26;
// The smallest a cascaded or new window gets.
const QSize MinimumWindow(320, 240);

// Tabs keep enough of their titles to be told apart however many windows are open: the
// bar scrolls rather than cut every title down to its first letter. A long title does
// not take the whole bar either.
class PageTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        size.setWidth(qMin(size.width(), fontMetrics().averageCharWidth() * 32));
        return size;
    }
    QSize minimumTabSizeHint(int index) const override
    {
        QSize size = QTabBar::minimumTabSizeHint(index);
        size.setWidth(qMax(size.width(), qMin(tabSizeHint(index).width(),
                                              size.width() + fontMetrics().averageCharWidth() * 12)));
        return size;
    }
};

} // namespace

Workspace::Workspace(KavimoFrame &frame, Settings &settings, Prompter &prompter,
                     ControlFactory controlFactory, QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_controlFactory(std::move(controlFactory))
    , m_pages(new OpenPagesModel(style()->standardIcon(QStyle::SP_FileIcon), this))
    , m_tiles(new PageTilesModel(m_pages, this))
    , m_notice(new QLabel)
    , m_sitePermissions(new SitePermissions(this))
{
    MdiArea = new QMdiArea;
    MdiArea->setActivationOrder(QMdiArea::CreationOrder);
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &Workspace::subWindowActivated);
    // The frame may be made smaller after windows were placed (by the user, or by the
    // window manager fitting it to the screen).
    MdiArea->viewport()->installEventFilter(this);
    m_sleep = new WindowSleep(MdiArea, m_settings, this);

    AdvOfficeMDITabSet1 = new PageTabBar;
    AdvOfficeMDITabSet1->setTabsClosable(true);
    AdvOfficeMDITabSet1->setExpanding(false);
    AdvOfficeMDITabSet1->setElideMode(Qt::ElideRight);
    AdvOfficeMDITabSet1->setDocumentMode(true);
    AdvOfficeMDITabSet1->setUsesScrollButtons(true);
    followPagesInTabs();

    // A line over the windows tells what was not opened without holding anything up;
    // its cross puts it away.
    auto *noticeBar = new QWidget;
    noticeBar->setObjectName(QStringLiteral("NoticeBar"));
    noticeBar->setAttribute(Qt::WA_StyledBackground);
    noticeBar->setStyleSheet(QStringLiteral("#NoticeBar { background: #fff4c2; } #NoticeBar QLabel { color: #3d3000; }"));
    m_notice->setObjectName(QStringLiteral("Notice"));
    m_notice->setWordWrap(true);
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *dismiss = new QToolButton;
    dismiss->setObjectName(QStringLiteral("NoticeClose"));
    dismiss->setText(QStringLiteral("\u00d7"));
    dismiss->setToolTip(QStringLiteral("Close this Message"));
    dismiss->setAutoRaise(true);
    connect(dismiss, &QToolButton::clicked, noticeBar, &QWidget::hide);
    auto *noticeLayout = new QHBoxLayout(noticeBar);
    noticeLayout->setContentsMargins(6, 3, 3, 3);
    noticeLayout->addWidget(m_notice, 1);
    noticeLayout->addWidget(dismiss, 0, Qt::AlignTop);
    noticeBar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tab set over the browser windows, left-aligned so the tabs start where the
    // windows do.
    layout->addWidget(AdvOfficeMDITabSet1);
    layout->addWidget(noticeBar);
    layout->addWidget(MdiArea, 1);

    bindCommands();
    windowsChanged();
}

Workspace::~Workspace()
{
    // Browser windows go with the frame without their close steps.
    MdiArea->disconnect(this);
    for (TChildWin1 *window : findChildren<TChildWin1 *>()) { // also those closed but not yet deleted
        window->disconnect(this);
        window->disconnect(m_pages);
    }
}

void Workspace::followPagesInTabs()
{
    // The tabs are a view of the open pages: a tab per row, in row order.
    QTabBar *tabs = AdvOfficeMDITabSet1;
    connect(m_pages, &QAbstractItemModel::rowsInserted, tabs, [this, tabs](const QModelIndex &, int first, int last) {
        m_changingTabs = true;
        for (int row = first; row <= last; ++row) {
            const QString caption = m_pages->index(row).data().toString();
            tabs->insertTab(row, caption);
            tabs->setTabToolTip(row, caption);
        }
        m_changingTabs = false;
    });
    connect(m_pages, &QAbstractItemModel::rowsRemoved, tabs, [this, tabs](const QModelIndex &, int first, int last) {
        m_changingTabs = true;
        for (int row = last; row >= first; --row)
            tabs->removeTab(row);
        m_changingTabs = false;
        if (m_pages->rowCount() == 0)
            emit statusTextChanged(QString()); // no page left to describe
    });
    connect(m_pages, &QAbstractItemModel::rowsMoved, tabs, [tabs](const QModelIndex &, int first, int last, const QModelIndex &, int before) {
        // Each tab goes where its row went.
        const int count = last - first + 1;
        for (int i = 0; i < count; ++i) {
            if (before > last)
                tabs->moveTab(first, before - 1);
            else
                tabs->moveTab(first + i, before + i);
        }
    });
    connect(m_pages, &QAbstractItemModel::dataChanged, tabs, [tabs](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            const QModelIndex page = topLeft.siblingAtRow(row);
            tabs->setTabText(row, page.data().toString());
            tabs->setTabToolTip(row, page.data(Qt::ToolTipRole).toString());
            tabs->setTabTextColor(row, page.data(Qt::ForegroundRole).value<QColor>());
        }
    });
    connect(m_pages, &QAbstractItemModel::rowsRemoved, this, &Workspace::windowsChanged);
    connect(m_pages, &QAbstractItemModel::rowsInserted, this, &Workspace::windowsChanged);

    // The window follows the tab the user chose. Reacting to the click itself would be
    // too early: the tab bar finds the tab under the mouse again after its handlers ran,
    // and a bar that scrolled to show the active tab then finds a neighbour.
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
        TChildWin1 *window = m_pages->window(index);
        if (!m_changingTabs && window && window != activeBrowserWindow())
            MdiArea->setActiveSubWindow(subOf(window));
    });
    // A click on the tab already chosen brings its window back (from minimised).
    connect(tabs, &QTabBar::tabBarClicked, this, [this, tabs](int index) {
        if (index == tabs->currentIndex())
            if (TChildWin1 *window = m_pages->window(index))
                showWindow(window);
    });
    connect(tabs, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (TChildWin1 *window = m_pages->window(index))
            subOf(window)->close();
    });
}

void Workspace::bindCommands()
{
    const auto bind = [this](const char *name, auto handler) {
        if (QAction *action = m_frame.action(QLatin1String(name))) {
            action->setEnabled(true);
            connect(action, &QAction::triggered, this, handler);
        }
    };
    bind("Cascade1", [this] { cascade(); });
    bind("TileHorizontally1", [this] { tile(Qt::Horizontal); });
    bind("TileVertically1", [this] { tile(Qt::Vertical); });
    bind("TPrevBtn", [this] { activatePrevious(); });
    bind("TNextBtn", [this] { activateNext(); });
    // The keys of the active window's commands, wherever the keyboard focus is.
    bind("Refresh1", [this] { triggerInActive("RefreshBtn"); });
    bind("Back1", [this] { triggerInActive("BackBtn"); });
    bind("Forward1", [this] { triggerInActive("FwrdBtn"); });
    bind("FindInPage1", [this] {
        if (TChildWin1 *window = activeBrowserWindow())
            window->findBar()->open();
    });
    bind("CloseWindow1", [this] {
        if (TChildWin1 *window = activeBrowserWindow())
            subOf(window)->close();
    });
    if (QAction *window = m_frame.action(QStringLiteral("Window1")); window && window->menu())
        connect(window->menu(), &QMenu::aboutToShow, this, &Workspace::fillWindowMenu);
    if (QAction *edit = m_frame.action(QStringLiteral("Edit1")); edit && edit->menu())
        connect(edit->menu(), &QMenu::aboutToShow, this, &Workspace::orderEditMenu);
}

void Workspace::triggerInActive(const char *command)
{
    TChildWin1 *window = activeBrowserWindow();
    QAction *action = window ? window->command(QLatin1String(command)) : nullptr;
    if (action && action->isEnabled())
        action->trigger();
}

void Workspace::orderEditMenu()
{
    // While a browser window is active the menu is that window's: Cut, Copy, Paste. The
    // frame's own reads Copy, Cut, Paste.
    QMenu *menu = m_frame.action(QStringLiteral("Edit1"))->menu();
    QAction *cut = m_frame.action(QStringLiteral("Cut1"));
    QAction *copy = m_frame.action(QStringLiteral("Copy1"));
    const bool window = activeBrowserWindow() != nullptr;
    menu->removeAction(window ? cut : copy);
    menu->insertAction(window ? copy : cut, window ? cut : copy);
}

QMdiSubWindow *Workspace::subOf(TChildWin1 *window)
{
    return qobject_cast<QMdiSubWindow *>(window->parentWidget());
}

QList<TChildWin1 *> Workspace::browserWindows() const
{
    QList<TChildWin1 *> windows;
    const auto subs = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sub : subs) {
        if (auto *window = qobject_cast<TChildWin1 *>(sub->widget()))
            windows << window;
    }
    return windows;
}

TChildWin1 *Workspace::activeBrowserWindow() const
{
    QMdiSubWindow *sub = MdiArea->currentSubWindow();
    return sub ? qobject_cast<TChildWin1 *>(sub->widget()) : nullptr;
}

int Workspace::ActiveTileIndex() const
{
    TChildWin1 *active = activeBrowserWindow();
    return active ? m_tiles->TileIndex(active) : -1;
}

TChildWin1 *Workspace::OpenWebPage(const QString &URL, OpenHow how)
{
    return open(URL, how, nullptr);
}

TChildWin1 *Workspace::reopenWindow(const QString &address, const QByteArray &saved)
{
    if (address.trimmed().isEmpty() || !SchemePolicy::opens(address))
        return nullptr;
    return openWindow(address, OpenHow::NewWindow, false, saved);
}

void Workspace::openStartPages(const QStringList &pages)
{
    QStringList refused;
    for (const QString &page : pages)
        open(page, OpenHow::AsSwitched, &refused);
    if (refused.isEmpty())
        return;
    const QString what = refused.size() == 1 ? QStringLiteral("A start page was")
                                             : QStringLiteral("%1 start pages were").arg(refused.size());
    showNotice(what + QStringLiteral(" not opened: Kavimo opens web pages (http and https), local files, data "
                                     "addresses, about:blank and the source view of those. Choose the start pages "
                                     "with Utilities, Select Start Up Web Page.\n")
               + refused.join(QLatin1Char('\n')));
}

TChildWin1 *Workspace::open(const QString &URL, OpenHow how, QStringList *refused)
{
    // Never a window without a page.
    if (URL.trimmed().isEmpty())
        return nullptr;
    if (!SchemePolicy::opens(URL)) {
        if (refused)
            *refused << QStringLiteral("\u2022 ") + ShownText::shorten(URL.trimmed());
        else
            refuse(SchemePolicy::refusal(URL));
        return nullptr;
    }
    return openWindow(URL, how, false);
}

void Workspace::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->parentWidget()->show();
}

QString Workspace::notice() const
{
    return m_notice->parentWidget()->isHidden() ? QString() : m_notice->text();
}

void Workspace::setHomePage(const QString &address)
{
    if (address == m_homePage)
        return;
    m_homePage = address;
    emit homePageChanged(address);
}

void Workspace::refuse(const QString &message)
{
    // A page refused before the frame is up is told once the frame shows.
    const QWindow *frame = window()->windowHandle();
    if (frame && frame->isExposed())
        m_prompter.error(message);
    else
        QTimer::singleShot(0, this, [this, message] { m_prompter.error(message); });
}

BrowserControl *Workspace::openRequestedWindow(TChildWin1 *opener, const QUrl &address, bool userInitiated)
{
    // Windows a page opens on its own, without the user's click, are pop-ups.
    if (!userInitiated) {
        opener->showNotice(QStringLiteral("Kavimo blocked a pop-up window this page tried to open: ")
                           + ShownText::shorten(address.toString()));
        return nullptr;
    }
    if (!SchemePolicy::allows(address)) {
        refuse(SchemePolicy::refusal(address.toString()));
        return nullptr;
    }
    TChildWin1 *window = openWindow(address.toString(), OpenHow::AsSwitched, true);
    return window ? window->control() : nullptr;
}

TChildWin1 *Workspace::openWindow(const QString &address, OpenHow how, bool openedByPage, const QByteArray &history)
{
    if (how == OpenHow::AsSwitched && !m_opensInNewWindow) {
        TChildWin1 *active = activeBrowserWindow();
        if (!active)
            return nullptr;
        subOf(active)->close();
    }
    auto *window = new TChildWin1(m_frame, m_settings, m_prompter, m_controlFactory(), address,
                                  openedByPage, m_sitePermissions);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Tag = how == OpenHow::ListRun ? TChildWin1::ListRunTag : 0;
    window->showHistoryWhenShown(history);
    setUpControl(window, window->control());
    // The status bar tells of the active window's page only.
    connect(window, &TChildWin1::statusTextChanged, this, [this, window](const QString &text) {
        if (window == activeBrowserWindow())
            emit statusTextChanged(text);
    });
    connect(window, &TChildWin1::documentCompleted, this, &Workspace::pageCompleted);
    connect(window, &TChildWin1::pageSaved, this, &Workspace::pageSaved);
    connect(window, &TChildWin1::captureRequested, this, [this, window] { emit captureRequested(window); });
    m_pages->addWindow(window);
    // The active window's page is the one the tiles and the address box show, from the
    // moment it has one (its row is there once the model has followed the change).
    connect(window, &TChildWin1::pageChanged, this, [this, window, hadPage = false]() mutable {
        if (window->hasPage() && !hadPage && window == activeBrowserWindow())
            emit activeTileChanged(m_tiles->TileIndex(window));
        hadPage = window->hasPage();
    });

    QMdiSubWindow *sub = MdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
    // The window menu's keys (Ctrl+F4 closes) would be claimed by every window at once,
    // and keys claimed twice do nothing; the frame's own keys act on the active window.
    if (QMenu *menu = sub->systemMenu()) {
        for (QAction *item : menu->actions())
            item->setShortcutContext(Qt::WidgetShortcut);
    }
    placeNewWindow(sub);
    sub->show();
    return window;
}

void Workspace::setUpControl(TChildWin1 *window, BrowserControl *control)
{
    control->setWindowOpener([this, window](const QUrl &address, bool userInitiated) {
        return openRequestedWindow(window, address, userInitiated);
    });
    // Home goes to the home page of now, whenever it changed since the window opened.
    control->setHomePage(QUrl::fromUserInput(m_homePage));
    connect(this, &Workspace::homePageChanged, control, [control](const QString &address) {
        control->setHomePage(QUrl::fromUserInput(address));
    });
}

BrowserControl *Workspace::addControl(TChildWin1 *window)
{
    BrowserControl *control = m_controlFactory();
    setUpControl(window, control);
    window->stackControl(control);
    return control;
}

void Workspace::placeNewWindow(QMdiSubWindow *sub)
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
        const QRect area = MdiArea->viewport()->rect();
        // Leave room for a few steps even when the designed size fills the area, and
        // never more than the area however small it is.
        const QSize room = area.size() - QSize(3 * CascadeStep, 3 * CascadeStep);
        const QSize size = sub->sizeHint().boundedTo(room).expandedTo(MinimumWindow).boundedTo(area.size());
        const int steps = qMax(1, qMin((area.width() - size.width()) / CascadeStep,
                                       (area.height() - size.height()) / CascadeStep) + 1);
        sub->setGeometry(QRect(QPoint(n % steps * CascadeStep, n % steps * CascadeStep), size));
        if (maximized)
            sub->showMaximized();
    };
    if (window()->isVisible())
        place();
    else
        QTimer::singleShot(0, sub, place);
}

bool Workspace::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MdiArea->viewport() && event->type() == QEvent::Resize)
        keepWindowsInside(static_cast<QResizeEvent *>(event)->oldSize());
    return QWidget::eventFilter(watched, event);
}

void Workspace::keepWindowsInside(const QSize &before)
{
    const QRect was(QPoint(0, 0), before);
    const QRect area = MdiArea->viewport()->rect();
    if (!before.isValid() || area.isEmpty())
        return;
    const auto subs = MdiArea->subWindowList();
    for (QMdiSubWindow *sub : subs) {
        QRect place = sub->geometry();
        // A window the user put partly outside stays where it is.
        if (sub->isMaximized() || sub->isMinimized() || !was.contains(place) || area.contains(place))
            continue;
        place.setSize(place.size().boundedTo(area.size()));
        place.moveRight(qMin(place.right(), area.right()));
        place.moveBottom(qMin(place.bottom(), area.bottom()));
        sub->setGeometry(place);
    }
}

void Workspace::subWindowActivated(QMdiSubWindow *sub)
{
    auto *window = sub ? qobject_cast<TChildWin1 *>(sub->widget()) : nullptr;
    if (!window)
        return;
    const int tab = m_pages->rowOf(window);
    if (tab >= 0)
        AdvOfficeMDITabSet1->setCurrentIndex(tab);
    window->FormActivate();
    // The window's own tile and entry, not the first with an equal caption: two
    // windows often show the same page.
    const int tile = m_tiles->TileIndex(window);
    if (tile >= 0)
        emit activeTileChanged(tile);
}

void Workspace::windowsChanged()
{
    // Arranging is offered only while there is something to arrange.
    const bool any = m_pages->rowCount() > 0;
    for (const char *name : {"Cascade1", "TileHorizontally1", "TileVertically1"}) {
        if (QAction *action = m_frame.action(QLatin1String(name)))
            action->setEnabled(any);
    }
}

bool Workspace::ShowWindowByCaption(const QString &Text)
{
    for (TChildWin1 *window : browserWindows()) {
        if (window->caption().compare(Text, Qt::CaseInsensitive) == 0) {
            showWindow(window);
            return true;
        }
    }
    return false;
}

void Workspace::showWindow(TChildWin1 *window)
{
    QMdiSubWindow *sub = subOf(window);
    if (sub->isMinimized())
        sub->showNormal();
    // Activating a window updates the current page; one that is already the active
    // window is not activated again, so it is updated here.
    if (MdiArea->currentSubWindow() == sub)
        subWindowActivated(sub);
    else
        MdiArea->setActiveSubWindow(sub);
}

void Workspace::closeWindow(TChildWin1 *window)
{
    subOf(window)->close();
}

void Workspace::cascade()
{
    // In their order front to back, the front window last; windows past what the area
    // holds start over at the top.
    const auto subs = MdiArea->subWindowList(QMdiArea::StackingOrder);
    if (subs.isEmpty())
        return;
    const QRect area = MdiArea->viewport()->rect();
    const int fit = qMax(1, qMin((area.width() - MinimumWindow.width()) / CascadeStep,
                                 (area.height() - MinimumWindow.height()) / CascadeStep) + 1);
    const int steps = qMin(int(subs.size()), fit);
    const QSize size = area.size() - QSize((steps - 1) * CascadeStep, (steps - 1) * CascadeStep);
    for (int i = 0; i < subs.size(); ++i) {
        const int step = (i + steps - int(subs.size()) % steps) % steps; // the front one lowest
        subs[i]->showNormal();
        subs[i]->setGeometry(QRect(QPoint(step * CascadeStep, step * CascadeStep), size));
    }
}

void Workspace::tile(Qt::Orientation orientation)
{
    const auto subs = MdiArea->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    const QRect area = MdiArea->viewport()->rect();
    const int n = int(subs.size());
    // Side by side: n columns of one row; one above the other: one column of n rows.
    // Windows that would get too small that way share the area as the grid that leaves
    // each the most room, relative to the smallest a window may be.
    int columns = orientation == Qt::Vertical ? n : 1;
    const auto room = [&](int c) {
        const int r = (n + c - 1) / c;
        return qMin(double(area.width()) / c / MinimumTile.width(), double(area.height()) / r / MinimumTile.height());
    };
    if (room(columns) < 1.0) {
        double best = -1;
        for (int c = 1; c <= n; ++c) {
            if (room(c) > best || (room(c) == best && orientation == Qt::Vertical)) {
                best = room(c);
                columns = c;
            }
        }
    }
    const int rows = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const int row = i / columns;
        // The last row's windows share its whole width.
        const int inRow = row == rows - 1 ? n - row * columns : columns;
        const int column = i % columns;
        const int left = area.width() * column / inRow;
        const int top = area.height() * row / rows;
        subs[i]->showNormal();
        subs[i]->setGeometry(left, top, area.width() * (column + 1) / inRow - left,
                             area.height() * (row + 1) / rows - top);
    }
}

void Workspace::activatePrevious()
{
    MdiArea->activatePreviousSubWindow();
}

void Workspace::activateNext()
{
    MdiArea->activateNextSubWindow();
}

void Workspace::fillWindowMenu()
{
    auto *menu = qobject_cast<QMenu *>(sender());
    // The arranging commands stay; the list of windows after them is made afresh.
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        if (action->objectName().isEmpty())
            delete action;
    }
    const QList<TChildWin1 *> windows = browserWindows();
    if (windows.isEmpty())
        return;
    menu->addSeparator();
    TChildWin1 *active = activeBrowserWindow();
    for (int i = 0; i < windows.size(); ++i) {
        TChildWin1 *window = windows[i];
        QString caption = window->windowTitle();
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *action = menu->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(caption) : caption);
        action->setCheckable(true);
        action->setChecked(window == active);
        connect(action, &QAction::triggered, this, [this, window] { MdiArea->setActiveSubWindow(subOf(window)); });
    }
}
