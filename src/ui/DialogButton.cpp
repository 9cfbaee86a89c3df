#include "ui/DialogButton.h"

#include <QPushButton>

QPushButton *DialogButton::make(const char *name, const char *caption, const char *hint)
{
    auto *button = new QPushButton(QLatin1String(caption));
    button->setObjectName(QLatin1String(name));
    if (hint)
        button->setToolTip(QLatin1String(hint));
    button->setAutoDefault(false);
    return button;
}
