#pragma once

#include "mail/store/Pop3Session.h"

#include <QList>

class AccountStore;
class SecretStore;
struct MailAccount;

// What the mail windows share, made once by the program: the accounts, their
// passwords and how connections are made.
class MailServices
{
public:
    MailServices(AccountStore &accounts, SecretStore &secrets, const MailNetOptions &net);

    AccountStore &accounts;
    SecretStore &secrets;
    MailNetOptions net;

    // Moves the passwords an older file kept in the clear into the secret store (or,
    // without one, into memory for the run) and empties their columns.
    void secureClearPasswords(const QList<MailAccount> &records);
};
