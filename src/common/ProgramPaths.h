#pragma once

#include <QString>

// Where the program keeps its files: everything lives beside the program file, named
// by the folder followed by "/" and the file's name.
class ProgramPaths
{
public:
    explicit ProgramPaths(const QString &folder) : m_folder(folder) {}

    // The program folder, without a trailing separator.
    QString folder() const { return m_folder; }
    // The path of name ("Options.INI", "Bmps/Stop.Bmp") in the program folder.
    QString file(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

private:
    QString m_folder;
};
