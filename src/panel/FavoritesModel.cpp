#include "panel/FavoritesModel.h"

#include "panel/FavoriteIcons.h"
#include "panel/store/ShortcutFile.h"
#include "ui/PageDrag.h"

#include <QMimeData>
#include <algorithm>

const QString FavoritesModel::FolderType = QStringLiteral("File Folder");
const QString FavoritesModel::ShortcutType = QStringLiteral("Internet Shortcut");

namespace {

bool isShortcut(const QString &name)
{
    return name.endsWith(ShortcutFile::Extension, Qt::CaseInsensitive) && name.size() > ShortcutFile::Extension.size();
}

} // namespace

FavoritesModel::FavoritesModel(FavoriteIcons *icons, QObject *parent)
    : QFileSystemModel(parent)
{
    setIconProvider(icons);
    setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    setReadOnly(true);
}

QVariant FavoritesModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid()) {
        if (index.column() == NameColumn && !isDir(index)) {
            const QString name = QFileSystemModel::data(index, FileNameRole).toString();
            if (isShortcut(name))
                return name.chopped(ShortcutFile::Extension.size());
        }
    }
    return QFileSystemModel::data(index, role);
}

QStringList FavoritesModel::mimeTypes() const
{
    return QFileSystemModel::mimeTypes() << PageDrag::MimeType;
}

QMimeData *FavoritesModel::mimeData(const QModelIndexList &indexes) const
{
    // One entry per selected favorite, in the order the list shows them.
    QModelIndexList names;
    for (const QModelIndex &index : indexes) {
        if (index.column() == NameColumn)
            names << index;
    }
    std::sort(names.begin(), names.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QMimeData *data = QFileSystemModel::mimeData(names);
    if (!data)
        data = new QMimeData;
    PageDrag drag;
    drag.source = PageDrag::Source::Favorite;
    for (const QModelIndex &name : std::as_const(names))
        drag.texts << filePath(name);
    drag.addTo(data);
    return data;
}

Qt::DropActions FavoritesModel::supportedDragActions() const
{
    // Dragged favorites are read where they are dropped, never moved away.
    return Qt::CopyAction;
}
