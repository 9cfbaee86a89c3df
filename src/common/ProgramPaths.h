#pragma once

#include <QDir>
#include <QString>

// Where the program keeps its files: everything lives beside the program file, named
// by the folder followed by "/" and the file's name.
class ProgramPaths
{
public:
    // favorites: the user's Favorites folder; ~/Favorites when empty.
    explicit ProgramPaths(const QString &folder, const QString &favorites = QString())
        : m_folder(folder)
        , m_favorites(favorites.isEmpty() ? QDir::homePath() + QLatin1String("/Favorites") : favorites)
    {
    }

    // The program folder, without a trailing separator.
    QString folder() const { return m_folder; }
    // The path of name ("Options.INI", "Bmps/Stop.Bmp") in the program folder.
    QString file(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    // The user's Favorites folder.
    QString favorites() const { return m_favorites; }

private:
    QString m_folder;
    QString m_favorites;
};
