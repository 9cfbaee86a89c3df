#include "browser/WebEngineControl.h"

#include "browser/SchemePolicy.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

WebEngineControl::WebEngineControl(QWebEngineProfile *profile, QWidget *parent)
    : BrowserControl(parent)
    , m_view(new QWebEngineView(this))
    , m_page(new QWebEnginePage(profile, m_view))
{
    m_view->setPage(m_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    connect(m_page, &QWebEnginePage::titleChanged, this, &BrowserControl::titleChanged);
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        emit loadingChanged(true);
    });
    connect(m_page, &QWebEnginePage::loadProgress, this, &BrowserControl::loadProgress);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loading = false;
        emit loadingChanged(false);
        emit navigateComplete();
        // A page that failed to load shows the engine's error page; it is not a visit.
        if (ok)
            emit documentComplete();
    });
    for (const auto step : {QWebEnginePage::Back, QWebEnginePage::Forward})
        connect(m_page->action(step), &QAction::changed, this, &BrowserControl::historyChanged);
    connect(m_page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        const QUrl address = request.requestedUrl();
        auto *control = qobject_cast<WebEngineControl *>(openWindow(address, request.isUserInitiated()));
        if (!control)
            return; // a request nobody takes loads nothing
        // The new window takes over the engine's own request, so that its page keeps the
        // restrictions of the page that asked (a local page reaches no network through
        // it). A local file is the exception: it opens afresh, on its own, because the
        // asking page could otherwise read it there.
        if (address.isLocalFile())
            control->navigate(address);
        else
            request.openIn(control->m_page);
    });
    connect(profile, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest *request) {
        if (request->page() == m_page && !request->isSavePageDownload() && m_page->url().isEmpty())
            emit downloadInsteadOfPage();
    });
    connect(m_view, &QWebEngineView::printFinished, this, [this] {
        delete m_printer;
        m_printer = nullptr;
    });
}

WebEngineControl::~WebEngineControl()
{
    delete m_printer;
}

void WebEngineControl::navigate(const QUrl &address)
{
    // Some of the engine's internal addresses crash or hang it as soon as they are
    // asked for, before any page could refuse them.
    if (!SchemePolicy::allows(address)) {
        emit addressRefused(address);
        return;
    }
    m_page->load(address);
}

void WebEngineControl::goBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void WebEngineControl::goForward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

void WebEngineControl::goHome()
{
    if (m_home.isValid())
        navigate(m_home);
}

void WebEngineControl::goSearch()
{
    if (m_search.isValid())
        navigate(m_search);
}

void WebEngineControl::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

void WebEngineControl::exec(Command command)
{
    switch (command) {
    case Command::Print:
        print();
        break;
    case Command::Cut:
        m_page->triggerAction(QWebEnginePage::Cut);
        break;
    case Command::Copy:
        m_page->triggerAction(QWebEnginePage::Copy);
        break;
    case Command::Paste:
        m_page->triggerAction(QWebEnginePage::Paste);
        break;
    case Command::Stop:
        m_page->triggerAction(QWebEnginePage::Stop);
        break;
    }
}

void WebEngineControl::print()
{
    if (m_printer)
        return; // one print job at a time
    m_printer = new QPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        delete m_printer;
        m_printer = nullptr;
        return;
    }
    m_view->print(m_printer);
}

void WebEngineControl::savePage(const QString &path, SaveCallback done)
{
    const auto format = path.endsWith(QLatin1String(".mht"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".mhtml"), Qt::CaseInsensitive)
        ? QWebEngineDownloadRequest::MimeHtmlSaveFormat
        : QWebEngineDownloadRequest::CompleteHtmlSaveFormat;
    // The engine hands the save to the profile as a download; follow that one to its end.
    auto *profile = m_page->profile();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(profile, &QWebEngineProfile::downloadRequested, this,
                          [this, done, connection](QWebEngineDownloadRequest *request) {
                              if (request->page() != m_page || !request->isSavePageDownload())
                                  return;
                              disconnect(*connection);
                              connect(request, &QWebEngineDownloadRequest::isFinishedChanged,
                                      this, [request, done] {
                                          if (request->isFinished())
                                              done(request->state()
                                                   == QWebEngineDownloadRequest::DownloadCompleted);
                                      });
                          });
    m_page->save(path, format);
}

void WebEngineControl::queryProperties(QueryCallback done)
{
    Properties properties;
    properties.title = locationName();
    properties.address = locationURL();
    static const QString script = QStringLiteral(
        "(function() {"
        "  var n = performance.getEntriesByType('navigation')[0];"
        "  var size = n && n.decodedBodySize ? n.decodedBodySize"
        "      : new Blob([document.documentElement.outerHTML]).size;"
        "  return JSON.stringify({type: document.contentType, size: size});"
        "})()");
    QPointer<WebEngineControl> self(this);
    // In a world of its own, so that the page's scripts cannot change what is reported.
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [self, properties, done](const QVariant &result) mutable {
        if (!self)
            return;
        const QJsonObject object = QJsonDocument::fromJson(result.toString().toUtf8()).object();
        properties.type = object.value(QLatin1String("type")).toString();
        properties.size = object.value(QLatin1String("size")).toInteger(-1);
        done(properties);
    });
}

QString WebEngineControl::locationName() const
{
    return m_page->title();
}

QString WebEngineControl::locationURL() const
{
    return m_page->url().toString();
}

QImage WebEngineControl::picture()
{
    return m_view->grab().toImage();
}

void WebEngineControl::takePicture(PictureCallback done)
{
    // The engine draws the page's scroll bars into the view; the page tells how much of
    // its viewport they take (in its own pixels), and that is cut off the grab. Asked in
    // a world of its own, so that the page's scripts cannot change the answer.
    static const QString script = QStringLiteral(
        "(function() {"
        "  var s = document.scrollingElement || document.documentElement;"
        "  if (!s) return '';"
        "  return JSON.stringify({across: window.innerWidth - s.clientWidth,"
        "      down: window.innerHeight - s.clientHeight,"
        "      rtl: getComputedStyle(s).direction === 'rtl'});"
        "})()");
    QPointer<WebEngineControl> self(this);
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, done](const QVariant &result) {
        if (!self)
            return;
        const QImage shown = self->picture();
        const QJsonObject bars = QJsonDocument::fromJson(result.toString().toUtf8()).object();
        const qreal scale = self->m_page->zoomFactor() * shown.devicePixelRatio();
        const auto cut = [&](const char *bar, int whole) {
            return qBound(0, qRound(bars.value(QLatin1String(bar)).toDouble() * scale), whole / 2);
        };
        const int across = cut("across", shown.width());
        const int down = cut("down", shown.height());
        // A right-to-left page has its vertical scroll bar on the left.
        const int left = bars.value(QLatin1String("rtl")).toBool() ? across : 0;
        done(shown.copy(left, 0, shown.width() - across, shown.height() - down));
    });
}

// The engine's own Back and Forward know; asking the page's history instead would make
// the engine set up the page before its first load, in a process of its own.
bool WebEngineControl::canGoBack() const
{
    return m_page->action(QWebEnginePage::Back)->isEnabled();
}

bool WebEngineControl::canGoForward() const
{
    return m_page->action(QWebEnginePage::Forward)->isEnabled();
}

bool WebEngineControl::isLoading() const
{
    return m_loading;
}

void WebEngineControl::findText(const QString &text, bool backward, FindCallback done)
{
    const QWebEnginePage::FindFlags flags = backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
    m_page->findText(text, flags, [done](const QWebEngineFindTextResult &result) {
        if (done)
            done(result.numberOfMatches(), result.activeMatch());
    });
}
