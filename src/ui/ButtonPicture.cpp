#include "ui/ButtonPicture.h"

#include "common/PictureFile.h"

#include <QAbstractButton>
#include <QPixmap>

QIcon ButtonPicture::icon(const QString &path)
{
    // Not QIcon(path): that reads the file later, on the first paint, unchecked.
    const QImage picture = PictureFile::image(path);
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

void ButtonPicture::set(QAbstractButton *button, const QString &path)
{
    const QIcon picture = icon(path);
    if (!picture.isNull())
        button->setIcon(picture);
}
