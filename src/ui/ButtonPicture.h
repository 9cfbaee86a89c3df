#pragma once

#include <QIcon>

class QAbstractButton;
class QString;

namespace ButtonPicture {
// The picture file at path as an icon, read at once (with PictureFile's care): a null
// icon when it is missing or no picture.
QIcon icon(const QString &path);
// Shows the picture file at path on button. A missing or unreadable picture leaves the
// button as it was: the button works without it.
void set(QAbstractButton *button, const QString &path);
}
