#include "lists/ListsComponents.h"

#include "ui/KavimoContext.h"
#include "browser/KavimoFrame.h"
#include "browser/Workspace.h"
#include "lists/ListTransfer.h"
#include "lists/TFindList1.h"
#include "lists/TListAuto1.h"
#include "lists/TListMain1.h"
#include "lists/TListRun1.h"

#include <QAction>
#include <QEvent>
#include <QTimer>

namespace {

// Dialogs are shown without waiting for them, and brought forward when already shown.
void bringForward(QDialog *dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void openWith(KavimoFrame &frame, const char *command, QDialog *dialog)
{
    if (QAction *action = frame.action(QLatin1String(command))) {
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, dialog, [dialog] { bringForward(dialog); });
    }
}

} // namespace

ListsComponents::ListsComponents(KavimoFrame &frame, KavimoContext &context, Workspace &workspace,
                                 QWidget *frameWindow)
    : QObject(frameWindow)
    , m_frame(frame)
    , m_context(context)
    , m_frameWindow(frameWindow)
    , m_page(new ListsPage(frame, context.settings, context.lists, context.prompter))
    , m_listRun(new TListRun1(frame, context.settings, context.lists,
                              [&workspace](TChildWin1 *window) { return workspace.addControl(window); },
                              frameWindow))
    , m_listAuto(new TListAuto1(frame, context.settings, context.lists, context.prompter, frameWindow))
{
    new ListTransfer(frame, *m_page, context.lists, context.settings, context.prompter, this);
    // The maintenance dialog and its find dialog are made when first asked for: most
    // starts never show them.
    if (QAction *action = frame.action(QStringLiteral("CreateList1"))) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this] { bringForward(listMain()); });
    }
    openWith(frame, "RunList1", m_listRun);
    openWith(frame, "AutoCollect1", m_listAuto);
    connect(&workspace, &Workspace::pageCompleted, m_listAuto, &TListAuto1::pageCompleted);
    // A wall screen's run comes back by itself once the program is up: nobody may be
    // there to start it.
    QTimer::singleShot(0, m_listRun, &TListRun1::resumeSavedRun);
    // Lists saved in the maintenance dialog are handed over when the program closes
    // with the dialog still open, before the frame writes what it keeps.
    frameWindow->installEventFilter(this);
}

TListMain1 *ListsComponents::listMain()
{
    if (!m_listMain) {
        m_listMain = new TListMain1(m_frame, m_context.settings, m_context.lists, m_context.prompter, m_frameWindow);
        connect(m_listMain, &TListMain1::findRequested, this, [this] { bringForward(findList()); });
    }
    return m_listMain;
}

TFindList1 *ListsComponents::findList()
{
    if (!m_findList)
        m_findList = new TFindList1(m_frame, m_context.settings, *listMain()->TreeView1, m_frameWindow);
    return m_findList;
}

bool ListsComponents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && m_listMain && m_listMain->isVisible())
        m_listMain->close();
    return QObject::eventFilter(watched, event);
}
