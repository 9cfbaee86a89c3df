#include "ui/PageLabel.h"

#include <QLabel>

QLabel *PageLabel::make(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setFixedHeight(qMax(25, 2 * label->fontMetrics().lineSpacing() + 2));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
