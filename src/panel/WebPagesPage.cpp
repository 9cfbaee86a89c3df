#include "panel/WebPagesPage.h"

#include "browser/OpenPagesModel.h"
#include "browser/Workspace.h"

#include <QListView>
#include <QVBoxLayout>

WebPagesPage::WebPagesPage(Workspace &workspace, QWidget *parent)
    : QWidget(parent)
    , TileList1(new QListView)
{
    TileList1->setObjectName(QStringLiteral("TileList1"));
    TileList1->setModel(workspace.tiles());
    TileList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TileList1->setUniformItemSizes(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(TileList1);

    connect(&workspace, &Workspace::activeTileChanged, this, [this, &workspace](int row) {
        if (row >= 0)
            TileList1->setCurrentIndex(workspace.tiles()->index(row, 0));
    });
}
