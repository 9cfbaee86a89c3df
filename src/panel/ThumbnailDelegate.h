#pragma once

#include <QColor>
#include <QSize>
#include <QStyledItemDelegate>

// Draws a thumbnail: its picture fitted into the thumbnail size over a cell in the
// thumbnail colour, its name below; the selected one in the selection colours.
class ThumbnailDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Colours
    {
        QColor background;
        QColor text;
        QColor selected;
        QColor selectedText;
    };

    explicit ThumbnailDelegate(QObject *parent = nullptr);

    void setThumbnailSize(const QSize &size) { m_thumbnail = size; }
    void setColours(const Colours &colours) { m_colours = colours; }
    const Colours &colours() const { return m_colours; }
    // The size of a cell: the picture, a line for its name and a margin around them.
    QSize cellSize(const QFontMetrics &metrics) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QSize m_thumbnail{125, 125};
    Colours m_colours;
};
