#include "app/HistoryModel.h"

#include "ui/PageDrag.h"
#include "ui/ShownText.h"

namespace {

// Day rows carry 0; page rows carry their day + 1, so a page finds its parent.
constexpr quintptr DayRowId = 0;

} // namespace

HistoryModel::HistoryModel(HistoryStore &store, const QIcon &dayIcon, const QIcon &pageIcon,
                           const QIcon &pageSelectedIcon, QObject *parent)
    : QAbstractItemModel(parent)
    , m_store(store)
    , m_dayIcon(dayIcon)
    , m_pageIcon(pageIcon)
{
    // The selected page picture is the Selected mode of the page icon, which the
    // view's delegate picks by itself for selected rows.
    QList<QSize> sizes = pageSelectedIcon.availableSizes();
    if (sizes.isEmpty())
        sizes.append(QSize(16, 16));
    for (const QSize &size : sizes)
        m_pageIcon.addPixmap(pageSelectedIcon.pixmap(size), QIcon::Selected);
    m_store.setObserver(this);
}

HistoryModel::~HistoryModel()
{
    m_store.setObserver(nullptr);
}

HistoryStore &HistoryModel::store()
{
    return m_store;
}

int HistoryModel::dayOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    return index.internalId() == DayRowId ? index.row() : int(index.internalId() - 1);
}

int HistoryModel::pageOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() == DayRowId)
        return -1;
    return index.row();
}

QModelIndex HistoryModel::indexOf(int day, int page) const
{
    const QModelIndex dayIndex = index(day, 0);
    return page < 0 ? dayIndex : index(page, 0, dayIndex);
}

QModelIndex HistoryModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, DayRowId);
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex HistoryModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == DayRowId)
        return {};
    return createIndex(int(child.internalId() - 1), 0, DayRowId);
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_store.days().size());
    if (parent.column() != 0 || parent.internalId() != DayRowId)
        return 0;
    return int(m_store.days().at(parent.row()).pages.size());
}

int HistoryModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const bool isDay = index.internalId() == DayRowId;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QString &text = isDay ? m_store.days().at(index.row()).text
                                    : m_store.days().at(int(index.internalId() - 1)).pages.at(index.row());
        return role == Qt::EditRole ? text : ShownText::shorten(text);
    }
    case Qt::DecorationRole:
        return isDay ? m_dayIcon : m_pageIcon;
    default:
        return {};
    }
}

Qt::ItemFlags HistoryModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList HistoryModel::mimeTypes() const
{
    return {PageDrag::MimeType};
}

QMimeData *HistoryModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const QModelIndex entry = indexes.first();
    // From the entry in full: the drawn text may be cut in the middle of the address.
    const QString address = pageOf(entry) < 0 ? QString()
                                              : HistoryStore::addressOfNode(entry.data(Qt::EditRole).toString());
    return PageDrag{PageDrag::Source::HistoryEntry, {address}}.toMimeData(address);
}

Qt::DropActions HistoryModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

void HistoryModel::historyAboutToReset()
{
    beginResetModel();
}

void HistoryModel::historyReset()
{
    endResetModel();
}

void HistoryModel::historyAboutToInsert(int day, int page)
{
    if (page < 0)
        beginInsertRows({}, day, day);
    else
        beginInsertRows(index(day, 0), page, page);
}

void HistoryModel::historyInserted()
{
    endInsertRows();
}

void HistoryModel::historyAboutToRemove(int day, int page)
{
    if (page < 0)
        beginRemoveRows({}, day, day);
    else
        beginRemoveRows(index(day, 0), page, page);
}

void HistoryModel::historyRemoved()
{
    endRemoveRows();
}
