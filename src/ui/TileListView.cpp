#include "ui/TileListView.h"

#include <QDrag>

TileListView::TileListView(QWidget *parent)
    : QListView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

void TileListView::dragCurrentTile()
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        dragTiles({current});
}

void TileListView::startDrag(Qt::DropActions)
{
    dragTiles(selectedIndexes());
}

void TileListView::dragTiles(const QModelIndexList &indexes)
{
    if (indexes.isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(indexes));
    drag->setPixmap(indexes.first().data(Qt::DecorationRole).value<QIcon>().pixmap(iconSize().expandedTo(QSize(16, 16))));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}
