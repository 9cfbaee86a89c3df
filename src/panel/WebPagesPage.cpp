#include "panel/WebPagesPage.h"

#include "browser/OpenPagesModel.h"
#include "browser/Workspace.h"

#include <QDrag>
#include <QListView>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// A tile list whose drags never take a tile away: a tile moved within the list moves
// through the model, and one dropped elsewhere (the button dialog) is only read there.
class TileListView : public QListView
{
public:
    using QListView::QListView;

protected:
    void startDrag(Qt::DropActions) override
    {
        const QModelIndexList indexes = selectedIndexes();
        if (indexes.isEmpty())
            return;
        auto *drag = new QDrag(this);
        drag->setMimeData(model()->mimeData(indexes));
        drag->setPixmap(indexes.first().data(Qt::DecorationRole).value<QIcon>().pixmap(iconSize().expandedTo(QSize(16, 16))));
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    }
};

} // namespace

WebPagesPage::WebPagesPage(Workspace &workspace, QWidget *parent)
    : QWidget(parent)
    , TileList1(new TileListView)
    , m_workspace(workspace)
{
    TileList1->setObjectName(QStringLiteral("TileList1"));
    TileList1->setToolTip(QStringLiteral("Right Click Tile to Select. Drag Tile to button."));
    TileList1->setModel(workspace.tiles());
    TileList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TileList1->setUniformItemSizes(true);
    TileList1->setDragDropMode(QAbstractItemView::InternalMove);
    TileList1->setDefaultDropAction(Qt::MoveAction);
    TileList1->setDropIndicatorShown(true);
    new QShortcut(QKeySequence::Delete, TileList1, this, &WebPagesPage::TileList1Delete, Qt::WidgetShortcut);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(TileList1);

    connect(TileList1, &QListView::clicked, this, &WebPagesPage::TileList1Click);
    connect(&workspace, &Workspace::activeTileChanged, this, [this, &workspace](int row) {
        if (row >= 0)
            TileList1->setCurrentIndex(workspace.tiles()->index(row, 0));
    });
}

void WebPagesPage::TileList1Click(const QModelIndex &index)
{
    // The window of that very tile: two windows may show pages of the same title.
    if (TChildWin1 *window = m_workspace.tiles()->windowOfTile(index.row()))
        m_workspace.showWindow(window);
}

void WebPagesPage::TileList1Delete()
{
    // A tile goes only with its window, so no window is left without one.
    if (TChildWin1 *window = m_workspace.tiles()->windowOfTile(TileList1->currentIndex().row()))
        m_workspace.closeWindow(window);
}
