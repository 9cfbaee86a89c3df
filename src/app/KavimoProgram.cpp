#include "app/KavimoProgram.h"

#include "app/TKavimo1.h"
#include "app/TLoadForm1.h"
#include "browser/WebEngineControl.h"

#include <QApplication>
#include <QWebEngineProfile>

KavimoProgram::KavimoProgram(const QString &programFolder)
    : m_programFolder(programFolder)
{
}

KavimoProgram::~KavimoProgram()
{
    m_frame.reset();
    delete m_profile;
}

void KavimoProgram::start()
{
    auto *splash = new TLoadForm1;
    splash->show();
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The engine's own data (cookies, cache) lives beside the program like the rest.
    m_profile = new QWebEngineProfile(QStringLiteral("Kavimo"));
    m_profile->setPersistentStoragePath(m_programFolder + QLatin1String("/Engine"));
    m_profile->setCachePath(m_programFolder + QLatin1String("/Engine/Cache"));

    m_frame = std::make_unique<TKavimo1>(
        m_globals, m_prompter, m_clock,
        [profile = m_profile] { return new WebEngineControl(profile); }, m_programFolder);
    m_prompter.setParent(m_frame.get());
    m_frame->setSplash(splash);
    m_frame->show();
}
