#pragma once

#include <QString>

// Where the program keeps its files and where it reads the files it ships with (Bmps,
// Help, the tip files); every path is the folder followed by "/" and the file's name.
// A program folder that holds Bmps/ and Help/ beside the program file keeps everything
// there, so that the folder is the whole program with its user's files, moved or copied
// as one. A program installed as <prefix>/bin/kavimo with
// <prefix>/share/kavimo keeps the user's files in the user's data folder and only reads
// the install, which belongs to the system and outlives no user's files.
class ProgramPaths
{
public:
    // One folder for the user's files and the shipped ones. favorites: the user's
    // Favorites folder; ~/Favorites when empty.
    explicit ProgramPaths(const QString &folder, const QString &favorites = QString());
    ProgramPaths(const QString &dataFolder, const QString &shippedFolder, const QString &favorites);

    // The paths of a program whose file lies in programFolder, decided by the layout
    // around it. dataHome: the user's data folder; empty for the system's choice
    // ($XDG_DATA_HOME, normally ~/.local/share).
    static ProgramPaths forProgram(const QString &programFolder, const QString &dataHome = QString(),
                                   const QString &favorites = QString());

    // The data folder, where the program writes, without a trailing separator.
    QString folder() const { return m_folder; }
    // The path of name ("Options.INI", "WebPages") in the data folder.
    QString file(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    // The folder of the shipped files; the data folder in a program folder of its own.
    QString shippedFolder() const { return m_shipped; }
    // The path of a shipped file ("Bmps/Stop.Bmp", "Help/Welcome.htm", "TipHelp.Txt").
    QString shipped(const QString &name) const { return m_shipped + QLatin1Char('/') + name; }
    // True for an installed program, whose data folder is not its program folder.
    bool installed() const { return m_folder != m_shipped; }
    // The user's Favorites folder.
    QString favorites() const { return m_favorites; }

private:
    QString m_folder;
    QString m_shipped;
    QString m_favorites;
};
