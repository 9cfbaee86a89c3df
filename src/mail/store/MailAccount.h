#pragma once

#include "mail/store/MailSecurity.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One record of "EMailCfg": everything needed to read mail from an account's POP3
// server and to send through its SMTP server. Passwords are not part of it: they live
// in the desktop's secret store (SecretStore), keyed by the record's ID.
struct MailAccount
{
    int ID = 0; // 0 for a record not saved yet
    QString AccountName;
    QString POPServerName;
    QString POPServerUser;
    int POPServerPort = 110;
    MailSecurity POPSecurity = MailSecurity::StartTls;
    QString SMTPServerName;
    QString SMTPServerUser;
    QString SMTPUserEMail;
    int SMTPPort = 587; // the submission port, with STARTTLS
    int SMTPAuth = 1; // 0 "None", 1 "Simple Login"
    MailSecurity SMTPSecurity = MailSecurity::StartTls;
    QDateTime LastUpdated;

    // The SHA-256 fingerprints (hex) of the certificates the user chose to trust for
    // each server when they could not be checked. Kept in a table of the program's
    // own, MailCertificates, beside the record.
    QByteArray POPCertificate;
    QByteArray SMTPCertificate;

    // Passwords an older file kept in the clear, read so that they can be moved into
    // the secret store and the columns emptied; never written back.
    QString clearPOPPassword;
    QString clearSMTPPassword;
};
