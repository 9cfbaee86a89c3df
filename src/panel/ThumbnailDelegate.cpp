#include "panel/ThumbnailDelegate.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kMargin = 4;

} // namespace

ThumbnailDelegate::ThumbnailDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QSize ThumbnailDelegate::cellSize(const QFontMetrics &metrics) const
{
    return m_thumbnail + QSize(2 * kMargin, 3 * kMargin + metrics.height());
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every cell is alike, and the picture is not needed to know its size.
    return cellSize(option.fontMetrics);
}

void ThumbnailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    painter->save();
    painter->fillRect(cell, selected ? m_colours.selected : m_colours.background);
    painter->setPen(selected ? m_colours.selectedText : m_colours.background.darker(130));
    painter->drawRect(cell.adjusted(0, 0, -1, -1));

    const QRect pictureRect(cell.left() + kMargin - 1, cell.top() + kMargin - 1, m_thumbnail.width(),
                            m_thumbnail.height());
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!picture.isNull()) {
        const QSize size = (picture.deviceIndependentSize().toSize()).boundedTo(m_thumbnail);
        QRect target(QPoint(), size);
        target.moveCenter(pictureRect.center());
        painter->drawPixmap(target, picture);
    }

    const QRect textRect(cell.left() + kMargin, pictureRect.bottom() + kMargin, cell.width() - 2 * kMargin,
                         option.fontMetrics.height());
    painter->setPen(selected ? m_colours.selectedText : m_colours.text);
    painter->setFont(option.font);
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
    if (option.state & QStyle::State_HasFocus && selected)
        painter->drawRect(cell.adjusted(1, 1, -2, -2));
    painter->restore();
}
