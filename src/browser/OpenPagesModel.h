#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSortFilterProxyModel>

class TChildWin1;

// The open pages: one row per browser window, in the order the windows were opened.
// The tabs show every row; the Web Pages tiles and the address box list show the rows
// of windows that have a page (PageTilesModel). A row's text is the window's
// pageCaption(): in full as Qt::EditRole, shortened when long for what is drawn. Pages
// with equal titles are told apart where drawn by their address (host and path).
class OpenPagesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        WindowRole = Qt::UserRole + 1, // TChildWin1*
        HasPageRole,                   // bool: the window's first navigation completed
    };

    explicit OpenPagesModel(const QIcon &pageIcon, QObject *parent = nullptr);

    // Appends a row for window, which follows the window's page until it closes.
    void addWindow(TChildWin1 *window);
    // Takes the window's row away (nothing when it has none).
    void removeWindow(TChildWin1 *window);

    int rowOf(const TChildWin1 *window) const;
    TChildWin1 *window(int row) const;
    const QList<TChildWin1 *> &windows() const { return m_windows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Moves count rows from sourceRow to before destinationChild: the window's tab, tile
    // and address box entry move together.
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;

private:
    // What tells a window's row apart: its caption, and where its page is (host and path).
    struct Seen
    {
        QString caption;
        QString where;
        QString pair() const { return caption + QLatin1Char('\n') + where; }
    };

    static Seen seenOf(const TChildWin1 *window);
    // A window's caption or page may have become equal to others' or stopped being:
    // their rows change too.
    void pageChanged(TChildWin1 *window);
    void count(const Seen &seen, int delta);
    void rowsWithCaptionChanged(const QString &caption, const TChildWin1 *except);
    QString shownText(const TChildWin1 *window) const;

    QList<TChildWin1 *> m_windows;
    QIcon m_pageIcon;
    // Each window as last seen; how many windows have each caption, and each caption
    // at each place.
    QHash<const TChildWin1 *, Seen> m_seen;
    QHash<QString, int> m_captionCounts;
    QHash<QString, int> m_pairCounts;
};

// The rows of the open pages that have a page: the Web Pages tiles and the address box
// list. A window's TileIndex is its row here.
class PageTilesModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit PageTilesModel(OpenPagesModel *pages, QObject *parent = nullptr);

    // The row of window's tile, or -1 while it has none.
    int TileIndex(const TChildWin1 *window) const;
    // The window of a tile row, or null.
    TChildWin1 *windowOfTile(int row) const;

    // Tiles are dragged onto the button dialog and moved within their list; a dragged
    // tile carries its window.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    // Tiles move only by moveRows; a drop of data adds no tile.
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    // Moves count tiles from sourceRow to before the tile destinationChild (after the
    // last for rowCount()).
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    OpenPagesModel *m_pages;
};
