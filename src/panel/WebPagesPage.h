#pragma once

#include "ui/TileListView.h"

#include <QWidget>

class QMenu;
class QModelIndex;
class Workspace;

// The Web Pages page of the side panel: a tile per open page, the active one selected.
// A click on a tile brings its window forward; tiles are moved by dragging them within
// the list (their tabs and address box entries move with them) and dragged onto the
// button dialog; Delete closes the window of the selected tile. A right click selects a
// tile and opens the side panel's tile menu.
class WebPagesPage : public QWidget
{
    Q_OBJECT

public:
    explicit WebPagesPage(Workspace &workspace, QWidget *parent = nullptr);

    void TileList1Click(const QModelIndex &index);
    void TileList1Delete();
    // The popup menu's "Start Drag to Select URL Tile.": drags the selected tile.
    void StartDrag1Click();

    TileListView *TileList1;
    // "Back", "Start Drag to Select URL Tile.", "Delete Web Page from List": the tile menu
    // the Lists page has too. "Back" acts on the Lists page; deleting from a list has
    // nothing to act on here.
    QMenu *PopupMenu1;

signals:
    // "Back" was chosen: the Lists page returns from a list's pages to the lists.
    void backRequested();

private:
    Workspace &m_workspace;
};
