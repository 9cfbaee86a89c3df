#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bookmarks files of tests/fixtures/bookmarks, in the shapes browsers export.
namespace BookmarkFixtures {

inline QString path(const QString &name)
{
    return QStringLiteral(KAVIMO_FIXTURES "/bookmarks/") + name;
}

// nested.html as a download broken off inside the address of a link in its third
// folder: what comes before is whole.
inline QByteArray cutOff()
{
    QFile file(path(QStringLiteral("nested.html")));
    const QByteArray whole = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return whole.left(whole.indexOf("<DT><A HREF=\"https://status.example/\"") + 20);
}

} // namespace BookmarkFixtures
