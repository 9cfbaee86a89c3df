#include "browser/PageSecurity.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

PageSecurity::PageSecurity(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
}

void PageSecurity::protect(QWebEngineProfile *profile)
{
    profile->setUrlRequestInterceptor(this);
    // What the user copied elsewhere is no page's business.
    QWebEngineSettings *settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
}

bool PageSecurity::allowsLocalRead(const QUrl &page, const QUrl &file, QWebEngineUrlRequestInfo::ResourceType type)
{
    using Info = QWebEngineUrlRequestInfo;
    if (type == Info::ResourceTypeMainFrame)
        return true;
    // What a page only shows; the rest (scripts' requests, frames, objects, workers)
    // could hand a file's content to the page.
    switch (type) {
    case Info::ResourceTypeStylesheet:
    case Info::ResourceTypeScript:
    case Info::ResourceTypeImage:
    case Info::ResourceTypeFontResource:
    case Info::ResourceTypeMedia:
    case Info::ResourceTypeFavicon:
        break;
    default:
        return false;
    }
    if (!page.isLocalFile())
        return false;
    const QString folder = QFileInfo(page.toLocalFile()).absolutePath();
    const QString path = QDir::cleanPath(file.toLocalFile());
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

void PageSecurity::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (info.requestUrl().isLocalFile()
        && !allowsLocalRead(info.firstPartyUrl(), info.requestUrl(), info.resourceType()))
        info.block(true);
}
