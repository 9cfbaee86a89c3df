#pragma once

#include "lists/ListsPage.h"

#include <QObject>

class KavimoFrame;
class TFindList1;
class TListAuto1;
class TListMain1;
class TListRun1;
class Workspace;
struct KavimoContext;

// The web page lists' part of the frame: the Lists page and the list dialogs, each
// created once (the maintenance and find dialogs when first asked for) and only shown
// and hidden after, and the Lists menu's commands that open them. The dialogs are
// windows of frameWindow, which owns this.
class ListsComponents : public QObject
{
    Q_OBJECT

public:
    ListsComponents(KavimoFrame &frame, KavimoContext &context, Workspace &workspace,
                    QWidget *frameWindow);

    ListsPage *page() const { return m_page; }
    // Made when first asked for.
    TListMain1 *listMain();
    TFindList1 *findList();
    TListRun1 *listRun() const { return m_listRun; }
    TListAuto1 *listAuto() const { return m_listAuto; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KavimoFrame &m_frame;
    KavimoContext &m_context;
    QWidget *m_frameWindow;
    ListsPage *m_page;
    TListMain1 *m_listMain = nullptr;
    TFindList1 *m_findList = nullptr;
    TListRun1 *m_listRun;
    TListAuto1 *m_listAuto;
};
