#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>

class ListStore;

// The tiles of the Lists page: one tile per list, or, while a list is open, one tile per
// page of that list. Follows the store's changes; the store must outlive the model.
class ListTilesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        TagRole = Qt::UserRole + 1, // ListTileTag or PageTileTag
        ListRole,                   // the tile's list, as an index into the store
        PageRole,                   // a page tile's page in its list; -1 on a list tile
        ListNameRole,               // the list name of the tile's list
        AddressRole,                // a page tile's address; empty on a list tile
    };
    // The tags the Lists page tells lists from pages by.
    static constexpr int ListTileTag = 0;
    static constexpr int PageTileTag = 1;

    // listPicture shows on lists without an icon of their own, pagePicture on pages.
    ListTilesModel(ListStore &store, const QIcon &listPicture, const QIcon &pagePicture,
                   QObject *parent = nullptr);

    ListStore &store();

    // The list whose pages are shown, or -1 while the list tiles are shown.
    int openedList() const;
    // Shows the pages of list instead of the list tiles. A list without pages is not
    // opened: false, and nothing changes.
    bool openList(int list);
    // Returns from a list's pages to the list tiles.
    void Back();

    // The list of a tile, and the page of a page tile (-1 on a list tile); -1 for an
    // invalid index.
    int listOf(const QModelIndex &index) const;
    int pageOf(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A dragged tile carries its page's address (a list tile, an empty one).
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    // The pages of the open list are put in another order by moving their tiles within
    // the list; the lists themselves keep the order of the list file.
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;

private:
    void reset(int openedList);
    QIcon listIcon(int list) const;

    ListStore &m_store;
    QIcon m_listPicture;
    QIcon m_pagePicture;
    int m_opened = -1;
    // Icons made from the store's pictures, by image index.
    mutable QHash<int, QIcon> m_icons;
};
