#include "ui/ButtonPicture.h"

#include <QAbstractButton>
#include <QPixmap>

void ButtonPicture::set(QAbstractButton *button, const QString &path)
{
    const QPixmap picture(path);
    if (!picture.isNull())
        button->setIcon(QIcon(picture));
}
