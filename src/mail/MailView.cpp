#include "mail/MailView.h"

#include <QBuffer>
#include <QMenu>
#include <QMutex>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

// Constant-initialized: the schemes are registered before any static constructor of
// this file may have run.
constexpr char MessageScheme[] = "kavimo-mail";
constexpr char PartScheme[] = "cid";

// Said first in the page as well, so that the engine itself refuses scripts, frames,
// objects and prefetches. Pictures, styles, fonts and media from the network are left
// to the request guard, which blocks them unless the user allowed them, and notes that
// the message asked for them.
const QByteArray Policy = "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                          "script-src 'none'; img-src cid: data: http: https:; "
                          "style-src 'unsafe-inline' cid: http: https:; font-src cid: http: https:; "
                          "media-src cid: http: https:\">\n";

} // namespace

// The message shown, shared with the scheme handler and the request guard, which run
// on the engine's own thread.
class MailContent
{
public:
    void set(const MailMessage &message, const QString &text, bool html)
    {
        QMutexLocker lock(&m_mutex);
        m_message = message;
        m_text = text;
        m_html = html;
        m_remote = false;
        m_blocked = false;
        ++m_serial;
    }
    void clear() { set(MailMessage(), QString(), false); }
    int serial()
    {
        QMutexLocker lock(&m_mutex);
        return m_serial;
    }
    void allowRemote()
    {
        QMutexLocker lock(&m_mutex);
        m_remote = true;
        ++m_serial;
    }
    bool remoteAllowed()
    {
        QMutexLocker lock(&m_mutex);
        return m_remote;
    }
    // True the first time a remote request is blocked for the message.
    bool noteBlocked()
    {
        QMutexLocker lock(&m_mutex);
        const bool first = !m_blocked;
        m_blocked = true;
        return first;
    }
    bool blocked()
    {
        QMutexLocker lock(&m_mutex);
        return m_blocked;
    }

    // The page of the message, or one of its parts by content id; false when none.
    bool serve(const QUrl &url, QByteArray *type, QByteArray *bytes)
    {
        QMutexLocker lock(&m_mutex);
        if (url.scheme().toLatin1() == PartScheme) {
            const MailPart *part = m_message.partById(QUrl::fromPercentEncoding(url.path().toUtf8()).toUtf8());
            if (!part)
                return false;
            *type = part->mimeType.isEmpty() ? QByteArray("application/octet-stream") : part->mimeType;
            *bytes = part->kind == MailPart::Kind::Text ? part->text.toUtf8() : part->content;
            return true;
        }
        if (m_html) {
            *type = "text/html";
            *bytes = Policy + m_text.toUtf8();
        } else {
            *type = "text/plain";
            *bytes = m_text.toUtf8();
        }
        return true;
    }

private:
    QMutex m_mutex;
    MailMessage m_message;
    QString m_text;
    bool m_html = false;
    bool m_remote = false;
    bool m_blocked = false;
    int m_serial = 0;
};

namespace {

class MailSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    MailSchemeHandler(std::shared_ptr<MailContent> content, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_content(std::move(content))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        QByteArray type;
        QByteArray bytes;
        if (!m_content->serve(job->requestUrl(), &type, &bytes)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *buffer = new QBuffer(job);
        buffer->setData(bytes);
        job->reply(type + "; charset=utf-8", buffer);
    }

private:
    std::shared_ptr<MailContent> m_content;
};

// Opens nothing itself: hands the address of a link meant for a new window over.
class LinkCatcher : public QWebEnginePage
{
public:
    LinkCatcher(QWebEngineProfile *profile, MailView *view)
        : QWebEnginePage(profile, view)
        , m_view(view)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (m_view)
            emit m_view->linkClicked(url);
        deleteLater();
        return false;
    }

private:
    QPointer<MailView> m_view;
};

class MailPage : public QWebEnginePage
{
public:
    MailPage(QWebEngineProfile *profile, MailView *view)
        : QWebEnginePage(profile, view)
        , m_view(view)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (type == NavigationTypeLinkClicked) {
            emit m_view->linkClicked(url);
            return false;
        }
        // Only the message itself is shown here, and only as the view loads it.
        return isMainFrame && url.scheme().toLatin1() == MessageScheme
            && (type == NavigationTypeTyped || type == NavigationTypeReload);
    }

    QWebEnginePage *createWindow(WebWindowType) override { return new LinkCatcher(profile(), m_view); }
    // What a stranger's page says to its console goes nowhere.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}

private:
    MailView *m_view;
};

} // namespace

// Lets through the message and its parts; the network only when the user allowed it for
// the message shown; nothing else, a file: URL least of all.
class MailRequestGuard : public QWebEngineUrlRequestInterceptor
{
public:
    MailRequestGuard(std::shared_ptr<MailContent> content, MailView *view)
        : QWebEngineUrlRequestInterceptor(view)
        , m_content(std::move(content))
        , m_view(view)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QByteArray scheme = info.requestUrl().scheme().toLatin1();
        if (scheme == MessageScheme || scheme == PartScheme || scheme == "data")
            return;
        const bool remote = scheme == "http" || scheme == "https";
        if (remote && m_content->remoteAllowed())
            return;
        info.block(true);
        if (remote && m_content->noteBlocked())
            QMetaObject::invokeMethod(m_view, [view = m_view] {
                if (view)
                    emit view->remoteContentWasBlocked();
            }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<MailContent> m_content;
    QPointer<MailView> m_view;
};

void MailView::registerSchemes()
{
    for (const char *name : {MessageScheme, PartScheme}) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

MailView::MailView(QWidget *parent)
    : QWebEngineView(parent)
    , m_profile(new QWebEngineProfile(this)) // no name: off the record
    , m_content(std::make_shared<MailContent>())
    , m_guard(new MailRequestGuard(m_content, this))
{
    setObjectName(QStringLiteral("MailView"));
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setUrlRequestInterceptor(m_guard);
    auto *handler = new MailSchemeHandler(m_content, this);
    m_profile->installUrlSchemeHandler(MessageScheme, handler);
    m_profile->installUrlSchemeHandler(PartScheme, handler);

    QWebEngineSettings *settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

    setPage(new MailPage(m_profile, this));
    // Copying is all the menu offers: nothing to reload, save or go back to.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(page()->action(QWebEnginePage::Copy));
        menu.exec(mapToGlobal(at));
    });
}

MailView::~MailView()
{
    // The page goes before the profile it uses.
    delete page();
}

void MailView::showMessage(const MailMessage &message, const QString &text, bool html)
{
    m_content->set(message, text, html);
    load(QUrl(QStringLiteral("%1:message/%2").arg(QLatin1String(MessageScheme)).arg(m_content->serial())));
}

void MailView::clear()
{
    showMessage(MailMessage(), QString(), false);
}

void MailView::allowRemoteContent()
{
    m_content->allowRemote();
    load(QUrl(QStringLiteral("%1:message/%2").arg(QLatin1String(MessageScheme)).arg(m_content->serial())));
}

bool MailView::remoteContentBlocked() const
{
    return m_content->blocked() && !m_content->remoteAllowed();
}
