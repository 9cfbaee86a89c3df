#pragma once

#include <QByteArray>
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
    // Empty when it checks out, otherwise why it does not, in words for the user.
    QString verify(const QList<QByteArray> &chain, const QString &host) const;

private:
    QString m_extraAuthorities;
};
