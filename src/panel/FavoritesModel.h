#pragma once

#include <QFileSystemModel>

class FavoriteIcons;

// The Favorites folder as its list shows it: folders report the type "File Folder" and
// Internet shortcuts "Internet Shortcut", shortcuts are named without their extension,
// and dragged favorites carry their full paths.
class FavoritesModel : public QFileSystemModel
{
    Q_OBJECT

public:
    enum Column { NameColumn = 0, SizeColumn, TypeColumn, DateColumn };

    static const QString FolderType;
    static const QString ShortcutType;

    // icons must outlive the model.
    explicit FavoritesModel(FavoriteIcons *icons, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
};
