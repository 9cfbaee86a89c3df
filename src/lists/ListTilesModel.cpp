#include "lists/ListTilesModel.h"

#include "lists/store/ListStore.h"
#include "ui/PageDrag.h"

#include <QMimeData>
#include <QPixmap>
#include <QUrl>

ListTilesModel::ListTilesModel(ListStore &store, const QIcon &listPicture,
                               const QIcon &pagePicture, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_listPicture(listPicture)
    , m_pagePicture(pagePicture)
{
    // Changes to other lists than the open one do not show; only its index may move.
    const auto showingLists = [this] { return m_opened < 0; };
    const auto showing = [this](int list) { return m_opened >= 0 && list == m_opened; };

    connect(&store, &ListStore::aboutToReload, this, [this] { beginResetModel(); });
    connect(&store, &ListStore::reloaded, this, [this] {
        // Rebuilt tiles show the lists again.
        m_opened = -1;
        endResetModel();
    });

    connect(&store, &ListStore::listAboutToBeInserted, this, [this, showingLists](int list) {
        if (showingLists())
            beginInsertRows({}, list, list);
    });
    connect(&store, &ListStore::listInserted, this, [this, showingLists](int list) {
        if (showingLists())
            endInsertRows();
        else if (list <= m_opened)
            ++m_opened;
    });
    connect(&store, &ListStore::listAboutToBeRemoved, this,
            [this, showingLists, showing](int list) {
                if (showingLists())
                    beginRemoveRows({}, list, list);
                else if (showing(list))
                    beginResetModel();
            });
    connect(&store, &ListStore::listRemoved, this, [this, showingLists](int list) {
        if (showingLists()) {
            endRemoveRows();
        } else if (list == m_opened) {
            // The open list is gone: back to the lists.
            m_opened = -1;
            endResetModel();
        } else if (list < m_opened) {
            --m_opened;
        }
    });
    connect(&store, &ListStore::listChanged, this, [this, showingLists](int list) {
        if (showingLists()) {
            const QModelIndex tile = index(list);
            emit dataChanged(tile, tile);
        }
    });

    connect(&store, &ListStore::pagesAboutToBeReset, this, [this, showing](int list) {
        if (showing(list))
            beginResetModel();
    });
    connect(&store, &ListStore::pagesReset, this, [this, showing](int list) {
        if (showing(list))
            endResetModel();
    });
    connect(&store, &ListStore::pageAboutToBeInserted, this,
            [this, showing](int list, int page) {
                if (showing(list))
                    beginInsertRows({}, page, page);
            });
    connect(&store, &ListStore::pageInserted, this, [this, showing](int list) {
        if (showing(list))
            endInsertRows();
    });
    connect(&store, &ListStore::pageAboutToBeRemoved, this,
            [this, showing](int list, int page) {
                if (showing(list))
                    beginRemoveRows({}, page, page);
            });
    connect(&store, &ListStore::pageRemoved, this, [this, showing](int list) {
        if (showing(list))
            endRemoveRows();
    });
    connect(&store, &ListStore::pageAboutToBeMoved, this,
            [this, showing](int list, int from, int to) {
                if (showing(list))
                    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
            });
    connect(&store, &ListStore::pageMoved, this, [this, showing](int list) {
        if (showing(list))
            endMoveRows();
    });
}

ListStore &ListTilesModel::store()
{
    return m_store;
}

int ListTilesModel::openedList() const
{
    return m_opened;
}

bool ListTilesModel::openList(int list)
{
    if (list < 0 || list >= m_store.lists().size() || m_store.lists().at(list).pages.isEmpty())
        return false;
    reset(list);
    return true;
}

void ListTilesModel::Back()
{
    if (m_opened >= 0)
        reset(-1);
}

int ListTilesModel::listOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    return m_opened < 0 ? index.row() : m_opened;
}

int ListTilesModel::pageOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || m_opened < 0)
        return -1;
    return index.row();
}

int ListTilesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (m_opened < 0)
        return int(m_store.lists().size());
    return int(m_store.lists().at(m_opened).pages.size());
}

QVariant ListTilesModel::data(const QModelIndex &index, int role) const
{
    // Views ask about no tile at all too (a drop-down list with nothing chosen).
    if (!index.isValid())
        return {};
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int list = listOf(index);
    const int page = pageOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return page < 0 ? m_store.title(list) : m_store.lists().at(list).pages.at(page);
    case Qt::DecorationRole:
        return page < 0 ? listIcon(list) : m_pagePicture;
    case TagRole:
        return page < 0 ? ListTileTag : PageTileTag;
    case ListRole:
        return list;
    case PageRole:
        return page;
    case ListNameRole:
        return m_store.listName(list);
    case AddressRole:
        return page < 0 ? QString() : m_store.lists().at(list).pages.at(page);
    default:
        return {};
    }
}

Qt::ItemFlags ListTilesModel::flags(const QModelIndex &index) const
{
    // Pages are dropped between pages, never onto one.
    if (!index.isValid())
        return m_opened < 0 ? Qt::NoItemFlags : Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ListTilesModel::mimeTypes() const
{
    return {PageDrag::MimeType, QStringLiteral("text/plain"), QStringLiteral("text/uri-list")};
}

QMimeData *ListTilesModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    // A page tile carries its address, for the button fields and as a link; a list tile
    // carries its text, and no address.
    const QModelIndex &index = indexes.first();
    const QString address = index.data(AddressRole).toString();
    const bool page = pageOf(index) >= 0;
    QMimeData *data = PageDrag{PageDrag::Source::ListPage, {address}}.toMimeData(page ? address : index.data().toString());
    if (page)
        data->setUrls({QUrl::fromUserInput(address)});
    return data;
}

Qt::DropActions ListTilesModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

Qt::DropActions ListTilesModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool ListTilesModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                     const QModelIndex &parent) const
{
    const std::optional<PageDrag> drag = PageDrag::read(data);
    return m_opened >= 0 && !parent.isValid() && drag && drag->source == PageDrag::Source::ListPage;
}

bool ListTilesModel::dropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &)
{
    // A tile moved within the list moves by moveRows; nothing dropped is added.
    return false;
}

bool ListTilesModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                              const QModelIndex &destinationParent, int destinationChild)
{
    if (m_opened < 0 || sourceParent.isValid() || destinationParent.isValid() || count != 1
        || destinationChild == sourceRow || destinationChild == sourceRow + 1)
        return false;
    // destinationChild is the row the page goes before, counted before the move.
    const int to = destinationChild > sourceRow ? destinationChild - 1 : destinationChild;
    return m_store.movePage(m_opened, sourceRow, to);
}

void ListTilesModel::reset(int openedList)
{
    beginResetModel();
    m_opened = openedList;
    endResetModel();
}

QIcon ListTilesModel::listIcon(int list) const
{
    const int imageIndex = m_store.lists().at(list).imageIndex;
    const auto made = m_icons.constFind(imageIndex);
    if (made != m_icons.constEnd())
        return *made;
    const QImage image = m_store.listIcon(imageIndex);
    const QIcon icon = image.isNull() ? m_listPicture : QIcon(QPixmap::fromImage(image));
    m_icons.insert(imageIndex, icon);
    return icon;
}
