#pragma once

class QAbstractButton;
class QString;

namespace ButtonPicture {
// Shows the picture file at path on button. A missing or unreadable picture leaves the
// button as it was: the button works without it.
void set(QAbstractButton *button, const QString &path);
}
