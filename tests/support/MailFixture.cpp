#include "MailFixture.h"

#include "mail/TEMail2.h"

#include <QDir>

MailFixture::MailFixture(const MailNetOptions &net)
    : paths(dir.path())
    , database(dir.path())
    , accounts(
          [this] {
              database.open();
              return database.connection();
          },
          clock)
    , mail(accounts, secrets, net)
    , accountsWindow(mail, frame, settings, prompter)
{
    QDir().mkpath(paths.file(QStringLiteral("EMailAttachments")));
    settings.SetDefaultColors();
    settings.SetDefaultOptions();
}

MailAccount MailFixture::addAccount(const QString &name, const QString &user, const QString &password,
                                    const QString &host, quint16 port, MailSecurity security)
{
    MailAccount account;
    account.AccountName = name;
    account.POPServerName = host;
    account.POPServerUser = user;
    account.POPServerPort = port;
    account.POPSecurity = security;
    QString error;
    if (!accounts.save(account, &error))
        qWarning("The account could not be saved: %s", qPrintable(error));
    secrets.write(SecretStore::popKey(account.ID), password);
    return account;
}

void MailFixture::setSmtp(MailAccount &account, const QString &host, quint16 port, const QString &user,
                          const QString &password, MailSecurity security)
{
    account.SMTPServerName = host;
    account.SMTPPort = port;
    account.SMTPServerUser = user;
    account.SMTPSecurity = security;
    account.SMTPAuth = 1;
    QString error;
    if (!accounts.save(account, &error))
        qWarning("The account could not be saved: %s", qPrintable(error));
    secrets.write(SecretStore::smtpKey(account.ID), password);
}

TEMail2 *MailFixture::newMailWindow()
{
    auto *window = new TEMail2(frame, settings, prompter, mail, paths, clock, accountsWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    settings.MailWindowMode = QStringLiteral("R");
    return window;
}
