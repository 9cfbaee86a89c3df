#include "browser/WebEngineControl.h"

#include "browser/SchemePolicy.h"

#include <QAction>
#include <QDataStream>
#include <QIODevice>
#include <QWebEngineHistory>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

// A page that asks its control before it loads a local file as its document.
class ControlPage : public QWebEnginePage
{
public:
    using LocalCheck = std::function<bool(const QUrl &address)>;

    ControlPage(QWebEngineProfile *profile, QObject *parent, LocalCheck loadsInPlace)
        : QWebEnginePage(profile, parent)
        , m_loadsInPlace(std::move(loadsInPlace))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // Frames never get a local file: PageSecurity refuses those requests.
        if (isMainFrame && SchemePolicy::isLocal(url) && !m_loadsInPlace(url))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    LocalCheck m_loadsInPlace;
};

struct PermissionFeature
{
    BrowserControl::Permission permission;
    QWebEnginePage::Feature feature;
};

const PermissionFeature kPermissions[] = {
    {BrowserControl::Permission::Notifications, QWebEnginePage::Notifications},
    {BrowserControl::Permission::Location, QWebEnginePage::Geolocation},
    {BrowserControl::Permission::Camera, QWebEnginePage::MediaVideoCapture},
    {BrowserControl::Permission::Microphone, QWebEnginePage::MediaAudioCapture},
    {BrowserControl::Permission::CameraAndMicrophone, QWebEnginePage::MediaAudioVideoCapture},
    {BrowserControl::Permission::ScreenCapture, QWebEnginePage::DesktopVideoCapture},
    {BrowserControl::Permission::ScreenAndAudioCapture, QWebEnginePage::DesktopAudioVideoCapture},
    {BrowserControl::Permission::MouseLock, QWebEnginePage::MouseLock},
};

std::optional<BrowserControl::Permission> permissionOf(QWebEnginePage::Feature feature)
{
    for (const PermissionFeature &known : kPermissions) {
        if (known.feature == feature)
            return known.permission;
    }
    return std::nullopt;
}

QWebEnginePage::Feature featureOf(BrowserControl::Permission permission)
{
    for (const PermissionFeature &known : kPermissions) {
        if (known.permission == permission)
            return known.feature;
    }
    Q_UNREACHABLE();
}

} // namespace

WebEngineControl::WebEngineControl(QWebEngineProfile *profile, QWidget *parent)
    : BrowserControl(parent)
    , m_view(new QWebEngineView(this))
{
    startPage(profile);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    connect(profile, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest *request) {
        if (request->page() == m_page && !request->isSavePageDownload() && m_page->url().isEmpty())
            emit downloadInsteadOfPage();
    });
    connect(m_view, &QWebEngineView::printFinished, this, [this] {
        delete m_printer;
        m_printer = nullptr;
    });
}

void WebEngineControl::startPage(QWebEngineProfile *profile)
{
    auto *page = new ControlPage(profile, this, [this](const QUrl &address) { return loadsLocalInPlace(address); });
    m_page = page;
    m_view->setPage(page);
    connect(page, &QWebEnginePage::titleChanged, this, &BrowserControl::titleChanged);
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        emit loadingChanged(true);
    });
    connect(page, &QWebEnginePage::loadProgress, this, &BrowserControl::loadProgress);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loading = false;
        emit loadingChanged(false);
        emit navigateComplete();
        // A page that failed to load shows the engine's error page; it is not a visit.
        if (ok)
            emit documentComplete();
    });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // Chromium's code for a load given up for another one.
        constexpr int Aborted = -3;
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            emit loadFinished(true, QString());
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() != Aborted)
            emit loadFinished(false, info.errorString());
    });
    for (const auto step : {QWebEnginePage::Back, QWebEnginePage::Forward})
        connect(page->action(step), &QAction::changed, this, &BrowserControl::historyChanged);
    connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        const QUrl address = request.requestedUrl();
        auto *control = qobject_cast<WebEngineControl *>(openWindow(address, request.isUserInitiated()));
        if (!control)
            return; // a request nobody takes loads nothing
        // A local file opens afresh, on its own: the asking page could otherwise read it
        // there.
        if (SchemePolicy::isLocal(address)) {
            control->navigate(address);
            return;
        }
        // Anything else: the new window takes over the engine's own request, so that its
        // page keeps the restrictions of the page that asked (a local page reaches no
        // network through it). The two pages can reach each other from now on.
        m_linked = true;
        control->m_linked = true;
        request.openIn(control->m_page);
    });
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &site, QWebEnginePage::Feature feature) {
                const auto permission = permissionOf(feature);
                if (!permission) { // what the program does not know of, it does not grant
                    m_page->setFeaturePermission(site, feature, QWebEnginePage::PermissionDeniedByUser);
                    return;
                }
                m_waitingPermissions.append({site, *permission});
                emit permissionRequested(site, *permission);
            });
    connect(page, &QWebEnginePage::featurePermissionRequestCanceled, this,
            [this](const QUrl &site, QWebEnginePage::Feature feature) {
                if (const auto permission = permissionOf(feature))
                    cancelPermissionRequest(site, *permission);
            });
    // The engine of Qt 6.4 never reports a request as cancelled; a page that leaves its
    // document no longer waits for what the document asked.
    connect(page, &QWebEnginePage::loadStarted, this, &WebEngineControl::cancelPermissionRequests);
}

void WebEngineControl::cancelPermissionRequest(const QUrl &site, Permission permission)
{
    const auto waiting = std::find(m_waitingPermissions.begin(), m_waitingPermissions.end(),
                                   std::pair{site, permission});
    if (waiting == m_waitingPermissions.end())
        return;
    m_waitingPermissions.erase(waiting);
    emit permissionRequestCanceled(site, permission);
}

void WebEngineControl::cancelPermissionRequests()
{
    const auto waiting = std::exchange(m_waitingPermissions, {});
    for (const auto &[site, permission] : waiting)
        emit permissionRequestCanceled(site, permission);
}

bool WebEngineControl::loadsLocalInPlace(const QUrl &address)
{
    // A page that another page can reach must not become a local file's document: the
    // other page could read it, whether it is the page's opener or a window it opened
    // (and then navigated by script or by a link's target). Such a load happens in a
    // fresh page, which no page can reach.
    if (!m_linked)
        return true;
    QMetaObject::invokeMethod(this, [this, address] { loadInFreshPage(address); }, Qt::QueuedConnection);
    return false;
}

void WebEngineControl::loadInFreshPage(const QUrl &address)
{
    QWebEnginePage *old = m_page;
    // What the old page still reports is of no concern to this window any more.
    disconnect(old, nullptr, this, nullptr);
    for (const auto step : {QWebEnginePage::Back, QWebEnginePage::Forward})
        disconnect(old->action(step), nullptr, this, nullptr);
    m_linked = false;
    cancelPermissionRequests();
    startPage(old->profile());
    // Deleting the old page closes it for the pages that held it.
    delete old;
    emit historyChanged();
    m_page->load(address);
}

WebEngineControl::~WebEngineControl()
{
    delete m_printer;
}

void WebEngineControl::checkMayRest(std::function<void(bool may)> done)
{
    if (m_page->recentlyAudible() || m_loading) {
        done(false);
        return;
    }
    // Asked in a world of its own, so that the page's scripts cannot change the answer.
    static const QString script = QStringLiteral(
        "(function() {"
        "  for (const m of document.querySelectorAll('audio, video'))"
        "    if (!m.paused && !m.ended) return false;"
        "  const f = document.activeElement;"
        "  if (f && (f.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(f.tagName))) return false;"
        "  return true;"
        "})()");
    QPointer<WebEngineControl> self(this);
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, done](const QVariant &result) {
        done(self && result.toBool() && !self->m_page->recentlyAudible());
    });
}

bool WebEngineControl::setRest(Rest rest)
{
    using State = QWebEnginePage::LifecycleState;
    if (rest == m_rest)
        return true;
    if (rest == Rest::Awake) {
        // A discarded page loads again here, with its history.
        m_page->setLifecycleState(State::Active);
        m_view->show();
    } else {
        // The engine freezes no page it counts as shown, and a window under others is
        // still shown to it; nobody sees the view while the window rests.
        m_view->hide();
        const State wanted = rest == Rest::Frozen ? State::Frozen : State::Discarded;
        // The engine knows what must not rest (a page that sounds, is captured or
        // inspected), and when a frozen one may go.
        const State recommended = m_page->recommendedState();
        if (recommended == State::Active || (wanted == State::Discarded && recommended != State::Discarded)) {
            if (m_rest == Rest::Awake)
                m_view->show();
            return false;
        }
        m_page->setLifecycleState(wanted);
        if (m_page->lifecycleState() != wanted) {
            if (m_rest == Rest::Awake)
                m_view->show();
            return false;
        }
    }
    return BrowserControl::setRest(rest);
}

void WebEngineControl::navigate(const QUrl &address)
{
    setRest(Rest::Awake);
    // Some of the engine's internal addresses crash or hang it as soon as they are
    // asked for, before any page could refuse them.
    if (!SchemePolicy::allows(address)) {
        emit addressRefused(address);
        return;
    }
    if (SchemePolicy::isLocal(address) && m_linked)
        loadInFreshPage(address);
    else
        m_page->load(address);
}

QByteArray WebEngineControl::saveHistory() const
{
    QByteArray saved;
    QDataStream stream(&saved, QIODevice::WriteOnly);
    stream << *m_page->history();
    return saved;
}

bool WebEngineControl::restoreHistory(const QByteArray &saved)
{
    QDataStream stream(saved);
    stream >> *m_page->history();
    return stream.status() == QDataStream::Ok && m_page->history()->count() > 0;
}

void WebEngineControl::goBack()
{
    setRest(Rest::Awake);
    m_page->triggerAction(QWebEnginePage::Back);
}

void WebEngineControl::goForward()
{
    setRest(Rest::Awake);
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
    setRest(Rest::Awake);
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

void WebEngineControl::answerPermission(const QUrl &site, Permission permission, bool allow)
{
    m_waitingPermissions.removeOne(std::pair{site, permission});
    m_page->setFeaturePermission(site, featureOf(permission),
                                 allow ? QWebEnginePage::PermissionGrantedByUser
                                       : QWebEnginePage::PermissionDeniedByUser);
}

void WebEngineControl::findText(const QString &text, bool backward, FindCallback done)
{
    const QWebEnginePage::FindFlags flags = backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
    m_page->findText(text, flags, [done](const QWebEngineFindTextResult &result) {
        if (done)
            done(result.numberOfMatches(), result.activeMatch());
    });
}

void WebEngineControl::whenPainted(std::function<void()> done)
{
    // The engine runs animation frame callbacks just before it draws; when the second
    // one runs, the frame of the first has been drawn. Asked in a world of its own, so
    // that the page's scripts cannot answer for it. A page that never draws (its
    // renderer gone) is taken as drawn after a second.
    static const QString arm = QStringLiteral(
        "window.__kavimoPainted = false;"
        "requestAnimationFrame(function() {"
        "  requestAnimationFrame(function() { window.__kavimoPainted = true; });"
        "});");
    static const QString ask = QStringLiteral("window.__kavimoPainted === true");
    constexpr int PollMs = 10;
    constexpr int GiveUpMs = 1000;
    m_page->runJavaScript(arm, QWebEngineScript::ApplicationWorld);
    auto *poll = new QTimer(this);
    auto answered = std::make_shared<bool>(false);
    auto finish = [poll, answered, done] {
        if (*answered)
            return;
        *answered = true;
        poll->stop();
        poll->deleteLater();
        done();
    };
    connect(poll, &QTimer::timeout, this, [this, poll, finish, waited = 0]() mutable {
        waited += PollMs;
        if (waited >= GiveUpMs) {
            finish();
            return;
        }
        QPointer<QTimer> alive(poll);
        m_page->runJavaScript(ask, QWebEngineScript::ApplicationWorld, [alive, finish](const QVariant &result) {
            if (alive && result.toBool())
                finish();
        });
    });
    poll->start(PollMs);
}
