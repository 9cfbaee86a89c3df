#include "panel/FavoriteIcons.h"

#include "panel/FavoritesModel.h"
#include "panel/store/ShortcutFile.h"

FavoriteIcons::FavoriteIcons()
    : m_folder(QFileIconProvider::icon(Folder))
    , m_file(QFileIconProvider::icon(File))
{
}

QIcon FavoriteIcons::icon(const QFileInfo &info) const
{
    return info.isDir() ? m_folder : m_file;
}

QString FavoriteIcons::type(const QFileInfo &info) const
{
    if (info.isDir())
        return FavoritesModel::FolderType;
    if (info.suffix().compare(ShortcutFile::Extension.mid(1), Qt::CaseInsensitive) == 0)
        return FavoritesModel::ShortcutType;
    return info.suffix().isEmpty() ? QStringLiteral("File") : info.suffix().toUpper() + QStringLiteral(" File");
}
