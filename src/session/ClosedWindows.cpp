/*
 * Keeps a newest-first list of the browser windows the user closed, capped at Kept entries. Each
 * entry holds the window's address, caption, saved back/forward history and normal-state place.
 * The constructor hooks the closing signal of each window the page model gains, as well as the
 * reopen command and the list menu. windowClosing() adds to the list and reopen() takes one row
 * off it; updateCommands() enables both commands only while the list has entries. The menu is
 * rebuilt from the list each time it is about to show.
 */
#include "session/ClosedWindows.h"

#include "browser/BrowserControl.h"
#include "browser/KavimoFrame.h"
#include "browser/OpenPagesModel.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

ClosedWindows::ClosedWindows(KavimoFrame &frame, Workspace &workspace, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_reopen(frame.action(QStringLiteral("ReopenClosedWindow1")))
    , m_list(frame.action(QStringLiteral("ClosedWindows1")))
    , m_menu(new QMenu)
{
    // The menu is made without a parent, so it is deleted here when this object is destroyed.
    connect(this, &QObject::destroyed, m_menu, [menu = m_menu] { delete menu; });
    m_list->setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &ClosedWindows::fillMenu);
    connect(m_reopen, &QAction::triggered, this, [this] { reopen(); });

    OpenPagesModel *pages = m_workspace.pages();
    connect(pages, &QAbstractItemModel::rowsInserted, this, [this, pages](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row) {
            TChildWin1 *window = pages->window(row);
            // Windows are connected as they join the model, so windows opened before this object
            // existed are not followed.
            connect(window, &TChildWin1::closing, this, [this, window] { windowClosing(window); });
        }
    });
    updateCommands();
}

QStringList ClosedWindows::captions() const
{
    QStringList captions;
    for (const Closed &closed : m_closed)
        captions << closed.caption;
    return captions;
}

void ClosedWindows::windowClosing(TChildWin1 *window)
{
    // A list run's window comes and goes with the run; a window with nothing to show
    // has nothing to bring back.
    if (window->Tag == TChildWin1::ListRunTag || window->address().trimmed().isEmpty())
        return;
    const auto *sub = qobject_cast<const QMdiSubWindow *>(window->parentWidget());
    // A maximised or minimised window keeps no rectangle, so on reopening it goes where the area
    // puts it.
    m_closed.prepend({window->address(), window->caption(), window->control()->saveHistory(),
                      sub && !sub->isMaximized() && !sub->isMinimized() ? sub->geometry() : QRect()});
    // The entry is prepended, then the list is trimmed: with Kept at 10, an eleventh close drops
    // the oldest.
    if (m_closed.size() > Kept)
        m_closed.removeLast();
    updateCommands();
}

TChildWin1 *ClosedWindows::reopen(int row)
{
    if (row < 0 || row >= m_closed.size())
        return nullptr;
    // The entry is taken off before reopening, so it is gone even when the reopen fails.
    const Closed closed = m_closed.takeAt(row);
    updateCommands();
    TChildWin1 *window = m_workspace.reopenWindow(closed.address, closed.history);
    if (!window)
        return nullptr;
    // A window that comes back maximised keeps the area's layout rather than the saved rectangle.
    if (closed.place.isValid())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()); sub && !sub->isMaximized())
            sub->setGeometry(closed.place);
    m_workspace.showWindow(window);
    return window;
}

void ClosedWindows::fillMenu()
{
    m_menu->clear();
    for (int row = 0; row < m_closed.size(); ++row) {
        QString caption = m_closed[row].caption;
        // A doubled & shows as itself instead of marking a shortcut letter.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Rows 0 to 8 get the shortcuts 1 to 9; later rows get none.
        QAction *item = m_menu->addAction(row < 9 ? QStringLiteral("&%1 %2").arg(row + 1).arg(caption) : caption);
        item->setToolTip(m_closed[row].address);
        // The row is captured by value and stays right because the menu is rebuilt on every
        // showing, and clear() deletes the old actions together with their connections.
        connect(item, &QAction::triggered, this, [this, row] { reopen(row); });
    }
}

void ClosedWindows::updateCommands()
{
    m_reopen->setEnabled(!m_closed.isEmpty());
    m_list->setEnabled(!m_closed.isEmpty());
}
