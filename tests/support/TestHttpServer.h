#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

// A small HTTP/1.1 server on 127.0.0.1 for the tests: it serves the pages it is given
// and records the paths it was asked for.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit TestHttpServer(QObject *parent = nullptr);

    // Serves body at path ("/a.html") with the given content type.
    void addPage(const QString &path, const QByteArray &body,
                 const QByteArray &contentType = "text/html; charset=utf-8");
    // An HTML page with the title (none when empty) and the body markup.
    void addHtml(const QString &path, const QString &title, const QString &body = QString());

    // Answers requests for path only after ms milliseconds; never, when ms is negative.
    void setDelay(const QString &path, int ms) { m_delays.insert(path, ms); }

    bool start();
    QUrl url(const QString &path) const;
    QStringList requests() const { return m_requests; }

private:
    void serve(class QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, std::pair<QByteArray, QByteArray>> m_pages;
    QStringList m_requests;
    QHash<QString, int> m_delays;
};
