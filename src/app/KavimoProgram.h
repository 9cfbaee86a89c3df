#pragma once

#include "app/store/HistoryStore.h"
#include "ui/KavimoContext.h"
#include "browser/Workspace.h"
#include "buttons/store/ButtonStore.h"
#include "common/Clock.h"
#include "common/ProgramPaths.h"
#include "database/store/Database.h"
#include "lists/store/ListStore.h"
#include "mail/store/AccountStore.h"
#include "mail/store/MailServices.h"
#include "mail/store/SecretStore.h"
#include "panel/store/OfflineStore.h"
#include "panel/store/ThumbnailStore.h"

#include <QString>
#include <memory>

class Downloads;
class EndSignals;
class MessageBoxPrompter;
class PageSecurity;
class QWebEngineProfile;
class Settings;
class SingleInstance;
class TKavimo1;

// The composition root: builds the settings object, the stores, the prompter, the clock
// and the program's paths once, then the splash and the frame, in the order the program
// starts them. Tests and benchmarks build the program through here too, handing in
// their own prompter, clock or browser control.
class KavimoProgram
{
public:
    // What a test may put in place of the program's own parts; empty means the real one.
    struct Seams
    {
        Prompter *prompter = nullptr;
        const Clock *clock = nullptr;
        Workspace::ControlFactory controlFactory;
        // Keep the engine's data (cookies, cache) in memory only.
        bool offTheRecord = false;
        // The user's Favorites folder; empty for ~/Favorites.
        QString favoritesFolder;
        // How mail connections are made (a test's own certificate authority).
        MailNetOptions mail;
    };

    // Chooses how pages are drawn and how the engine spreads them over processes; call
    // before the application object exists.
    static void prepareEngine();

    // A program folder that holds the user's files and the shipped ones.
    explicit KavimoProgram(const QString &programFolder);
    KavimoProgram(const QString &programFolder, Seams seams);
    explicit KavimoProgram(const ProgramPaths &paths);
    KavimoProgram(const ProgramPaths &paths, Seams seams);
    ~KavimoProgram();

    // Shows the splash, creates the frame and shows it (which runs its start-up), then
    // opens addresses. False, with nothing shown or written, when another Kavimo already
    // runs on the data folder: that one is handed addresses and asked to come forward,
    // or the user is told it runs.
    bool start(const QStringList &addresses = QStringList());

    TKavimo1 *frame() const { return m_frame.get(); }
    Settings &settings() { return *m_settings; }
    KavimoContext &context() { return m_context; }

private:
    Workspace::ControlFactory engineControls();
    // Opens addresses handed over by a later start; kept until the frame is up.
    void openHanded(const QStringList &addresses);

    Seams m_seams;
    ProgramPaths m_paths;
    std::unique_ptr<Settings> m_settings;
    Clock m_systemClock;
    std::unique_ptr<MessageBoxPrompter> m_messageBoxes;
    HistoryStore m_history;
    ListStore m_lists;
    OfflineStore m_offline;
    Database m_database;
    ThumbnailStore m_thumbnails;
    ButtonStore m_buttons;
    AccountStore m_accounts;
    SecretStore m_secrets;
    MailServices m_mail;
    KavimoContext m_context;
    std::unique_ptr<SingleInstance> m_instance;
    QStringList m_handed;
    QWebEngineProfile *m_profile = nullptr;
    PageSecurity *m_pageSecurity = nullptr;
    Downloads *m_downloads = nullptr;
    std::unique_ptr<TKavimo1> m_frame;
    std::unique_ptr<EndSignals> m_endSignals;
};
