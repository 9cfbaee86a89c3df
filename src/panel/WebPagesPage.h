#pragma once

#include <QWidget>

class QListView;
class QModelIndex;
class Workspace;

// The Web Pages page of the side panel: a tile per open page, the active one selected.
// A click on a tile brings its window forward; tiles are moved by dragging them within
// the list (their tabs and address box entries move with them) and dragged onto the
// button dialog; Delete closes the window of the selected tile.
class WebPagesPage : public QWidget
{
    Q_OBJECT

public:
    explicit WebPagesPage(Workspace &workspace, QWidget *parent = nullptr);

    void TileList1Click(const QModelIndex &index);
    void TileList1Delete();

    QListView *TileList1;

private:
    Workspace &m_workspace;
};
