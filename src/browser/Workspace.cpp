#include "browser/Workspace.h"

#include "app/store/Globals.h"
#include "browser/BrowserControl.h"
#include "browser/KavimoFrame.h"
#include "browser/OpenPagesModel.h"
#include "browser/TChildWin1.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

Workspace::Workspace(KavimoFrame &frame, TGlobals &globals, Prompter &prompter,
                     ControlFactory controlFactory, QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_globals(globals)
    , m_prompter(prompter)
    , m_controlFactory(std::move(controlFactory))
    , m_pages(new OpenPagesModel(style()->standardIcon(QStyle::SP_FileIcon), this))
    , m_tiles(new PageTilesModel(m_pages, this))
{
    MdiArea = new QMdiArea;
    MdiArea->setActivationOrder(QMdiArea::CreationOrder);
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &Workspace::subWindowActivated);

    AdvOfficeMDITabSet1 = new QTabBar;
    AdvOfficeMDITabSet1->setTabsClosable(true);
    AdvOfficeMDITabSet1->setExpanding(false);
    AdvOfficeMDITabSet1->setElideMode(Qt::ElideRight);
    AdvOfficeMDITabSet1->setDocumentMode(true);
    AdvOfficeMDITabSet1->setUsesScrollButtons(true);
    followPagesInTabs();

    // The tab set over the browser windows, left-aligned so the tabs start where the
    // windows do.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(AdvOfficeMDITabSet1);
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
        for (int row = first; row <= last; ++row) {
            const QString caption = m_pages->index(row).data().toString();
            tabs->insertTab(row, caption);
            tabs->setTabToolTip(row, caption);
        }
    });
    connect(m_pages, &QAbstractItemModel::rowsRemoved, tabs, [tabs](const QModelIndex &, int first, int last) {
        for (int row = last; row >= first; --row)
            tabs->removeTab(row);
    });
    connect(m_pages, &QAbstractItemModel::dataChanged, tabs, [tabs](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            const QString caption = topLeft.siblingAtRow(row).data().toString();
            tabs->setTabText(row, caption);
            tabs->setTabToolTip(row, caption);
        }
    });
    connect(m_pages, &QAbstractItemModel::rowsRemoved, this, &Workspace::windowsChanged);
    connect(m_pages, &QAbstractItemModel::rowsInserted, this, &Workspace::windowsChanged);

    connect(tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (TChildWin1 *window = m_pages->window(index))
            MdiArea->setActiveSubWindow(subOf(window));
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
    if (QAction *window = m_frame.action(QStringLiteral("Window1")); window && window->menu())
        connect(window->menu(), &QMenu::aboutToShow, this, &Workspace::fillWindowMenu);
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

void Workspace::OpenWebPage(const QString &URL)
{
    m_globals.PendingURL = URL;
    const bool listRun = m_globals.ListRunWindow;
    m_globals.ListRunWindow = false;
    if (!m_globals.OpenInNewWindow) {
        TChildWin1 *active = activeBrowserWindow();
        if (!active)
            return;
        subOf(active)->close();
    }
    auto *window = new TChildWin1(m_frame, m_globals, m_prompter, m_controlFactory());
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (listRun)
        window->Tag = TChildWin1::ListRunTag;
    connect(window, &TChildWin1::statusTextChanged, this, &Workspace::statusTextChanged);
    connect(window, &TChildWin1::documentCompleted, this, &Workspace::pageCompleted);
    connect(window, &TChildWin1::pageSaved, this, &Workspace::pageSaved);
    connect(window, &TChildWin1::captureRequested, this, [this, window] { emit captureRequested(window); });
    connect(window, &TChildWin1::newWindowRequested, this, &Workspace::OpenWebPage);
    // The active window's page is the one the tiles and the address box show, from the
    // moment it has one.
    connect(window, &TChildWin1::pageChanged, this, [this, window, hadPage = false]() mutable {
        if (window->hasPage() && !hadPage && window == activeBrowserWindow())
            emit activeTileChanged(m_tiles->TileIndex(window));
        hadPage = window->hasPage();
    });
    m_pages->addWindow(window);

    QMdiSubWindow *sub = MdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
    placeNewWindow(sub);
    sub->show();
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
    if (window()->isVisible())
        place();
    else
        QTimer::singleShot(0, sub, place);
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
        if (window->windowTitle().compare(Text, Qt::CaseInsensitive) == 0) {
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

void Workspace::cascade()
{
    MdiArea->cascadeSubWindows();
}

void Workspace::tile(Qt::Orientation orientation)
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
