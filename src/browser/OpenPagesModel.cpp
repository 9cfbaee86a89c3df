#include "browser/OpenPagesModel.h"

#include "browser/TChildWin1.h"
#include "ui/ShownText.h"

OpenPagesModel::OpenPagesModel(const QIcon &pageIcon, QObject *parent)
    : QAbstractListModel(parent)
    , m_pageIcon(pageIcon)
{
}

void OpenPagesModel::addWindow(TChildWin1 *window)
{
    const int row = int(m_windows.size());
    beginInsertRows({}, row, row);
    m_windows << window;
    endInsertRows();
    connect(window, &TChildWin1::pageChanged, this, [this, window] {
        const int at = rowOf(window);
        if (at >= 0)
            emit dataChanged(index(at), index(at));
    });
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
    endRemoveRows();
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

QVariant OpenPagesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    TChildWin1 *window = m_windows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return ShownText::shorten(window->pageCaption());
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
