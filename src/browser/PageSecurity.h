#pragma once

#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

class QWebEngineProfile;

// What local pages may load. The engine lets a page opened from a file read any other
// local file; turning that off would also keep a saved page from its own pictures and
// styles. So every request for a local file is looked at here: a local page gets the
// pictures, styles, scripts, fonts and media of its own folder (and the folders below
// it), and nothing else local: no other file, and no local file at all through a script
// (XHR, fetch), a frame or an object. Opening a local file as a window's page is not a
// read by a page and stays allowed; the browser control sees to it that no other page
// can reach a page it opens that way.
class PageSecurity : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit PageSecurity(QObject *parent = nullptr);

    // Looks at every request of profile's pages from now on; their scripts never read
    // the clipboard nor paste.
    void protect(QWebEngineProfile *profile);

    // True when the page at page may load the local file at file for a request of type.
    static bool allowsLocalRead(const QUrl &page, const QUrl &file,
                                QWebEngineUrlRequestInfo::ResourceType type);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
