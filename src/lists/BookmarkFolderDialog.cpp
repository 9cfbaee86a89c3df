#include "lists/BookmarkFolderDialog.h"

#include "panel/store/BookmarkFile.h"
#include "ui/ColourScheme.h"
#include "ui/DialogButtons.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

int ownLinks(const Bookmark &folder)
{
    return int(std::count_if(folder.children.cbegin(), folder.children.cend(),
                             [](const Bookmark &entry) { return entry.kind == Bookmark::Kind::Link; }));
}

void addFolders(const Bookmark &folder, QTreeWidgetItem *into)
{
    for (const Bookmark &entry : folder.children) {
        if (entry.kind != Bookmark::Kind::Folder)
            continue;
        auto *item = new QTreeWidgetItem(into, {entry.title, QString::number(ownLinks(entry))});
        item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(&entry)));
        if (ownLinks(entry) == 0)
            item->setFlags(Qt::ItemIsEnabled);
        addFolders(entry, item);
    }
}

void collect(const Bookmark &folder, QList<const Bookmark *> &out)
{
    if (ownLinks(folder) > 0)
        out << &folder;
    for (const Bookmark &entry : folder.children) {
        if (entry.kind == Bookmark::Kind::Folder)
            collect(entry, out);
    }
}

} // namespace

BookmarkFolderDialog::BookmarkFolderDialog(const Bookmark &root, const QString &fileName, const Settings &settings,
                                           QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(QStringLiteral("Choose the folder of \"%1\" to make a Web Page List of:").arg(fileName)))
    , TreeView1(new QTreeWidget)
{
    setObjectName(QStringLiteral("BookmarkFolderDialog"));
    setWindowTitle(QStringLiteral("Import List"));
    Label1->setWordWrap(true);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderLabels({QStringLiteral("Folder"), QStringLiteral("Pages")});
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    TreeView1->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    // Pages outside any folder are a folder named after the file.
    auto *top = new QTreeWidgetItem(TreeView1, {fileName, QString::number(ownLinks(root))});
    top->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(&root)));
    if (ownLinks(root) == 0)
        top->setFlags(Qt::ItemIsEnabled);
    addFolders(root, top);
    TreeView1->expandAll();

    QPushButton *ok = DialogButtons::make("OKBtn", QStringLiteral("OK"), QStringLiteral("Make a List of the Folder"));
    QPushButton *cancel = DialogButtons::make("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Make No List"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item->flags() & Qt::ItemIsSelectable)
            accept();
    });
    const auto offerOk = [this, ok] { ok->setEnabled(chosen() != nullptr); };
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, offerOk);

    // The first folder with pages is chosen to begin with.
    if (QTreeWidgetItemIterator first(TreeView1, QTreeWidgetItemIterator::Selectable); *first)
        TreeView1->setCurrentItem(*first);
    offerOk();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(DialogButtons::row({ok, cancel}));
    resize(420, 360);
    ColourScheme::paintDialog(*this, settings);
}

const Bookmark *BookmarkFolderDialog::chosen() const
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return reinterpret_cast<const Bookmark *>(selected.first()->data(0, Qt::UserRole).value<quintptr>());
}

bool BookmarkFolderDialog::choose(const QString &title)
{
    for (QTreeWidgetItemIterator it(TreeView1, QTreeWidgetItemIterator::Selectable); *it; ++it) {
        if ((*it)->text(0) == title) {
            TreeView1->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

QList<const Bookmark *> BookmarkFolderDialog::folders(const Bookmark &root)
{
    QList<const Bookmark *> out;
    collect(root, out);
    return out;
}
