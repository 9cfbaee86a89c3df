#pragma once

#include "mail/store/MailAccount.h"
#include "mail/store/Pop3Session.h"
#include "mail/store/SmtpSession.h"

#include <QString>

// The server settings of a mail account, as a request to its servers carries them.
// Its passwords are held in memory only, as they came from the secret store or the
// user.
struct CurrentAccount
{
    int ID = 0;
    QString AccountName; // the name outgoing mail shows with the sender's address
    QString POP3Server;
    quint16 POP3Port = 0;
    QString POP3User;
    QString POP3Password;
    MailSecurity POP3Security = MailSecurity::StartTls;
    QString SMTPServer;
    quint16 SMTPPort = 0;
    QString SMTPUser;
    QString SMTPPassword;
    QString SMTPEMail; // the account's own address
    MailSecurity SMTPSecurity = MailSecurity::StartTls;
    bool SMTPLogin = false;
    QByteArray POP3Certificate; // the fingerprints of certificates the user trusts
    QByteArray SMTPCertificate;

    // LoadAccountSettings: copies a record (ports cut to 16 bits; SMTPLogin follows
    // SMTPAuth 0 or 1 and stays as it was for any other value). The passwords are
    // set by whoever read them.
    void load(const MailAccount &account)
    {
        ID = account.ID;
        AccountName = account.AccountName;
        POP3Server = account.POPServerName;
        POP3Port = quint16(account.POPServerPort);
        POP3User = account.POPServerUser;
        POP3Security = account.POPSecurity;
        SMTPServer = account.SMTPServerName;
        SMTPPort = quint16(account.SMTPPort);
        SMTPUser = account.SMTPServerUser;
        SMTPEMail = account.SMTPUserEMail;
        SMTPSecurity = account.SMTPSecurity;
        POP3Certificate = account.POPCertificate;
        SMTPCertificate = account.SMTPCertificate;
        if (account.SMTPAuth == 0 || account.SMTPAuth == 1)
            SMTPLogin = account.SMTPAuth == 1;
        POP3Password.clear();
        SMTPPassword.clear();
    }

    Pop3Server pop3() const { return {POP3Server, POP3Port, POP3User, POP3Password, POP3Security, POP3Certificate}; }
    SmtpServer smtp() const
    {
        return {{SMTPServer, SMTPPort, SMTPUser, SMTPPassword, SMTPSecurity, SMTPCertificate}, SMTPLogin};
    }
};
