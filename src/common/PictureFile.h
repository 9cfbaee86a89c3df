#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// Pictures read from a path that a file names (a list's icon, the main window's picture,
// the program's own button pictures). Only a regular file no larger than a size limit
// is read, and opening it never waits: a pipe, a device, a folder or a huge file put in
// a picture's place gives no picture instead of holding the program up.
namespace PictureFile {

// Far more than any icon or backdrop picture the program shows.
constexpr qint64 DefaultSizeLimit = 32 * 1024 * 1024;

// The bytes of the file at path; nothing when it is not a regular file (links are
// followed), is larger than sizeLimit or cannot be read.
std::optional<QByteArray> bytes(const QString &path, qint64 sizeLimit = DefaultSizeLimit);

// The pictures of the file at path in file order, at most maxCount of them (an icon
// file holds several); format as QImageReader names it, or null to tell it from the
// bytes. None when bytes() gives nothing or the bytes are no picture.
QList<QImage> images(const QString &path, const char *format = nullptr, int maxCount = 1,
                     qint64 sizeLimit = DefaultSizeLimit);

// The first picture of the file at path, or a null image.
QImage image(const QString &path, const char *format = nullptr, qint64 sizeLimit = DefaultSizeLimit);

} // namespace PictureFile
