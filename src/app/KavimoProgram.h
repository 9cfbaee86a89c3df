#pragma once

#include "app/Globals.h"
#include "common/Clock.h"
#include "app/MessageBoxPrompter.h"

#include <QString>
#include <memory>

class QWebEngineProfile;
class TKavimo1;
class TLoadForm1;

// The composition root: the settings object, the web engine profile, the splash and the
// frame, created in the order the program starts them.
class KavimoProgram
{
public:
    // Chooses how pages are drawn and how the engine spreads them over processes; call
    // before the application object exists.
    static void prepareEngine();

    explicit KavimoProgram(const QString &programFolder);
    ~KavimoProgram();

    // Shows the splash, creates the frame and shows it (which runs its start-up).
    void start();

    TKavimo1 *frame() const { return m_frame.get(); }
    TGlobals &globals() { return m_globals; }

private:
    QString m_programFolder;
    TGlobals m_globals;
    Clock m_clock;
    MessageBoxPrompter m_prompter;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<TKavimo1> m_frame;
};
