/*
 * Asks the user whether to trust a server certificate that could not be checked, and keeps the
 * answer. question builds the prompt from the certificate's details, with its dates in the system
 * locale's short format and its fingerprint made readable. ask shows that prompt and, on Yes,
 * first stores the fingerprint on the current account in memory and then through the account
 * store, so that a failed store still leaves the certificate trusted for the session.
 */
#include "mail/CertificateTrust.h"

#include "common/Prompter.h"
#include "mail/store/CertificateCheck.h"
#include "mail/store/CurrentAccount.h"

#include <QLocale>

QString CertificateTrust::question(const QString &serverName, const QString &host, const QString &account,
                                   const QString &problem, const QByteArray &certificate)
{
    const CertificateCheck::Details shown = CertificateCheck::details(certificate);
    const QLocale locale = QLocale::system();
    return QStringLiteral("The certificate of the %1 server %2 of the account \"%3\" could not be checked: %4\n\n"
                          "Issued to: %5\nIssued by: %6\nValid from: %7\nValid until: %8\nSHA-256 fingerprint:\n%9\n\n"
                          "Trust exactly this certificate for this account? Answer Yes only when you know that the "
                          "server uses it, for instance when its fingerprint is the one your provider or "
                          "administrator gives. Kavimo asks again if the server ever shows another certificate.")
        .arg(serverName, host, account, problem, shown.subject, shown.issuer,
             locale.toString(shown.validFrom.toLocalTime(), QLocale::ShortFormat),
             locale.toString(shown.validTo.toLocalTime(), QLocale::ShortFormat),
             CertificateCheck::readable(shown.fingerprint));
}

bool CertificateTrust::ask(Prompter &prompter, AccountStore &accounts, CurrentAccount &current,
                           AccountStore::Server server, const QString &problem, const QByteArray &certificate)
{
    // Every server other than Smtp is treated as POP3, both for the label and for which host and
    // certificate fields are used.
    const bool smtp = server == AccountStore::Server::Smtp;
    const QByteArray fingerprint = CertificateCheck::fingerprint(certificate);
    // With no certificate bytes or an account ID of 0 the user is not asked and false is returned.
    if (certificate.isEmpty() || current.ID == 0
        || !prompter.question(question(smtp ? QStringLiteral("SMTP") : QStringLiteral("POP3"),
                                       smtp ? current.SMTPServer : current.POP3Server, current.AccountName, problem,
                                       certificate)))
        return false;
    (smtp ? current.SMTPCertificate : current.POP3Certificate) = fingerprint;
    // The in-memory fingerprint is already set, so a failed store only reports an error and the
    // certificate counts as trusted.
    QString error;
    if (!accounts.trustCertificate(current.ID, server, fingerprint, &error))
        prompter.error(QStringLiteral("The certificate is trusted until Kavimo ends, but could not be kept with the "
                                      "account: %1")
                           .arg(error));
    // True means the user chose to trust the certificate, whether or not the account store kept
    // it.
    return true;
}
