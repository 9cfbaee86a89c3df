#include "mail/MailTreeDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

MailTreeDelegate::MailTreeDelegate(int senderRole, int subjectRole, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_senderRole(senderRole)
    , m_subjectRole(subjectRole)
{
}

QString MailTreeDelegate::shownText(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    shorten(&item, index);
    return item.text;
}

void MailTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    shorten(&item, index);
    const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
}

void MailTreeDelegate::shorten(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    const QVariant sender = index.data(m_senderRole);
    if (!sender.isValid() || option->rect.width() <= 0)
        return;
    const QFontMetrics metrics(option->font);
    // The room the text has: the row less the picture and the style's margins.
    const QStyle *style = option->widget ? option->widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
    int room = option->rect.width() - 2 * margin;
    if (option->features & QStyleOptionViewItem::HasDecoration)
        room -= option->decorationSize.width() + 2 * margin;
    if (metrics.horizontalAdvance(option->text) <= room)
        return;
    const QString senderText = sender.toString();
    const QString rest = option->text.mid(senderText.size());
    if (!option->text.startsWith(senderText) || index.data(m_subjectRole).toString().isEmpty())
        return;
    // The sender keeps a few letters, so that the entry still says whose it is.
    const int senderRoom = qMax(room - metrics.horizontalAdvance(rest), metrics.averageCharWidth() * 8);
    option->text = metrics.elidedText(senderText, Qt::ElideRight, senderRoom) + rest;
}
