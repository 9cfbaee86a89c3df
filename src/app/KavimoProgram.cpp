#include "app/KavimoProgram.h"

#include "app/EndSignals.h"
#include "app/MessageBoxPrompter.h"
#include "app/SingleInstance.h"
#include "app/TKavimo1.h"
#include "app/TLoadForm1.h"
#include "browser/Downloads.h"
#include "browser/PageSecurity.h"
#include "browser/WebEngineControl.h"
#include "mail/MailCommands.h"
#include "mail/MailView.h"
#include "panel/ThumbnailsPage.h"
#include "help/HelpScheme.h"
#include "help/TAbout1.h"
#include "settings/TQuikTips1.h"
#include "settings/TSetConf1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QWebEngineProfile>

#include <malloc.h>
#include <utility>

void KavimoProgram::prepareEngine()
{
    HelpScheme::registerScheme();
    MailView::registerSchemes();

    // Windows on one site share one page process: many windows of one site are this
    // program's everyday use, and a process per window costs memory for nothing.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--process-per-site"))
        flags += " --process-per-site";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());

    // Without a graphics processor OpenGL would only be emulated on the processor, at a
    // cost in memory and start-up time; pages are then drawn in software directly.
    const bool gpu = !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
    if (gpu) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    } else {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // On X11 the OpenGL integration alone loads the software emulation.
        if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
            qputenv("QT_XCB_GL_INTEGRATION", "none");
    }

    // Each window's page pictures are large buffers made and freed as pages are drawn.
    // Kept in mappings of their own they go back to the system when freed; the C
    // library would otherwise move them into the heap after the first large buffer it
    // freed, where they stay as holes that grow the program with every window.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

KavimoProgram::KavimoProgram(const QString &programFolder)
    : KavimoProgram(programFolder, Seams())
{
}

KavimoProgram::KavimoProgram(const QString &programFolder, Seams seams)
    : KavimoProgram(ProgramPaths(programFolder, seams.favoritesFolder), seams)
{
}

KavimoProgram::KavimoProgram(const ProgramPaths &paths)
    : KavimoProgram(paths, Seams())
{
}

KavimoProgram::KavimoProgram(const ProgramPaths &paths, Seams seams)
    : m_seams(std::move(seams))
    , m_paths(paths)
    , m_messageBoxes(m_seams.prompter ? nullptr : std::make_unique<MessageBoxPrompter>())
    , m_lists(m_paths.folder())
    , m_offline(m_paths.file(QStringLiteral("WebPages")))
    , m_database(m_paths.folder())
    , m_thumbnails(m_database)
    , m_buttons(m_paths.folder())
    , m_accounts(
          [this] {
              m_database.open();
              return m_database.connection();
          },
          m_seams.clock ? *m_seams.clock : m_systemClock)
    , m_mail(m_accounts, m_secrets, m_seams.mail)
    , m_context{m_settings,
                m_seams.prompter ? *m_seams.prompter : *m_messageBoxes,
                m_seams.clock ? *m_seams.clock : m_systemClock,
                m_paths,
                m_history,
                m_lists,
                m_offline,
                m_database,
                m_thumbnails,
                m_buttons,
                m_mail}
{
    m_settings.ProgramFolder = m_paths.folder();
    m_settings.ShippedFolder = m_paths.shippedFolder();
    // The stores say when they changed; the settings object keeps that for shutdown.
    // Told once, when the event loop runs: not behind the splash, not in the middle of
    // what found it.
    QObject::connect(&m_database, &Database::problemFound, &m_database,
                     [this](const QString &text) { m_context.prompter.error(text); }, Qt::QueuedConnection);
}

KavimoProgram::~KavimoProgram()
{
    m_endSignals.reset();
    m_frame.reset();
    delete m_downloads;
    delete m_profile;
    delete m_pageSecurity;
}

Workspace::ControlFactory KavimoProgram::engineControls()
{
    // The engine's own data (cookies, cache) lives beside the program like the rest; in
    // a folder that cannot be written it is kept in memory for the session.
    if (!m_seams.offTheRecord && QFileInfo(m_paths.folder()).isWritable()) {
        m_profile = new QWebEngineProfile(QStringLiteral("Kavimo"));
        m_profile->setPersistentStoragePath(m_paths.file(QStringLiteral("Engine")));
        m_profile->setCachePath(m_paths.file(QStringLiteral("Engine/Cache")));
    } else {
        m_profile = new QWebEngineProfile;
    }
    m_pageSecurity = new PageSecurity;
    m_pageSecurity->protect(m_profile);
    m_downloads = new Downloads(m_profile, m_context.prompter, Downloads::userDownloadFolder());
    return [profile = m_profile] { return new WebEngineControl(profile); };
}

bool KavimoProgram::start(const QStringList &addresses)
{
    // Made before the lock, which is named after the folder's real path; a later start
    // finds it there and writes nothing.
    QDir().mkpath(m_paths.folder());
    m_instance = std::make_unique<SingleInstance>(m_paths.folder());
    bool reached = false;
    if (!m_instance->acquire(addresses, &reached)) {
        if (!reached)
            m_context.prompter.information(QStringLiteral("Kavimo is already running from %1.")
                                               .arg(QDir::toNativeSeparators(m_paths.folder())));
        m_instance.reset();
        return false;
    }
    QObject::connect(m_instance.get(), &SingleInstance::openRequested, m_instance.get(),
                     [this](const QStringList &handed) { openHanded(handed); });

    auto *splash = new TLoadForm1;
    splash->show();
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    Workspace::ControlFactory controls = m_seams.controlFactory ? m_seams.controlFactory : engineControls();
    m_frame = std::make_unique<TKavimo1>(m_context, std::move(controls));
    // The long-lived dialogs: each binds the commands that show it and lives as long as
    // the frame.
    new TSetConf1(*m_frame, m_context, *m_frame->workspace(), m_frame.get());
    new TAbout1(*m_frame, m_context, m_frame.get());
    new TQuikTips1(*m_frame, m_context, m_frame.get());
    auto *mail = new MailCommands(*m_frame, m_context, m_frame.get());
    QObject::connect(m_frame->thumbnailsPage(), &ThumbnailsPage::mailPictureRequested, mail, &MailCommands::mailPicture);
    m_frame->thumbnailsPage()->offerMailPicture();
    if (m_messageBoxes)
        m_messageBoxes->setParent(m_frame.get());
    m_frame->setSplash(splash);
    QObject::connect(m_instance.get(), &SingleInstance::comeForward, m_frame.get(), [frame = m_frame.get()] {
        frame->setWindowState((frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        frame->show();
        frame->raise();
        frame->activateWindow();
    });
    // Start-up runs in show(). Until it is over, a signal ends the program at once, as
    // the system does by default: the event loop that would take it up does not run yet.
    m_frame->show();
    // From now on a logout ends the program as Exit does.
    m_endSignals = std::make_unique<EndSignals>([frame = m_frame.get()] { frame->close(); });
    openHanded(addresses + std::exchange(m_handed, {}));
    return true;
}

void KavimoProgram::openHanded(const QStringList &addresses)
{
    if (!m_frame) {
        m_handed += addresses;
        return;
    }
    // The same road as a typed address: the switch mode decides the window, and an
    // address the program does not open is refused.
    for (const QString &address : addresses)
        m_frame->OpenWebPage(address);
}
