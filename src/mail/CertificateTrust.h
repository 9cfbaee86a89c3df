#pragma once

#include "mail/store/AccountStore.h"

#include <QByteArray>
#include <QString>

class Prompter;
struct CurrentAccount;

// A server certificate that could not be checked (signed by a private authority,
// self-signed, for another name) is shown to the user, who may trust exactly that
// certificate for the server of the account in use. The choice is kept with the
// account; a server that later shows any other certificate is asked about again.
class CertificateTrust
{
public:
    // Shows the certificate (DER) and why it was refused, and asks. True when the user
    // trusts it: it is then kept with the account in accounts and trusted by account.
    static bool ask(Prompter &prompter, AccountStore &accounts, CurrentAccount &account, AccountStore::Server server,
                    const QString &problem, const QByteArray &certificate);
    // The question ask() puts.
    static QString question(const QString &serverName, const QString &host, const QString &account,
                            const QString &problem, const QByteArray &certificate);
};
