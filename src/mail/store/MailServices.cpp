#include "mail/store/MailServices.h"

#include "mail/store/AccountStore.h"
#include "mail/store/SecretStore.h"

MailServices::MailServices(AccountStore &accounts, SecretStore &secrets, const MailNetOptions &net)
    : accounts(accounts)
    , secrets(secrets)
    , net(net)
{
}

void MailServices::secureClearPasswords(const QList<MailAccount> &records)
{
    for (const MailAccount &record : records) {
        if (record.clearPOPPassword.isEmpty() && record.clearSMTPPassword.isEmpty())
            continue;
        if (!record.clearPOPPassword.isEmpty())
            secrets.write(SecretStore::popKey(record.ID), record.clearPOPPassword);
        if (!record.clearSMTPPassword.isEmpty())
            secrets.write(SecretStore::smtpKey(record.ID), record.clearSMTPPassword);
        accounts.clearPasswords(record.ID);
    }
}
