#include "browser/WebEngineControl.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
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
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        emit navigateComplete();
        // A page that failed to load shows the engine's error page; it is not a visit.
        if (ok)
            emit documentComplete();
    });
    connect(m_page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                emit newWindowRequested(request.requestedUrl().toString());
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
