#include "panel/ThumbnailModel.h"

#include "panel/store/ThumbnailStore.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Room for a few screens of pictures at the usual size (about 190 of 125 x 125).
constexpr qint64 kDefaultCacheBytes = 12 * 1024 * 1024;

} // namespace

ThumbnailModel::ThumbnailModel(ThumbnailStore &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    m_decoded.setMaxCost(kDefaultCacheBytes);
    connect(&store, &ThumbnailStore::aboutToReload, this, [this] { beginResetModel(); });
    connect(&store, &ThumbnailStore::reloaded, this, [this] { endResetModel(); });
    connect(&store, &ThumbnailStore::aboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(&store, &ThumbnailStore::inserted, this, [this] { endInsertRows(); });
    connect(&store, &ThumbnailStore::aboutToBeRemoved, this, [this](int row) {
        m_decoded.remove(m_store.records().at(row).ID);
        beginRemoveRows({}, row, row);
    });
    connect(&store, &ThumbnailStore::removed, this, [this] { endRemoveRows(); });
}

void ThumbnailModel::setThumbnailSize(const QSize &size, qreal devicePixelRatio)
{
    if (size == m_size && qFuzzyCompare(devicePixelRatio, m_devicePixelRatio))
        return;
    m_size = size;
    m_devicePixelRatio = devicePixelRatio;
    m_decoded.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

void ThumbnailModel::setCacheLimit(qint64 bytes)
{
    m_decoded.setMaxCost(bytes);
}

qint64 ThumbnailModel::idOf(const QModelIndex &index) const
{
    const bool mine = index.isValid() && index.model() == this && index.row() < rowCount();
    return mine ? m_store.records().at(index.row()).ID : 0;
}

QModelIndex ThumbnailModel::indexOfId(qint64 id) const
{
    const int row = m_store.rowOf(id);
    return row < 0 ? QModelIndex() : index(row);
}

int ThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_store.records().size());
}

QVariant ThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!idOf(index))
        return {};
    const ThumbnailRecord &record = m_store.records().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return record.PictureName;
    case Qt::ToolTipRole:
        return record.PictDesc + QLatin1Char('\n') + record.PictPathName;
    case Qt::DecorationRole: {
        const QPixmap pixmap = thumbnail(record.ID);
        return pixmap.isNull() ? QVariant() : QVariant(pixmap);
    }
    case AddressRole:
        return record.PictPathName;
    case IdRole:
        return record.ID;
    case TitleRole:
        return record.PictDesc;
    default:
        return {};
    }
}

QPixmap ThumbnailModel::thumbnail(qint64 id) const
{
    if (const QPixmap *held = m_decoded.object(id))
        return *held;
    QByteArray jpeg = m_store.picture(id);
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (!full.isValid())
        return {};
    // Decoded straight at the size it is shown: the JPEG decoder then reads only a
    // fraction of the picture, and no full-size copy is ever made.
    const QSize shown = full.scaled((QSizeF(m_size) * m_devicePixelRatio).toSize(), Qt::KeepAspectRatio)
                            .boundedTo(full)
                            .expandedTo(QSize(1, 1));
    reader.setScaledSize(shown);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(m_devicePixelRatio);
    auto *pixmap = new QPixmap(QPixmap::fromImage(std::move(image)));
    const QPixmap result = *pixmap;
    const qint64 cost = qint64(pixmap->width()) * pixmap->height() * qMax(1, pixmap->depth() / 8);
    m_decoded.insert(id, pixmap, cost);
    return result;
}
