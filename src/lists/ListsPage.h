#pragma once

#include "ui/TileListView.h"

#include <QWidget>

class KavimoFrame;
class ListStore;
class ListTilesModel;
class Prompter;
class QLabel;
class QMenu;
class QModelIndex;
class QToolButton;
class Settings;

// The Lists page of the side panel: a tile per web page list, or the pages of the list
// the user opened, which are put in another order by dragging them within the list; the
// popup menu to go back, drag a tile or delete a page; the buttons that open the list
// dialogs. It also owns the toolbar's "Add to Current List".
class ListsPage : public QWidget
{
    Q_OBJECT

public:
    ListsPage(KavimoFrame &frame, Settings &settings, ListStore &lists, Prompter &prompter,
              QWidget *parent = nullptr);

    ListTilesModel *model() const { return m_model; }

    // A click on a list makes it the current list.
    void TileList2Click(const QModelIndex &index);
    // A double click opens a list's pages, or opens a page in a browser window.
    void TileList2DblClick(const QModelIndex &index);
    // The popup menu's commands.
    void Back1Click();
    void StartDrag1Click();
    void DeleteWebPage1Click();
    // Adds the current page to the current list.
    void TAddListBtnClick();

    // The list tile last clicked or double-clicked.
    int OpenListIndex = 0;

    TileListView *TileList2;
    QLabel *ListsLabel;
    QToolButton *TListMainBtn;
    QToolButton *TListAddBtn;
    QToolButton *TListRunBtn;
    QMenu *PopupMenu1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showOnPager();

    KavimoFrame &m_frame;
    Settings &m_settings;
    ListStore &m_lists;
    Prompter &m_prompter;
    ListTilesModel *m_model;
};
