#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Checks a server's certificate chain the way a careful mail client must before it
// sends a password: signed, through the chain, by an authority of the system's trust
// store, valid today, meant for a TLS server and issued for the host name the user
// typed (never for a name the connection found out for itself).
class CertificateCheck
{
public:
    // extraAuthorities: a PEM file of authorities trusted besides the system's; empty
    // in the program, a test's own authority in the tests.
    explicit CertificateCheck(const QString &extraAuthorities = QString());

    // The chain as the server sent it, its own certificate first, each DER-encoded.
    // Empty when it checks out, otherwise why it does not, in words for the user. A
    // server certificate whose fingerprint is trusted (as the user chose to trust it
    // for the account) checks out whatever signed it and whatever name it carries.
    QString verify(const QList<QByteArray> &chain, const QString &host, const QByteArray &trusted = QByteArray()) const;

    // What the user is shown of a certificate before trusting it.
    struct Details
    {
        QString subject;
        QString issuer;
        QDateTime validFrom;
        QDateTime validTo;
        QByteArray fingerprint; // SHA-256, lower-case hex
    };
    // The certificate's details; an empty fingerprint when der is no certificate.
    static Details details(const QByteArray &der);
    // The SHA-256 fingerprint of a DER certificate, lower-case hex: what is kept to
    // trust exactly that certificate.
    static QByteArray fingerprint(const QByteArray &der);
    // "AB:CD:...", as certificates are usually shown.
    static QString readable(const QByteArray &fingerprint);

private:
    QString m_extraAuthorities;
};
