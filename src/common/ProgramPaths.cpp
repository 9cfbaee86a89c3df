#include "common/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool holdsShippedFiles(const QString &folder)
{
    return QFileInfo(folder + QLatin1String("/Bmps")).isDir() && QFileInfo(folder + QLatin1String("/Help")).isDir();
}

} // namespace

ProgramPaths::ProgramPaths(const QString &folder, const QString &favorites)
    : ProgramPaths(folder, folder, favorites)
{
}

ProgramPaths::ProgramPaths(const QString &dataFolder, const QString &shippedFolder, const QString &favorites)
    : m_folder(dataFolder)
    , m_shipped(shippedFolder)
    , m_favorites(favorites.isEmpty() ? QDir::homePath() + QLatin1String("/Favorites") : favorites)
{
}

ProgramPaths ProgramPaths::forProgram(const QString &programFolder, const QString &dataHome, const QString &favorites)
{
    // A folder with the pictures and the help beside the program file is a program folder
    // of its own (the build folder, a copied folder): the program keeps everything there.
    if (holdsShippedFiles(programFolder))
        return ProgramPaths(programFolder, favorites);
    // KAVIMO_SHARE_FROM_BIN is where the install puts the shipped files, from the
    // program's folder: "../share/kavimo".
    const QString shipped = QDir::cleanPath(programFolder + QLatin1String("/" KAVIMO_SHARE_FROM_BIN));
    if (!holdsShippedFiles(shipped))
        return ProgramPaths(programFolder, favorites);
    QString home = dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : dataHome;
    if (home.isEmpty())
        home = QDir::homePath() + QLatin1String("/.local/share");
    return ProgramPaths(QDir::cleanPath(home + QLatin1String("/kavimo")), shipped, favorites);
}
