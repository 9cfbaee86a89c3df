#include "panel/OfflinePage.h"

#include "ui/PageLabel.h"
#include "panel/store/OfflineStore.h"

#include <QFileInfo>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

OfflinePage::OfflinePage(OfflineStore &store, QWidget *parent)
    : QWidget(parent)
    , Label3(PageLabel::make())
    , TreeView4(new QTreeWidget)
    , m_store(store)
{
    TreeView4->setObjectName(QStringLiteral("TreeView4"));
    TreeView4->setHeaderHidden(true);
    TreeView4->setRootIsDecorated(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(Label3);
    layout->addWidget(TreeView4, 1);

    connect(&store, &OfflineStore::reset, this, &OfflinePage::fill);
    connect(&store, &OfflineStore::pageAdded, this, &OfflinePage::addNode);
    fill();
}

void OfflinePage::fill()
{
    Label3->setText(QStringLiteral("Save All Web Pages in ") + m_store.folder());
    TreeView4->clear();
    for (const QString &path : m_store.pages())
        addNode(path);
}

void OfflinePage::addNode(const QString &path)
{
    auto *node = new QTreeWidgetItem(TreeView4, {QFileInfo(path).fileName()});
    node->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    node->setData(0, Qt::UserRole, path);
}
