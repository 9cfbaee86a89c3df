#include "help/HelpDesk.h"

#include "settings/store/Settings.h"
#include "help/HelpScheme.h"
#include "help/THelpWin1.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// The help pages load nothing but help pages: no request leaves the machine.
class HelpPagesOnly : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        info.block(info.requestUrl().scheme() != QLatin1String(HelpScheme::Name));
    }
};

} // namespace

HelpDesk::HelpDesk(KavimoFrame &frame, Settings &settings, QWidget *frameWindow)
    : QObject(frameWindow)
    , m_frame(frame)
    , m_settings(settings)
    , m_frameWindow(frameWindow)
{
}

HelpDesk::~HelpDesk()
{
    // The window's page goes before the profile it was made from.
    delete m_window;
}

THelpWin1 *HelpDesk::helpWindow() const
{
    return m_window;
}

QWebEngineProfile *HelpDesk::profile()
{
    if (!m_profile) {
        // Off the record: the help pages leave nothing behind.
        m_profile = new QWebEngineProfile(this);
        m_profile->installUrlSchemeHandler(QByteArray(HelpScheme::Name),
                                           new HelpScheme(m_settings.shippedFile(QStringLiteral("Help")), m_profile));
        m_profile->setUrlRequestInterceptor(new HelpPagesOnly(m_profile));
    }
    return m_profile;
}

void HelpDesk::ShowHelpPage(const QString &page)
{
    m_pagePath = m_settings.shippedFile(QLatin1String("Help/") + page);
    if (m_window && m_window->isVisible()) {
        m_window->NewPage(m_pagePath);
        if (m_window->isMinimized())
            m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    m_window = new THelpWin1(m_frame, m_settings, profile(), m_pagePath, m_frameWindow);
    m_window->show();
}
