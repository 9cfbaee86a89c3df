#include "TcpProxy.h"

#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Lives on the proxy's thread: one pair of sockets per client.
class TcpRelay : public QObject
{
public:
    explicit TcpRelay(TcpProxy &proxy) : m_proxy(proxy) {}

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &TcpRelay::accept);
        return m_server->listen(QHostAddress(m_proxy.m_host), 0) ? m_server->serverPort() : 0;
    }

private:
    void accept()
    {
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            auto *server = new QTcpSocket(client);
            auto state = std::make_shared<ServerState>();
            if (!m_proxy.m_source.isEmpty())
                server->bind(QHostAddress(m_proxy.m_source));
            server->connectToHost(m_proxy.m_host, m_proxy.m_targetPort);
            connect(client, &QTcpSocket::readyRead, this, [this, client, server] {
                const QByteArray bytes = client->readAll();
                m_proxy.record(bytes);
                later([server, bytes] { server->write(bytes); }, server);
            });
            connect(server, &QTcpSocket::readyRead, this, [this, client, server, state] {
                QByteArray bytes = server->readAll();
                if (state->silent)
                    return;
                bool cut = false;
                if (m_proxy.m_fault != TcpProxy::Fault::None)
                    cut = watch(*state, &bytes);
                later([client, bytes] { client->write(bytes); }, client);
                if (cut) {
                    state->silent = true;
                    if (m_proxy.m_fault == TcpProxy::Fault::Cut)
                        later([client] { client->disconnectFromHost(); }, client);
                }
            });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            connect(server, &QTcpSocket::disconnected, client, [this, client, state] {
                if (!state->silent)
                    later([client] { client->disconnectFromHost(); }, client);
            });
        }
    }

    struct ServerState
    {
        QByteArray tail; // the end of what was seen, for markers split between reads
        int seen = 0;
        bool endOfReply = false; // the marker count is reached: cut at the reply's end
        bool silent = false;
    };

    // Counts markers in bytes; once there are enough, drops what follows the end of the
    // reply the last one is in, and says so.
    bool watch(ServerState &state, QByteArray *bytes)
    {
        static const QByteArray ReplyEnd("\r\n.\r\n");
        const QByteArray seen = state.tail + *bytes;
        qsizetype from = 0;
        for (;;) {
            const QByteArray &wanted = state.endOfReply ? ReplyEnd : m_proxy.m_marker;
            const qsizetype at = seen.indexOf(wanted, from);
            if (at < 0)
                break;
            from = at + wanted.size();
            if (state.endOfReply) {
                bytes->truncate(qMax<qsizetype>(0, from - state.tail.size()));
                return true;
            }
            if (++state.seen >= m_proxy.m_count)
                state.endOfReply = true;
        }
        const qsizetype keep = state.endOfReply ? qMin<qsizetype>(ReplyEnd.size() - 1, seen.size() - from)
                                                : m_proxy.m_marker.size() - 1;
        state.tail = seen.right(qMax<qsizetype>(0, keep));
        return false;
    }

    void later(std::function<void()> work, QObject *guard)
    {
        QPointer<QObject> alive(guard);
        auto run = [work = std::move(work), alive] {
            if (alive)
                work();
        };
        if (m_proxy.m_delay > 0)
            QTimer::singleShot(m_proxy.m_delay, this, run);
        else
            run();
    }

    TcpProxy &m_proxy;
    QTcpServer *m_server = nullptr;
};

TcpProxy::TcpProxy(const QString &host, quint16 port)
    : m_host(host)
    , m_targetPort(port)
{
}

TcpProxy::~TcpProxy()
{
    if (m_relay)
        QMetaObject::invokeMethod(m_relay, &QObject::deleteLater);
    m_thread.quit();
    m_thread.wait();
}

void TcpProxy::setFault(Fault fault, const QByteArray &marker, int count)
{
    m_fault = fault;
    m_marker = marker;
    m_count = count;
}

bool TcpProxy::start()
{
    auto *relay = new TcpRelay(*this);
    m_relay = relay;
    relay->moveToThread(&m_thread);
    m_thread.start();
    QSemaphore ready;
    QMetaObject::invokeMethod(relay, [this, relay, &ready] {
        m_port = relay->listen();
        ready.release();
    });
    ready.acquire();
    return m_port != 0;
}

void TcpProxy::record(const QByteArray &bytes)
{
    QMutexLocker lock(&m_mutex);
    m_clientBytes += bytes;
}

QByteArray TcpProxy::clientBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_clientBytes;
}
