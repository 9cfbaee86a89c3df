#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class MailServers;
class QProcess;

// One message as the server got it.
struct ReceivedMail
{
    QByteArray mailFrom;   // envelope MAIL FROM
    QStringList rcptTo;    // envelope RCPT TO that were accepted, in order
    QByteArray data;       // the message bytes as received, after dot-unstuffing
    QString authUser;      // the user that logged in on that connection, empty if none
    QString authMechanism; // "PLAIN", "LOGIN", "CRAM-MD5" as used, empty if none
    bool tls = false;      // the connection was encrypted when DATA came
    quint16 port = 0;      // which listener took it
};

// A real SMTP server (aiosmtpd, run by the system python) on loopback, with the
// certificates of MailServers. It ends with the object, or with the test process.
//
//   startTlsPort()   127.0.0.1  STARTTLS offered; AUTH only after it
//   tlsPort()        127.0.0.1  TLS from the first byte; AUTH offered
//   plainPort()      127.0.0.2  no TLS at all, yet AUTH offered in the clear
//   otherNamePort()  127.0.0.3  STARTTLS with a certificate for another host name
//
// AUTH offers PLAIN, LOGIN and CRAM-MD5 unless Options::mechanisms says otherwise; a
// wrong user or password gets 535.
class TestSmtpServer
{
public:
    struct Options
    {
        QStringList users;            // "user:password" pairs allowed to log in
        QStringList rejectRecipients; // RCPT TO of these gets 550; others of the same message go on
        QStringList dropOnData;       // a message to any of these: the connection is cut after the
                                      // final dot, with no reply, and the message is not kept
        qint64 sizeLimit = 0;         // the SIZE offered (0: 32 MiB); larger messages get 552
        QStringList mechanisms;       // AUTH mechanisms offered; empty: PLAIN, LOGIN, CRAM-MD5
    };

    explicit TestSmtpServer(MailServers &servers);
    ~TestSmtpServer();
    TestSmtpServer(const TestSmtpServer &) = delete;
    TestSmtpServer &operator=(const TestSmtpServer &) = delete;

    // Starts the server and returns once all listeners accept; false with the reason
    // when it cannot run here. Starting again restarts it with the new options.
    bool start(const Options &options, QString *error);

    quint16 startTlsPort() const { return m_startTlsPort; }
    quint16 tlsPort() const { return m_tlsPort; }
    quint16 plainPort() const { return m_plainPort; }
    quint16 otherNamePort() const { return m_otherNamePort; }

    // The messages accepted so far (each before its 250 reached the client).
    QList<ReceivedMail> received() const;
    // Runs the event loop until count messages came; false on timeout or if the server died.
    bool waitForReceived(int count, int timeoutMs = 10000);
    // AUTH commands that arrived on an unencrypted connection, on any port.
    int authAttemptsInClear() const;
    // Each command as "<port> <VERB>", "<port> AUTH <MECHANISM>" for AUTH; no arguments
    // otherwise and never a credential.
    QStringList commandLog() const;
    // Forgets what came so far.
    void clear();

    // The plain sending client for the benchmark: smtp_send.py.
    static QString sendScript();
    // The python that has aiosmtpd.
    static QString python();

private:
    void readEvents() const;
    void stop();

    MailServers &m_servers;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_startTlsPort = 0;
    quint16 m_tlsPort = 0;
    quint16 m_plainPort = 0;
    quint16 m_otherNamePort = 0;

    // Read from the events file on demand.
    mutable qint64 m_eventsRead = 0;
    mutable QList<ReceivedMail> m_received;
    mutable QStringList m_commands;
    mutable int m_authInClear = 0;
};
