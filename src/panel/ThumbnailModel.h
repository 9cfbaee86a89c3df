#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <QSize>

class ThumbnailStore;

// Shows the thumbnail store as a list: a row per picture record, in "ID" order. A
// row's picture is decoded at thumbnail size when a view first asks for it, and only
// the most recently shown pictures are held, so the memory a page of thumbnails takes
// stays bounded however many records there are.
class ThumbnailModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        AddressRole = Qt::UserRole + 1, // "PictPathName", the page address
        IdRole,                         // "ID"
        TitleRole,                      // "PictDesc", the page title
    };

    explicit ThumbnailModel(ThumbnailStore &store, QObject *parent = nullptr);

    ThumbnailStore &store() const { return m_store; }

    // The size pictures are fitted into, in device-independent pixels, and the device
    // pixel ratio they are decoded for; forgets the pictures decoded so far.
    void setThumbnailSize(const QSize &size, qreal devicePixelRatio);
    QSize thumbnailSize() const { return m_size; }
    // How many bytes of decoded pictures are held at most.
    void setCacheLimit(qint64 bytes);
    // How many decoded pictures are held now.
    int decodedCount() const { return int(m_decoded.count()); }

    // The row's record ID, or 0 for an invalid index.
    qint64 idOf(const QModelIndex &index) const;
    QModelIndex indexOfId(qint64 id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QPixmap thumbnail(qint64 id) const;

    ThumbnailStore &m_store;
    QSize m_size{125, 125};
    qreal m_devicePixelRatio = 1.0;
    mutable QCache<qint64, QPixmap> m_decoded;
};
