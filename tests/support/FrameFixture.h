#pragma once

#include "FixedClock.h"
#include "ScriptedPrompter.h"
#include "settings/store/Settings.h"
#include "app/KavimoProgram.h"
#include "app/TKavimo1.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The program over a temporary program folder, with a scripted prompter and a fixed
// clock, built as the program builds itself. The browser windows get a fake control
// that loads nothing, unless the test asks for the real web engine (off the record):
// only tests that load pages, read their content or run their scripts need it.
class FrameFixture
{
public:
    enum class Engine { Real, Fake };

    explicit FrameFixture(Engine engine = Engine::Fake, const QString &programFolder = QString());
    ~FrameFixture();

    // Writes Options.INI with these start pages (empty search page, so nothing outside
    // the machine is asked for) before the frame starts.
    void writeOptions(const QStringList &startPages, const QString &lastPage = QString());
    static bool writeOptionsFile(const QString &folder, const QStringList &startPages,
                                 const QString &lastPage = QString(),
                                 const SavedPlacement &placement = {10, 10, 800, 1100});
    // Copies a file or folder of the program's data (data/Help, data/TipHelp.Txt) into
    // the program folder, as the build puts it beside the program.
    bool copyData(const QString &name);
    // Creates and shows the frame, running its start-up.
    TKavimo1 &start();

    QString folder() const { return m_folder; }
    // The Favorites folder the program is given (made by the program when it starts).
    QString favoritesFolder() const { return m_home.path() + QLatin1String("/Favorites"); }
    TKavimo1 &frame() { return *m_program->frame(); }

    KavimoProgram &program() { return *m_program; }

    ScriptedPrompter prompter;
    FixedClock clock;

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_home; // never the user's own
    QString m_folder;
    std::unique_ptr<KavimoProgram> m_program;

public:
    Settings &settings;
};
