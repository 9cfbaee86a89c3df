#include "panel/OfflinePage.h"

#include "browser/KavimoFrame.h"
#include "panel/store/OfflineStore.h"
#include "ui/PageDrag.h"
#include "ui/PageLabel.h"

#include <QFileInfo>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The saved pages, each dragged as the path of its file.
class OfflineTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {PageDrag::MimeType}; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.isEmpty())
            return nullptr;
        const QString path = OfflinePage::pathOf(items.first());
        return PageDrag{PageDrag::Source::OfflinePage, {path}}.toMimeData(path);
    }
    Qt::DropActions supportedDropActions() const override { return Qt::IgnoreAction; }
};

} // namespace

OfflinePage::OfflinePage(KavimoFrame &frame, OfflineStore &store, QWidget *parent)
    : QWidget(parent)
    , Label3(PageLabel::make())
    , TreeView4(new OfflineTree)
    , m_frame(frame)
    , m_store(store)
{
    TreeView4->setObjectName(QStringLiteral("TreeView4"));
    TreeView4->setHeaderHidden(true);
    TreeView4->setRootIsDecorated(false);
    TreeView4->setDragDropMode(QAbstractItemView::DragOnly);
    TreeView4->setDefaultDropAction(Qt::CopyAction);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(Label3);
    layout->addWidget(TreeView4, 1);

    connect(TreeView4, &QTreeWidget::itemClicked, this, &OfflinePage::TreeView4Click);
    connect(TreeView4, &QTreeWidget::itemDoubleClicked, this, &OfflinePage::TreeView4DblClick);
    connect(&store, &OfflineStore::reset, this, &OfflinePage::fill);
    connect(&store, &OfflineStore::pageAdded, this, &OfflinePage::addNode);
    fill();
}

QString OfflinePage::pathOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

void OfflinePage::TreeView4Click(QTreeWidgetItem *node)
{
    if (node)
        Label3->setText(node->text(0));
}

void OfflinePage::TreeView4DblClick(QTreeWidgetItem *node)
{
    if (node)
        m_frame.OpenWebPage(pathOf(node));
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
