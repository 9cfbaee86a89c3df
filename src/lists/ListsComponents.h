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

// The web page lists' part of the frame: the Lists page and the list dialogs, created
// once at start-up and only shown and hidden after, and the Lists menu's commands that
// open them. The dialogs are windows of frameWindow, which owns this.
class ListsComponents : public QObject
{
    Q_OBJECT

public:
    ListsComponents(KavimoFrame &frame, KavimoContext &context, Workspace &workspace,
                    QWidget *frameWindow);

    ListsPage *page() const { return m_page; }
    TListMain1 *listMain() const { return m_listMain; }
    TFindList1 *findList() const { return m_findList; }
    TListRun1 *listRun() const { return m_listRun; }
    TListAuto1 *listAuto() const { return m_listAuto; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ListsPage *m_page;
    TListMain1 *m_listMain;
    TFindList1 *m_findList;
    TListRun1 *m_listRun;
    TListAuto1 *m_listAuto;
};
