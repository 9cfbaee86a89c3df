#pragma once

#include "mail/store/MailFailure.h"
#include "mail/store/MailSecurity.h"

#include <QByteArray>
#include <QString>

namespace MailNet {
struct SessionState;
}

// Where and as whom a mail server is reached.
struct MailServerAddress
{
    QString host;
    quint16 port = 0;
    QString user;
    QString password;
    MailSecurity security = MailSecurity::StartTls;
    QByteArray trustedCertificate; // the fingerprint of a certificate the user trusts for it
};

// What every session with a mail server offers besides its protocol: stopping it from
// another thread, and how its last call ended.
class MailConversation
{
public:
    using Failure = MailFailure;

    // Stops what the session is doing as soon as it waits for the network; any thread.
    void cancel();
    // Lets the next call run after a cancel().
    void resetCancel();

    Failure failure() const;
    // The last failure in words for the user.
    QString errorText() const;
    // When the last call failed on the server's certificate: that certificate (DER),
    // for the user to look at and perhaps trust.
    QByteArray refusedCertificate() const;

protected:
    MailConversation() = default;
    ~MailConversation() = default;
    // The state the calls above read; the session hands it over once, when made.
    void keep(MailNet::SessionState *state) { m_state = state; }

private:
    MailNet::SessionState *m_state = nullptr;
};
