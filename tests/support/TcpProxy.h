#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QThread>

class QTcpServer;

// A TCP relay in front of a server, listening on the server's own address, on a thread of its own so that a test
// may block on the client side. It can delay what goes each way, and cut the connection
// or go silent once the server has sent a marker a number of times and finished the
// POP3 reply it was in. It keeps what clients sent.
class TcpProxy
{
public:
    enum class Fault { None, Cut, Stall };

    TcpProxy(const QString &host, quint16 port);
    ~TcpProxy();

    // Set these before start().
    void setDelay(int milliseconds) { m_delay = milliseconds; }
    void setFault(Fault fault, const QByteArray &marker, int count);
    // The address the relay connects from: a server that holds failed logins against
    // an address then holds them against this one only.
    void setSourceAddress(const QString &address) { m_source = address; }

    bool start();
    quint16 port() const { return m_port; }
    // Everything clients sent so far.
    QByteArray clientBytes() const;

private:
    friend class TcpRelay;
    void record(const QByteArray &bytes);

    QString m_host;
    quint16 m_targetPort;
    quint16 m_port = 0;
    QString m_source;
    int m_delay = 0;
    Fault m_fault = Fault::None;
    QByteArray m_marker;
    int m_count = 0;
    QThread m_thread;
    QObject *m_relay = nullptr;
    mutable QMutex m_mutex;
    QByteArray m_clientBytes;
};
