#include "TestHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

TestHttpServer::TestHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void TestHttpServer::addPage(const QString &path, const QByteArray &body,
                             const QByteArray &contentType)
{
    m_pages.insert(path, {contentType, body});
}

void TestHttpServer::addHtml(const QString &path, const QString &title, const QString &body)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">");
    if (!title.isEmpty())
        html += QStringLiteral("<title>%1</title>").arg(title.toHtmlEscaped());
    html += QStringLiteral("</head><body>%1</body></html>").arg(body);
    addPage(path, html.toUtf8());
}

bool TestHttpServer::start()
{
    return m_server.listen(QHostAddress::LocalHost);
}

QUrl TestHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    if (!request.contains("\r\n\r\n")) {
        socket->setProperty("request", request);
        return;
    }
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString();
    m_requests << path;
    QByteArray response;
    const auto page = m_pages.constFind(path);
    if (page != m_pages.constEnd()) {
        response = "HTTP/1.1 200 OK\r\nContent-Type: " + page->first
            + "\r\nContent-Length: " + QByteArray::number(page->second.size())
            + "\r\nConnection: close\r\n\r\n" + page->second;
    } else {
        response = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n"
                   "Content-Length: 9\r\nConnection: close\r\n\r\nnot found";
    }
    const int delay = m_delays.value(path, 0);
    if (delay < 0)
        return; // the connection stays open, unanswered
    if (delay == 0) {
        socket->write(response);
        socket->disconnectFromHost();
        return;
    }
    QPointer<QTcpSocket> answered(socket);
    QTimer::singleShot(delay, this, [answered, response] {
        if (!answered)
            return;
        answered->write(response);
        answered->disconnectFromHost();
    });
}
