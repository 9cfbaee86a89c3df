#pragma once

#include <QStyledItemDelegate>

// Draws the mail window's message entries ("sender | subject | number") so that the
// subject stays readable in a narrow tree: when the whole entry does not fit, the
// sender is shortened first, then the rest as usual. Other entries draw as they are.
class MailTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The roles of an entry that hold its sender and its subject.
    MailTreeDelegate(int senderRole, int subjectRole, QObject *parent = nullptr);

    // The text an entry shows in option's rectangle, with option's font.
    QString shownText(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Shortens the sender of option's text to fit option's rectangle. Only painting
    // does this: the sizes of thousands of rows are asked without it.
    void shorten(QStyleOptionViewItem *option, const QModelIndex &index) const;

    int m_senderRole;
    int m_subjectRole;
};
