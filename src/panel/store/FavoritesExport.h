#pragma once

#include "panel/store/BookmarkFile.h"

#include <QString>

// Favorites as bookmarks: a folder of the Favorites tree read into a bookmark folder,
// the time each file and folder was last changed kept as the time it was added and
// changed, so that importing the file again gives the same tree.
class FavoritesExport
{
public:
    // The folder at path with its folders (first) and favorites, each by name in any
    // letter case. Files that are not Internet shortcuts are left out, and so are links
    // to folders, which could lead back into the tree.
    static Bookmark read(const QString &path);
};
