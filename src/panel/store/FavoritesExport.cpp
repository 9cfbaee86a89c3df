#include "panel/store/FavoritesExport.h"

#include "panel/store/ShortcutFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

Bookmark FavoritesExport::read(const QString &path)
{
    const QFileInfo info(path);
    Bookmark folder;
    folder.kind = Bookmark::Kind::Folder;
    folder.title = info.fileName();
    folder.added = folder.modified = info.lastModified().toSecsSinceEpoch();

    QFileInfoList entries = QDir(path).entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                                     QDir::NoSort);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        if (a.isDir() != b.isDir())
            return a.isDir();
        const int order = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.fileName() < b.fileName();
    });
    for (const QFileInfo &entry : std::as_const(entries)) {
        if (entry.isDir()) {
            if (!entry.isSymLink())
                folder.children.append(read(entry.filePath()));
            continue;
        }
        QString address;
        if (!ShortcutFile::ReadShortcutURL(entry.filePath(), address))
            continue;
        Bookmark link;
        link.title = entry.completeBaseName();
        link.address = address;
        link.added = link.modified = entry.lastModified().toSecsSinceEpoch();
        folder.children.append(std::move(link));
    }
    return folder;
}
