#pragma once

#include <QListView>

// A tile list of the side panel whose drags never take a tile away: a tile moved within
// the list moves through its model (moveRows), and one dropped elsewhere (the button
// dialog, the add-pages dialog) is only read there.
class TileListView : public QListView
{
    Q_OBJECT

public:
    explicit TileListView(QWidget *parent = nullptr);

    // Starts dragging the current tile, as the popup menus' "Start Drag to Select URL
    // Tile." does; nothing without one.
    void dragCurrentTile();

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void dragTiles(const QModelIndexList &indexes);
};
