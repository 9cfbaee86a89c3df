#include "browser/OpenPagesModel.h"

#include "browser/BrowserControl.h"
#include "browser/TChildWin1.h"
#include "ui/PageDrag.h"

#include <QColor>
#include <QMimeData>
#include "ui/ShownText.h"

OpenPagesModel::OpenPagesModel(const QIcon &pageIcon, QObject *parent)
    : QAbstractListModel(parent)
    , m_pageIcon(pageIcon)
{
}

void OpenPagesModel::addWindow(TChildWin1 *window)
{
    const int row = int(m_windows.size());
    const Seen seen = seenOf(window);
    beginInsertRows({}, row, row);
    m_windows << window;
    m_seen.insert(window, seen);
    count(seen, 1);
    endInsertRows();
    rowsWithCaptionChanged(seen.caption, window);
    connect(window, &TChildWin1::pageChanged, this, [this, window] { pageChanged(window); });
    connect(window->control(), &BrowserControl::restChanged, this, [this, window] { pageChanged(window); });
    // A closing window leaves at once; one destroyed without closing leaves then.
    connect(window, &TChildWin1::closing, this, [this, window] { removeWindow(window); });
    connect(window, &QObject::destroyed, this, [this, window] { removeWindow(window); });
}

void OpenPagesModel::removeWindow(TChildWin1 *window)
{
    const int row = rowOf(window);
    if (row < 0)
        return;
    disconnect(window, nullptr, this, nullptr);
    beginRemoveRows({}, row, row);
    m_windows.removeAt(row);
    const Seen seen = m_seen.take(window);
    count(seen, -1);
    endRemoveRows();
    rowsWithCaptionChanged(seen.caption, nullptr);
}

OpenPagesModel::Seen OpenPagesModel::seenOf(const TChildWin1 *window)
{
    if (!window->hasPage())
        return {window->pageCaption(), QString()};
    const QUrl address(window->control()->locationURL());
    QString where = address.host() + address.path();
    if (where.endsWith(QLatin1Char('/')))
        where.chop(1);
    return {window->pageCaption(), where.isEmpty() ? address.toString() : where};
}

void OpenPagesModel::pageChanged(TChildWin1 *window)
{
    const int at = rowOf(window);
    if (at < 0)
        return;
    const Seen before = m_seen.value(window);
    const Seen now = seenOf(window);
    const bool moved = before.pair() != now.pair();
    if (moved) {
        m_seen.insert(window, now);
        count(before, -1);
        count(now, 1);
    }
    emit dataChanged(index(at), index(at));
    if (moved) {
        rowsWithCaptionChanged(before.caption, window);
        if (now.caption != before.caption)
            rowsWithCaptionChanged(now.caption, window);
    }
}

void OpenPagesModel::count(const Seen &seen, int delta)
{
    for (auto [counts, key] : {std::pair{&m_captionCounts, seen.caption}, std::pair{&m_pairCounts, seen.pair()}}) {
        const int n = counts->value(key) + delta;
        if (n > 0)
            counts->insert(key, n);
        else
            counts->remove(key);
    }
}

void OpenPagesModel::rowsWithCaptionChanged(const QString &caption, const TChildWin1 *except)
{
    // A caption no other window has touches no other row.
    if (m_captionCounts.value(caption) == 0)
        return;
    for (int row = 0; row < m_windows.size(); ++row) {
        if (m_windows.at(row) != except && m_seen.value(m_windows.at(row)).caption == caption)
            emit dataChanged(index(row), index(row));
    }
}

QString OpenPagesModel::shownText(const TChildWin1 *window) const
{
    const QString text = ShownText::shorten(window->pageCaption());
    const Seen seen = m_seen.value(window);
    // Told apart only from pages with the title elsewhere: the same page open twice
    // reads the same in both.
    if (!window->hasPage() || m_captionCounts.value(seen.caption) <= m_pairCounts.value(seen.pair()))
        return text;
    return text + QStringLiteral(" \u2014 ") + ShownText::shorten(seen.where);
}

int OpenPagesModel::rowOf(const TChildWin1 *window) const
{
    return int(m_windows.indexOf(window));
}

TChildWin1 *OpenPagesModel::window(int row) const
{
    return row >= 0 && row < m_windows.size() ? m_windows.at(row) : nullptr;
}

int OpenPagesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_windows.size());
}

namespace {

bool isDiscarded(const TChildWin1 *window)
{
    return window->control()->rest() == BrowserControl::Rest::Discarded;
}

} // namespace

QVariant OpenPagesModel::data(const QModelIndex &index, int role) const
{
    // A combo box asks for the icon of its current row even while it has none.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    TChildWin1 *window = m_windows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return shownText(window);
    case Qt::ToolTipRole: // a discarded page loads again when its window is shown
        return isDiscarded(window) ? tr("%1 (asleep)").arg(shownText(window)) : shownText(window);
    case Qt::ForegroundRole:
        return isDiscarded(window) ? QVariant(QColor(Qt::gray)) : QVariant();
    case Qt::EditRole: // an editable combo box's item text: compared, so in full
        return window->pageCaption();
    case Qt::DecorationRole:
        return m_pageIcon;
    case WindowRole:
        return QVariant::fromValue(window);
    case HasPageRole:
        return window->hasPage();
    default:
        return {};
    }
}

bool OpenPagesModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                              const QModelIndex &destinationParent, int destinationChild)
{
    const int rows = int(m_windows.size());
    if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0
        || sourceRow + count > rows || destinationChild < 0 || destinationChild > rows
        || (destinationChild >= sourceRow && destinationChild <= sourceRow + count))
        return false;
    beginMoveRows({}, sourceRow, sourceRow + count - 1, {}, destinationChild);
    const QList<TChildWin1 *> moving = m_windows.mid(sourceRow, count);
    m_windows.remove(sourceRow, count);
    const int to = destinationChild > sourceRow ? destinationChild - count : destinationChild;
    for (int i = 0; i < count; ++i)
        m_windows.insert(to + i, moving.at(i));
    endMoveRows();
    return true;
}

PageTilesModel::PageTilesModel(OpenPagesModel *pages, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_pages(pages)
{
    setSourceModel(pages);
    setDynamicSortFilter(true);
}

int PageTilesModel::TileIndex(const TChildWin1 *window) const
{
    return mapFromSource(m_pages->index(m_pages->rowOf(window))).row();
}

TChildWin1 *PageTilesModel::windowOfTile(int row) const
{
    return m_pages->window(mapToSource(index(row, 0)).row());
}

bool PageTilesModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const TChildWin1 *window = m_pages->window(sourceRow);
    return window && window->hasPage();
}

Qt::ItemFlags PageTilesModel::flags(const QModelIndex &index) const
{
    // Dropped between tiles, never onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QSortFilterProxyModel::flags(index) | Qt::ItemIsDragEnabled;
}

QStringList PageTilesModel::mimeTypes() const
{
    return {PageDrag::MimeType};
}

QMimeData *PageTilesModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    TChildWin1 *window = windowOfTile(indexes.first().row());
    if (!window)
        return nullptr;
    return PageDrag{PageDrag::Source::WebPageTile, {window->pageCaption()}, PageDrag::windowKey(window)}
        .toMimeData(window->control()->locationURL());
}

Qt::DropActions PageTilesModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions PageTilesModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool PageTilesModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    const std::optional<PageDrag> drag = PageDrag::read(data);
    return drag && drag->source == PageDrag::Source::WebPageTile && drag->window != 0;
}

bool PageTilesModel::dropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &)
{
    return false;
}

bool PageTilesModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                              const QModelIndex &destinationParent, int destinationChild)
{
    const int tiles = rowCount();
    if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0
        || sourceRow + count > tiles || destinationChild < 0 || destinationChild > tiles)
        return false;
    // The tiles are a run of the open pages with the windows without a page left out:
    // they move in the pages, before the page of the destination tile (or after the page
    // of the last tile).
    const int first = mapToSource(index(sourceRow, 0)).row();
    const int last = mapToSource(index(sourceRow + count - 1, 0)).row();
    const int before = destinationChild < tiles ? mapToSource(index(destinationChild, 0)).row()
                                                : mapToSource(index(tiles - 1, 0)).row() + 1;
    if (last - first + 1 != count)
        return false; // tiles with windows without a page between them do not move as one
    return m_pages->moveRows({}, first, count, {}, before);
}
