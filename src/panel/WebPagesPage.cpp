#include "panel/WebPagesPage.h"

#include "browser/OpenPagesModel.h"
#include "browser/Workspace.h"
#include "ui/TileListView.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

WebPagesPage::WebPagesPage(Workspace &workspace, QWidget *parent)
    : QWidget(parent)
    , TileList1(new TileListView)
    , PopupMenu1(new QMenu(this))
    , m_workspace(workspace)
{
    TileList1->setObjectName(QStringLiteral("TileList1"));
    TileList1->setToolTip(QStringLiteral("Right Click Tile to Select. Drag Tile to button."));
    TileList1->setModel(workspace.tiles());
    new QShortcut(QKeySequence::Delete, TileList1, this, &WebPagesPage::TileList1Delete, Qt::WidgetShortcut);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(TileList1);

    const auto item = [this](const char *name, const QString &caption) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    connect(item("Back1", QStringLiteral("Back")), &QAction::triggered, this, &WebPagesPage::backRequested);
    connect(item("StartDrag1", QStringLiteral("Start Drag to Select URL Tile.")), &QAction::triggered, this,
            &WebPagesPage::StartDrag1Click);
    item("DeleteWebPage1", QStringLiteral("Delete Web Page from List"))->setEnabled(false);
    // The right press has selected the tile under the mouse by the time the menu opens.
    TileList1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TileList1, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu1->popup(TileList1->viewport()->mapToGlobal(at));
    });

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

void WebPagesPage::StartDrag1Click()
{
    TileList1->dragCurrentTile();
}
