#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// Real mail servers for the tests, on loopback addresses, in a temporary folder:
// dovecot speaking POP3 and a secret service on a private session bus. Everything is
// stopped when the object goes.
//
// Dovecot listens on the same two ports at three addresses:
//   127.0.0.1  STARTTLS on pop3Port(), implicit TLS on pop3sPort(), a certificate for
//              127.0.0.1 and "localhost" signed by authorityFile()
//   127.0.0.2  no TLS at all
//   127.0.0.3  TLS with a certificate (from the same authority) for another host name
// and, when asked for with useSelfSigned() before startDovecot():
//   127.0.0.4  TLS with a self-signed certificate for 127.0.0.1 (selfSignedFile())
//   127.0.0.5  TLS with another self-signed certificate for the same names
class MailServers
{
public:
    MailServers();
    ~MailServers();

    // Starts dovecot; false with the reason when it cannot run here.
    bool startDovecot(QString *error);
    quint16 pop3Port() const { return m_pop3Port; }
    quint16 pop3sPort() const { return m_pop3sPort; }
    // The test authority (PEM) that signed both server certificates.
    QString authorityFile() const;
    // Makes the authority and both server certificates, once; startDovecot does too.
    bool prepareCertificates(QString *error);
    // The certificate (PEM) for 127.0.0.1 and "localhost", and its key.
    QString serverCertificateFile() const { return path(QStringLiteral("server.pem")); }
    QString serverKeyFile() const { return path(QStringLiteral("server.key")); }
    // The certificate (PEM) for another host name, and its key.
    QString otherCertificateFile() const { return path(QStringLiteral("other.pem")); }
    QString otherKeyFile() const { return path(QStringLiteral("other.key")); }
    // Dovecot also listens at 127.0.0.4 and 127.0.0.5 with self-signed certificates.
    void useSelfSigned() { m_selfSigned = true; }
    // The self-signed certificate (PEM) of 127.0.0.4, or of 127.0.0.5 when second.
    QString selfSignedFile(bool second = false) const
    {
        return path(second ? QStringLiteral("self2.pem") : QStringLiteral("self1.pem"));
    }
    // The certificate of a PEM file, DER-encoded, as a server sends it.
    static QByteArray certificateDer(const QString &pemFile);
    // What dovecot logged so far.
    QByteArray dovecotLog() const;

    // A mailbox user; messages go to its maildir.
    void addUser(const QString &user, const QString &password);
    // Puts a message into user's mailbox, after the ones already there.
    void addMessage(const QString &user, const QByteArray &message);
    // Empties user's mailbox.
    void clearMailbox(const QString &user);
    // The files of user's mailbox (delivered and seen).
    QStringList mailboxFiles(const QString &user) const;

    // Starts a private session bus with a secret service on it and points this
    // process at it (DBUS_SESSION_BUS_ADDRESS); call before anything uses the bus.
    bool startSecretService(QString *error);

    // A port free on loopback now.
    static quint16 freePort();
    // A process that is killed when the test process ends, even when it crashes.
    static std::unique_ptr<QProcess> childProcess();

private:
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QString maildir(const QString &user) const;
    bool makeCertificates(QString *error);
    bool run(const QString &program, const QStringList &arguments, QString *error);
    void stop(std::unique_ptr<QProcess> &process);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_dovecot;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_keyring;
    quint16 m_pop3Port = 0;
    quint16 m_pop3sPort = 0;
    QString m_mailUser; // whose files the mailboxes are
    int m_messages = 0;
    bool m_selfSigned = false;
};
