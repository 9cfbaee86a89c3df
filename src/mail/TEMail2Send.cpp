// The send side of the mail window: composing, Reply and Forward, the To field's
// remembered addresses, attachments, and sending through the account's SMTP server.

#include "mail/TEMail2.h"

#include "settings/store/Settings.h"
#include "common/LineFile.h"
#include "common/ProgramPaths.h"
#include "common/Prompter.h"
#include "mail/CertificateTrust.h"
#include "mail/TEMailCfg1.h"
#include "mail/TMailAddr1.h"
#include "mail/store/MailServices.h"
#include "mail/store/OutgoingMail.h"
#include "mail/store/SecretStore.h"
#include "mail/store/ToAddresses.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Shown in an information prompt only when report.allSent() holds; the leading spaces are part of
// the text the user sees.
const QString Successfully = QStringLiteral("         Message Successfully Sent");

// The report of a send that did not reach every address, in words for the user.
QString failureText(const SendReport &report)
{
    // Builds one paragraph per fact, joined by blank lines. Example: sent to a, failed for b with
    // "refused", stopped "refused" gives the sent line, the b line and the closing line, and no
    // stop line.
    QStringList lines;
    if (!report.sent.isEmpty())
        lines << QStringLiteral("The message was sent to %1.").arg(report.sent.join(QStringLiteral(", ")));
    for (const SendReport::Failed &failed : report.failed)
        lines << QStringLiteral("It was not sent to %1: %2").arg(failed.address.trimmed(), failed.why);
    // The stop reason is added only when it differs from the last failure's reason. Its wording
    // depends on whether any address was tried at all.
    if (!report.stopped.isEmpty() && (report.failed.isEmpty() || report.failed.constLast().why != report.stopped))
        lines << (report.sent.isEmpty() && report.failed.isEmpty() ? QStringLiteral("The message was not sent: %1")
                                                                   : QStringLiteral("The send stopped: %1"))
                     .arg(report.stopped);
    if (!report.notTried.isEmpty())
        lines << QStringLiteral("Not sent to: %1.").arg(report.notTried.join(QStringLiteral(", ")));
    // Every failure report ends with this line.
    lines << QStringLiteral("The message is still in the window and can be sent again.");
    return lines.join(QLatin1String("\n\n"));
}

} // namespace

// The sender lives on m_sendThread. Its signals reach this window through queued connections, and
// it is deleted once that thread finishes. The thread starts only after the connections exist.
void TEMail2::buildSendSide()
{
    m_sender = new MailSender(m_mail.net);
    m_sender->moveToThread(&m_sendThread);
    connect(&m_sendThread, &QThread::finished, m_sender, &QObject::deleteLater);
    connect(m_sender, &MailSender::progress, this, &TEMail2::sendProgress);
    connect(m_sender, &MailSender::finished, this, &TEMail2::sent);
    m_sendThread.start();

    connect(SendBtn, &QToolButton::clicked, this, &TEMail2::SendBtnClick);
    connect(ReplyBtn, &QToolButton::clicked, this, &TEMail2::ReplyBtnClick);
    connect(ForwardBtn, &QToolButton::clicked, this, &TEMail2::ForwardBtnClick);
    connect(AllToBtn, &QToolButton::clicked, this, &TEMail2::AllToBtnClick);
    connect(OpnMsgBtn, &QToolButton::clicked, this, &TEMail2::OpnMsgBtnClick);
    connect(OpenAttBtn, &QToolButton::clicked, this, &TEMail2::OpenAttBtnClick);
    // Return in the To field's edit line adds the typed text to the field's drop-down list.
    connect(CMBTOADR->lineEdit(), &QLineEdit::returnPressed, this, &TEMail2::ToAddressEntered);
    Text5->installEventFilter(this);
    // Does nothing when no address book was set. m_addressBook is a QPointer, so this also covers
    // a book that has since been destroyed.
    connect(AddrBtn, &QToolButton::clicked, this, [this] {
        if (!m_addressBook)
            return;
        m_addressBook->show();
        m_addressBook->raise();
        m_addressBook->activateWindow();
    });
    connect(AddrAddBtn, &QToolButton::clicked, this, [this] {
        // Offers the From field's text to the address book, and only when that text is not blank.
        if (m_addressBook && !Text2->text().trimmed().isEmpty())
            m_addressBook->showWithAddress(Text2->text());
    });
}

// ---------------------------------------------------------------- the To field

int TEMail2::FindToAddress(const QString &Address)
{
    // Keeps the To field's pieces, cut to ToAddresses::Capacity, for toAddresses(). It returns the
    // position ToAddresses::find gives, and -1 when the address is absent, as AllToBtnClick relies
    // on.
    ToAddresses = ToAddresses::pieces(CMBTOADR->currentText()).mid(0, ToAddresses::Capacity);
    return ToAddresses::find(CMBTOADR->currentText(), Address);
}

// Callers pass Text already upper-cased; each item is upper-cased before comparing. Empty text
// counts as present, so an empty entry is never added.
bool TEMail2::ChkListEMailAddr(const QString &Text) const
{
    if (Text.isEmpty())
        return true;
    for (int i = 0; i < CMBTOADR->count(); ++i)
        if (CMBTOADR->itemText(i).toUpper() == Text)
            return true;
    return false;
}

// Adds the typed text unless the list holds it already, ignoring case. Setting the edit text
// afterwards keeps the field showing exactly what was typed.
void TEMail2::ToAddressEntered()
{
    const QString text = CMBTOADR->currentText();
    if (!ChkListEMailAddr(text.toUpper()))
        CMBTOADR->addItem(text);
    CMBTOADR->setEditText(text);
}

// FindToAddress rereads the field on each pass, so an address already appended is found again.
// Example: items {a, b, a} with field "a" appends b once and skips both a's.
void TEMail2::AllToBtnClick()
{
    for (int i = 0; i < CMBTOADR->count(); ++i) {
        const QString address = CMBTOADR->itemText(i);
        if (FindToAddress(address) == -1)
            CMBTOADR->setEditText(ToAddresses::append(CMBTOADR->currentText(), address));
    }
}

// ---------------------------------------------------------------- composing

void TEMail2::enterReplyMode()
{
    // Both Reply and Forward start here. From takes the settings' FromAddress only when it is not
    // blank.
    startComposing();
    if (!m_settings.FromAddress.trimmed().isEmpty())
        Text2->setText(m_settings.FromAddress);
}

void TEMail2::ReplyBtnClick()
{
    // The shown message's From is read before enterReplyMode changes Text2; it becomes the reply's
    // To.
    const QString original = Text2->text();
    // The threading ids come from m_message before startComposing replaces it with an empty
    // outgoing message.
    const OutgoingMail::Thread thread = OutgoingMail::replyTo(m_message.messageId, m_message.references);
    enterReplyMode();
    m_replyThread = thread;
    CMBTOADR->setEditText(original);
    // From names who answers: the account in use, never the one answered.
    Text2->setText(OutgoingMail::display(fromMailbox()));
    HtmlView = false;
    applyView();
}

void TEMail2::ForwardBtnClick()
{
    // Forward clears To and puts the cursor there for the new recipient.
    enterReplyMode();
    CMBTOADR->setEditText(QString());
    CMBTOADR->setFocus();
}

void TEMail2::OpnMsgBtnClick()
{
    const QString path = m_prompter.openFileName(QString(), QStringLiteral("Text Files (*.txt *.htm *.html);;All Files (*)"),
                                                 QStringLiteral("Find Text File to Send as Message"));
    // A cancelled dialog leaves the message text as it was.
    if (path.isEmpty())
        return;
    bool ok = false;
    const QStringList lines = LineFile::read(path, &ok);
    // An unreadable file is reported and leaves the text unchanged.
    if (!ok) {
        m_prompter.error(QStringLiteral("The file %1 could not be read.").arg(path));
        return;
    }
    Text4->setPlainText(lines.join(QLatin1Char('\n')));
}

// Adds the chosen file with every file of the same name and another extension.
void TEMail2::OpenAttBtnClick()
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
        // The prefix keeps the dot. Example: "report.pdf" gives "report.", which matches
        // "report.pdf" and "report.txt" but not "reports.pdf". The chosen file always matches its
        // own prefix.
        const QString prefix = name.left(dot + 1);
        // Hidden files are included. Names come sorted, so attachments are added in name order as
        // full paths.
        const QStringList files = chosen.dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &file : files)
            if (file.startsWith(prefix))
                names << file;
    }
    for (const QString &file : std::as_const(names))
        ListBox1->addItem(chosen.dir().filePath(file));
}

void TEMail2::Text5DblClick()
{
    // The dialog starts from the current zip name.
    const QString path = m_prompter.saveFileName(Text5->text().trimmed(), QStringLiteral("Zip Files (*.Zip *.zip);;All Files (*)"));
    if (path.isEmpty())
        return;
    // ".Zip" is appended unless the suffix is already zip in any case. Example: "mail" becomes
    // "mail.Zip", while "a.ZIP" stays.
    Text5->setText(QFileInfo(path).suffix().toUpper() == QLatin1String("ZIP") ? path : path + QStringLiteral(".Zip"));
}

// ---------------------------------------------------------------- sending

OutgoingMail::Mailbox TEMail2::fromMailbox() const
{
    // Tries SMTPEMail, then SMTPUser. When neither parses, the raw text is used: SMTPEMail
    // trimmed, or SMTPUser as it stands when the e-mail field is blank. The name is always the
    // trimmed account name.
    const CurrentAccount &account = m_mail.current;
    QString problem;
    // The account's own address; its SMTP user when that is the only address it has.
    OutgoingMail::Mailbox box = OutgoingMail::mailbox(account.SMTPEMail, &problem);
    if (!problem.isEmpty())
        box = OutgoingMail::mailbox(account.SMTPUser, &problem);
    if (!problem.isEmpty())
        box.address = account.SMTPEMail.trimmed().isEmpty() ? account.SMTPUser : account.SMTPEMail.trimmed();
    box.name = account.AccountName.trimmed();
    return box;
}

// Returns the first problem found, checked in this order, or an empty string when the message may
// go. sendPieces is not cut to Capacity, so an overfull To field is caught here.
QString TEMail2::sendProblem(const QStringList &addresses, const OutgoingMail::Mailbox &from) const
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
        problem = OutgoingMail::headerProblem(QStringLiteral("Subject"), Text3->text());
    if (!problem.isEmpty())
        return problem + QStringLiteral(" Nothing was sent.");
    return QString();
}

void TEMail2::SendBtnClick()
{
    // The attachment button is enabled even when the send is then refused.
    OpenAttBtn->setEnabled(true);
    // A nonzero ticket means a send is under way; the click is ignored until sent() clears it.
    if (m_sendTicket)
        return;
    // An account with no ID or no SMTP server sends the user to set up accounts instead.
    if (m_mail.current.ID == 0 || m_mail.current.SMTPServer.trimmed().isEmpty()) {
        askForAccounts();
        return;
    }
    // The sending account's address goes in From, as the message will carry it.
    const OutgoingMail::Mailbox from = fromMailbox();
    // From is shown as the message will carry it before any checks run.
    if (Text2->text() != OutgoingMail::display(from))
        Text2->setText(OutgoingMail::display(from));
    const QStringList addresses = ToAddresses::sendPieces(CMBTOADR->currentText());
    const QString problem = sendProblem(addresses, from);
    if (!problem.isEmpty()) {
        m_prompter.error(problem);
        return;
    }

    SendRequest request;
    request.server = m_mail.current.smtp();
    request.from = from.address;
    request.fromName = from.name;
    request.thread = m_replyThread;
    request.subject = Text3->text();
    request.text = Text4->toPlainText();
    for (int i = 0; i < ListBox1->count(); ++i)
        request.files << ListBox1->item(i)->text();
    request.zip = !OmitZipBox->isChecked();
    // This is replaced by report.zipFile when the send ends.
    ZipFileName = Text5->text();
    request.zipField = ZipFileName;
    request.tempFolder = m_paths.file(QStringLiteral("Temp"));
    request.addresses = addresses;

    // Each send gets a new ticket number. Answers carrying an older ticket are dropped by
    // sendProgress, sent and the password callback.
    m_sendTicket = ++m_sends;
    SendBtn->setEnabled(false);
    // Without login, or with a blank user, the send starts at once with no password.
    if (!request.server.login || request.server.user.trimmed().isEmpty()) {
        startSend(request);
        return;
    }
    const int ticket = m_sendTicket;
    const int account = m_mail.current.ID;
    // The password is read asynchronously. The callback is dropped if another send or a finished
    // one has changed the ticket meanwhile.
    m_mail.secrets.read(SecretStore::smtpKey(account), [this, request, ticket, account](const QString &password,
                                                                                        bool found) mutable {
        if (ticket != m_sendTicket)
            return;
        QString known = password;
        if (!found) {
            // Asked for, and kept in memory for the run only.
            known = m_prompter.password(QStringLiteral("The password of %1 on %2:")
                                            .arg(request.server.user, request.server.host));
            if (!known.isEmpty())
                m_mail.secrets.remember(SecretStore::smtpKey(account), known);
        }
        // No password ends the send through sent(), with every address not tried. This re-enables
        // Send and shows the failure text.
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

void TEMail2::startSend(const SendRequest &request)
{
    const int ticket = m_sendTicket;
    showProgress(QStringLiteral("Sending"), 0, 0);
    // The request is copied into the functor, and send runs on the sender's thread, not the
    // window's.
    QMetaObject::invokeMethod(m_sender, [sender = m_sender, ticket, request] { sender->send(ticket, request); });
}

void TEMail2::sendProgress(int ticket, const QString &what, qint64 done, qint64 total)
{
    if (ticket != m_sendTicket)
        return;
    // In kilobytes, so that large messages fit the bar's range.
    showProgress(what, int(done / 1024), int(total / 1024));
}

void TEMail2::sent(int ticket, const SendReport &report)
{
    if (ticket != m_sendTicket)
        return;
    // The ticket is cleared first so that the retry below is not refused by SendBtnClick's busy
    // check.
    m_sendTicket = 0;
    SendBtn->setEnabled(true);
    hideProgress();
    // A certificate the user now trusts: the message goes out again from the start.
    if (!report.certificate.isEmpty() && report.sent.isEmpty() && !report.cancelled
        && CertificateTrust::ask(m_prompter, m_mail, AccountStore::Server::Smtp, report.stopped, report.certificate)) {
        SendBtnClick();
        return;
    }
    ZipFileName = report.zipFile;
    for (const QString &address : report.sent)
        AddSentNode(address);
    if (!report.sent.isEmpty()) {
        StatusLabel->setVisible(true);
        StatusLabel->setText(QStringLiteral(" EMail Sent To - ") + report.sent.join(QLatin1Char(';')));
    }
    // The log records only sends that carried attachments and reached someone.
    if (!report.sent.isEmpty() && ListBox1->count() > 0) {
        SetUpLog(report.sent);
        // Kept at once, not only when the window closes: a crash loses no line.
        BuildEMailLog(false);
    }
    // A cancelled send shows no message, but sendFinished is still emitted.
    if (report.allSent())
        m_prompter.information(Successfully);
    else if (!report.cancelled)
        m_prompter.error(failureText(report));
    emit sendFinished(report);
}

void TEMail2::AddSentNode(const QString &address)
{
    // The first tree item titled SentMessages gets the node "name | subject | "; with no such item
    // nothing is added.
    for (QTreeWidgetItem *item : treeOrder()) {
        if (item->text(0) == SentMessages) {
            // The recipient's name, or the address when it has none.
            const OutgoingMail::Mailbox to = OutgoingMail::mailbox(address);
            new QTreeWidgetItem(item, {(to.name.isEmpty() ? to.address : to.name) + QLatin1String(" | ") + Text3->text()
                                       + QLatin1String(" | ")});
            item->setExpanded(true);
            return;
        }
    }
}

// ---------------------------------------------------------------- the mail log

void TEMail2::SetUpLog(const QStringList &sentTo)
{
    QStringList files;
    for (int i = 0; i < ListBox1->count(); ++i)
        files << ListBox1->item(i)->text();
    // The new lines are built from the attachment paths, the recipients and the clock, and go
    // below the existing ones.
    ListBox2->addItems(MailLog::SetUpLog(files, sentTo, m_clock));
}

void TEMail2::GetEMailLog()
{
    // Replaces the list with the stored log.
    ListBox2->clear();
    ListBox2->addItems(m_log.GetEMailLog());
}

bool TEMail2::BuildEMailLog(bool closing)
{
    QStringList lines;
    for (int i = 0; i < ListBox2->count(); ++i)
        lines << ListBox2->item(i)->text();
    QString error;
    // Writes every line in the list. A success re-arms the one-time warning.
    if (m_log.BuildEMailLog(lines, &error)) {
        m_logProblemTold = false;
        return true;
    }
    // At close the loss is always reported. Otherwise the user is told once until a save succeeds.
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

void TEMail2::DeleteLogEntry()
{
    QListWidgetItem *item = ListBox2->currentItem();
    // The entry leaves the list only; the stored log changes at the next BuildEMailLog.
    if (item && m_prompter.question(QStringLiteral("Do You want to Delete the EMail Log Entry - ") + item->text()
                                    + QLatin1Char('?')))
        delete item;
}

// ---------------------------------------------------------------- the address book

void TEMail2::setAddressBook(TMailAddr1 *book)
{
    m_addressBook = book;
    // A null book disables Contacts and Add.
    AddrBtn->setEnabled(book != nullptr);
    AddrAddBtn->setEnabled(book != nullptr);
    if (!book)
        return;
    // The book gets the To field, so its Select fills this window's To.
    book->setToField(CMBTOADR);
}
