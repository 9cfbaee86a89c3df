/*
 * Builds the whole program over a temporary or given program folder, with the fixture's prompter,
 * fixed clock and Favorites folder, and with a fake browser control unless the real engine is
 * asked for. The constructor copies the program's pictures in. writeOptions, writeOptionsFile and
 * copyData lay down further files, and they have to run before start(), which runs the program's
 * start-up and returns its frame.
 */
#include "FrameFixture.h"

#include "FakeBrowserControl.h"
#include "common/LineFile.h"
#include "help/HelpScheme.h"

#include <QDir>
#include <QDirIterator>

namespace {

// Made known before the application object exists, as the program does at its start.
const bool HelpSchemeRegistered = [] {
    // The lambda runs once, while the bool is initialised, so the registration happens as a side
    // effect of that initialisation.
    HelpScheme::registerScheme();
    return true;
}();

KavimoProgram::Seams seamsFor(FrameFixture::Engine engine, Prompter &prompter, const Clock &clock,
                              const QString &favorites)
{
    KavimoProgram::Seams seams;
    seams.favoritesFolder = favorites;
    seams.prompter = &prompter;
    seams.clock = &clock;
    seams.offTheRecord = true; // tests leave nothing behind
    // With the real engine, controlFactory stays unset and the program makes its own controls.
    if (engine == FrameFixture::Engine::Fake)
        seams.controlFactory = [] { return new FakeBrowserControl; };
    return seams;
}

} // namespace

// m_program is built from m_folder, so m_dir, m_home and m_folder must come before it in the
// class, and they do.
FrameFixture::FrameFixture(Engine engine, const QString &programFolder)
    : m_folder(programFolder.isEmpty() ? m_dir.path() : programFolder)
    , m_program(std::make_unique<KavimoProgram>(m_folder, seamsFor(engine, prompter, clock, favoritesFolder())))
    , settings(m_program->settings())
{
    // The program's pictures, as the build folder has them.
    QDir().mkpath(m_folder + QLatin1String("/Bmps"));
    const QDir bmps(QStringLiteral(KAVIMO_DATA "/Bmps"));
    for (const QString &name : bmps.entryList(QDir::Files))
        QFile::copy(bmps.filePath(name), m_folder + QLatin1String("/Bmps/") + name);
}

FrameFixture::~FrameFixture() = default;

void FrameFixture::writeOptions(const QStringList &startPages, const QString &lastPage)
{
    writeOptionsFile(m_folder, startPages, lastPage);
}

bool FrameFixture::writeOptionsFile(const QString &folder, const QStringList &startPages,
                                    const QString &lastPage, const SavedPlacement &placement)
{
    Settings options;
    options.SetDefaultColors();
    options.SetDefaultOptions();
    // A list with fewer than four pages leaves the rest empty, since value() gives an empty string
    // past the end.
    options.StartPage1 = startPages.value(0);
    options.StartPage2 = startPages.value(1);
    options.StartPage3 = startPages.value(2);
    options.StartPage4 = startPages.value(3);
    options.LastPage = lastPage;
    options.SearchPage.clear();
    return options.SaveOptions(folder + QLatin1String("/Options.INI"), placement);
}

bool FrameFixture::copyData(const QString &name)
{
    const QString source = QStringLiteral(KAVIMO_DATA "/") + name;
    const QString target = m_folder + QLatin1Char('/') + name;
    // A single file is copied straight across. Anything else is walked as a folder: each subfolder
    // and each file's parent is made before the file is copied, and the first failure stops the
    // copy. QFile::copy does not overwrite, so a target that already exists also counts as a
    // failure.
    if (QFileInfo(source).isFile())
        return QFile::copy(source, target);
    QDirIterator it(source, QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString to = target + QLatin1Char('/') + QDir(source).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir() ? !QDir().mkpath(to) : !(QDir().mkpath(QFileInfo(to).path()) && QFile::copy(it.filePath(), to)))
            return false;
    }
    return true;
}

TKavimo1 &FrameFixture::start()
{
    m_program->start();
    return frame();
}
