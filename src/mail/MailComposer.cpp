#include "mail/MailComposer.h"

#include "common/LineFile.h"
#include "common/ProgramPaths.h"
#include "common/Prompter.h"
#include "mail/CertificateTrust.h"
#include "mail/MessagePane.h"
#include "mail/store/AccountStore.h"
#include "mail/store/CurrentAccount.h"
#include "mail/store/MailServices.h"
#include "mail/store/SecretStore.h"
#include "mail/store/ToAddresses.h"
#include "settings/store/Settings.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString Successfully = QStringLiteral("         Message Successfully Sent");

// The report of a send that did not reach every address, in words for the user.
QString failureText(const SendReport &report)
{
    QStringList lines;
    if (!report.sent.isEmpty())
        lines << QStringLiteral("The message was sent to %1.").arg(report.sent.join(QStringLiteral(", ")));
    for (const SendReport::Failed &failed : report.failed)
        lines << QStringLiteral("It was not sent to %1: %2").arg(failed.address.trimmed(), failed.why);
    if (!report.stopped.isEmpty() && (report.failed.isEmpty() || report.failed.constLast().why != report.stopped))
        lines << (report.sent.isEmpty() && report.failed.isEmpty() ? QStringLiteral("The message was not sent: %1")
                                                                   : QStringLiteral("The send stopped: %1"))
                     .arg(report.stopped);
    if (!report.notTried.isEmpty())
        lines << QStringLiteral("Not sent to: %1.").arg(report.notTried.join(QStringLiteral(", ")));
    lines << QStringLiteral("The message is still in the window and can be sent again.");
    return lines.join(QLatin1String("\n\n"));
}

} // namespace

MailComposer::MailComposer(MessagePane &pane, Settings &settings, Prompter &prompter, MailServices &mail,
                           const ProgramPaths &paths, const Clock &clock, CurrentAccount &account, QObject *parent)
    : QObject(parent)
    , m_pane(pane)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_mail(mail)
    , m_paths(paths)
    , m_clock(clock)
    , m_account(account)
    , m_log(paths)
{
    m_sender = new MailSender(m_mail.net);
    m_sender->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_sender, &QObject::deleteLater);
    connect(m_sender, &MailSender::progress, this, &MailComposer::sendProgress);
    connect(m_sender, &MailSender::finished, this, &MailComposer::sent);
    m_thread.start();

    connect(&m_pane, &MessagePane::openTextFileRequested, this, &MailComposer::OpnMsgBtnClick);
    connect(&m_pane, &MessagePane::addFilesRequested, this, &MailComposer::OpenAttBtnClick);
    connect(m_pane.toField()->lineEdit(), &QLineEdit::returnPressed, this, &MailComposer::ToAddressEntered);
}

MailComposer::~MailComposer()
{
    m_sender->cancel();
    m_thread.quit();
    m_thread.wait();
}

// ---------------------------------------------------------------- the To field

int MailComposer::FindToAddress(const QString &Address)
{
    const QString field = m_pane.toField()->currentText();
    ToAddresses = ToAddresses::pieces(field).mid(0, ToAddresses::Capacity);
    return ToAddresses::find(field, Address);
}

bool MailComposer::ChkListEMailAddr(const QString &Text) const
{
    if (Text.isEmpty())
        return true;
    const QComboBox *to = m_pane.toField();
    for (int i = 0; i < to->count(); ++i)
        if (to->itemText(i).toUpper() == Text)
            return true;
    return false;
}

void MailComposer::ToAddressEntered()
{
    QComboBox *to = m_pane.toField();
    const QString text = to->currentText();
    if (!ChkListEMailAddr(text.toUpper()))
        to->addItem(text);
    to->setEditText(text);
}

void MailComposer::AllToBtnClick()
{
    QComboBox *to = m_pane.toField();
    for (int i = 0; i < to->count(); ++i) {
        const QString address = to->itemText(i);
        if (FindToAddress(address) == -1)
            to->setEditText(ToAddresses::append(to->currentText(), address));
    }
}

void MailComposer::rememberAddresses(const QStringList &addresses)
{
    for (const QString &address : addresses)
        if (!address.trimmed().isEmpty())
            m_pane.toField()->addItem(address);
}

// ---------------------------------------------------------------- composing

void MailComposer::PreparetoSend()
{
    if (!m_settings.FromAddress.trimmed().isEmpty())
        m_pane.setFrom(m_settings.FromAddress);
    m_pane.setSubject(QString());
    m_pane.setText(QString());
    // A new message: nothing a message shown before carried goes with it.
    m_pane.clearAttachments();
    m_pane.setZipFile(QString());
    m_pane.toField()->setEditText(QString());
    m_pane.toField()->setFocus();
    m_pane.setHtmlView(false);
}

void MailComposer::OpnMsgBtnClick()
{
    const QString path = m_prompter.openFileName(QString(), QStringLiteral("Text Files (*.txt *.htm *.html);;All Files (*)"),
                                                 QStringLiteral("Find Text File to Send as Message"));
    if (path.isEmpty())
        return;
    bool ok = false;
    const QStringList lines = LineFile::read(path, &ok);
    if (!ok) {
        m_prompter.error(QStringLiteral("The file %1 could not be read.").arg(path));
        return;
    }
    m_pane.setText(lines.join(QLatin1Char('\n')));
}

// Adds the chosen file with every file of the same name and another extension.
void MailComposer::OpenAttBtnClick()
{
    const QString path = m_prompter.openFileName(QString(), QStringLiteral("All Files (*)"),
                                                 QStringLiteral("Find Files and Add to Attachment List"));
    if (path.isEmpty())
        return;
    const QFileInfo chosen(path);
    const QString name = chosen.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QStringList names;
    if (dot < 0) {
        // A name without an extension stands for itself, not for the whole folder.
        names << name;
    } else {
        const QString prefix = name.left(dot + 1);
        const QStringList files = chosen.dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &file : files)
            if (file.startsWith(prefix))
                names << file;
    }
    QStringList paths;
    for (const QString &file : std::as_const(names))
        paths << chosen.dir().filePath(file);
    m_pane.addAttachments(paths);
}

// ---------------------------------------------------------------- sending

OutgoingMail::Mailbox MailComposer::fromMailbox() const
{
    QString problem;
    // The account's own address; its SMTP user when that is the only address it has.
    OutgoingMail::Mailbox box = OutgoingMail::mailbox(m_account.SMTPEMail, &problem);
    if (!problem.isEmpty())
        box = OutgoingMail::mailbox(m_account.SMTPUser, &problem);
    if (!problem.isEmpty())
        box.address = m_account.SMTPEMail.trimmed().isEmpty() ? m_account.SMTPUser : m_account.SMTPEMail.trimmed();
    box.name = m_account.AccountName.trimmed();
    return box;
}

QString MailComposer::sendProblem(const QStringList &addresses, const OutgoingMail::Mailbox &from) const
{
    if (addresses.isEmpty())
        return QStringLiteral("Type the address to send to in the To field.");
    if (addresses.size() > ToAddresses::Capacity)
        return QStringLiteral("A message can go to at most %1 addresses at once; the To field holds %2.")
            .arg(ToAddresses::Capacity)
            .arg(addresses.size());
    QString problem;
    for (const QString &address : addresses) {
        OutgoingMail::mailbox(address, &problem);
        if (!problem.isEmpty())
            return QStringLiteral("The To field: %1 Nothing was sent.").arg(problem);
    }
    OutgoingMail::mailbox(from.address, &problem);
    if (!problem.isEmpty())
        return QStringLiteral("The From address: %1 Set the account's e-mail address to your address under "
                              "Accounts. Nothing was sent.")
            .arg(problem);
    problem = OutgoingMail::headerProblem(QStringLiteral("account name"), from.name);
    if (problem.isEmpty())
        problem = OutgoingMail::headerProblem(QStringLiteral("Subject"), m_pane.subject());
    if (!problem.isEmpty())
        return problem + QStringLiteral(" Nothing was sent.");
    return QString();
}

void MailComposer::SendBtnClick()
{
    m_pane.setComposing(true);
    if (m_ticket)
        return;
    if (m_account.ID == 0 || m_account.SMTPServer.trimmed().isEmpty()) {
        emit accountNeeded();
        return;
    }
    // The sending account's address goes in From, as the message will carry it.
    const OutgoingMail::Mailbox from = fromMailbox();
    m_pane.setFrom(OutgoingMail::display(from));
    const QStringList addresses = ToAddresses::sendPieces(m_pane.toField()->currentText());
    const QString problem = sendProblem(addresses, from);
    if (!problem.isEmpty()) {
        m_prompter.error(problem);
        return;
    }

    SendRequest request;
    request.server = m_account.smtp();
    request.from = from.address;
    request.fromName = from.name;
    request.thread = m_replyThread;
    request.subject = m_pane.subject();
    request.text = m_pane.text();
    request.files = m_pane.attachments();
    request.zip = !m_pane.omitZip();
    ZipFileName = m_pane.zipFile();
    request.zipField = ZipFileName;
    request.tempFolder = m_paths.file(QStringLiteral("Temp"));
    request.addresses = addresses;

    m_ticket = ++m_sends;
    emit started();
    if (!request.server.login || request.server.user.trimmed().isEmpty()) {
        startSend(request);
        return;
    }
    const int ticket = m_ticket;
    const int account = m_account.ID;
    m_mail.secrets.read(SecretStore::smtpKey(account), [this, request, ticket, account](const QString &password,
                                                                                        bool found) mutable {
        if (ticket != m_ticket)
            return;
        QString known = password;
        if (!found) {
            // Asked for, and kept in memory for the run only.
            known = m_prompter.password(QStringLiteral("The password of %1 on %2:")
                                            .arg(request.server.user, request.server.host));
            if (!known.isEmpty())
                m_mail.secrets.remember(SecretStore::smtpKey(account), known);
        }
        if (known.isEmpty()) {
            SendReport report;
            report.stopped = QStringLiteral("No password was given.");
            report.notTried = request.addresses;
            sent(ticket, report);
            return;
        }
        request.server.password = known;
        startSend(request);
    });
}

void MailComposer::cancel()
{
    m_sender->cancel();
}

void MailComposer::startSend(const SendRequest &request)
{
    const int ticket = m_ticket;
    emit progress(QStringLiteral("Sending"), 0, 0);
    QMetaObject::invokeMethod(m_sender, [sender = m_sender, ticket, request] { sender->send(ticket, request); });
}

void MailComposer::sendProgress(int ticket, const QString &what, qint64 done, qint64 total)
{
    if (ticket != m_ticket)
        return;
    // In kilobytes, so that large messages fit the bar's range.
    emit progress(what, int(done / 1024), int(total / 1024));
}

void MailComposer::sent(int ticket, const SendReport &report)
{
    if (ticket != m_ticket)
        return;
    m_ticket = 0;
    emit ended();
    // A certificate the user now trusts: the message goes out again from the start.
    if (!report.certificate.isEmpty() && report.sent.isEmpty() && !report.cancelled
        && CertificateTrust::ask(m_prompter, m_mail.accounts, m_account, AccountStore::Server::Smtp, report.stopped,
                                 report.certificate)) {
        SendBtnClick();
        return;
    }
    ZipFileName = report.zipFile;
    for (const QString &address : report.sent)
        emit sentTo(address, m_pane.subject());
    if (!report.sent.isEmpty() && !m_pane.attachments().isEmpty()) {
        SetUpLog(report.sent);
        // Kept at once, not only when the window closes: a crash loses no line.
        BuildEMailLog(false);
    }
    if (report.allSent())
        m_prompter.information(Successfully);
    else if (!report.cancelled)
        m_prompter.error(failureText(report));
    emit finished(report);
}

// ---------------------------------------------------------------- the mail log

void MailComposer::SetUpLog(const QStringList &sentTo)
{
    m_pane.addLogLines(MailLog::SetUpLog(m_pane.attachments(), sentTo, m_clock));
}

void MailComposer::GetEMailLog()
{
    m_pane.setLogLines(m_log.GetEMailLog());
}

bool MailComposer::BuildEMailLog(bool closing)
{
    QString error;
    if (m_log.BuildEMailLog(m_pane.logLines(), &error)) {
        m_logProblemTold = false;
        return true;
    }
    if (closing)
        m_prompter.error(QStringLiteral("The mail log could not be saved, so the lines added since the mail window "
                                        "opened are lost. %1")
                             .arg(error));
    else if (!m_logProblemTold)
        m_prompter.error(QStringLiteral("The mail log could not be saved; it is tried again when the mail window "
                                        "closes. %1")
                             .arg(error));
    m_logProblemTold = true;
    return false;
}
