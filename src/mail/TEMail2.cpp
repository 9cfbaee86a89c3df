/*
 * Assembles the mail window: a toolbar, a splitter holding the MailboxPane and the MessagePane,
 * and the MailboxModel, MailReceiver and MailComposer that connectParts wires together. The
 * checked state of the Mode button is the mode. Unchecked is Receive Mode, where the receiver
 * fills the model and a chosen header is retrieved into the message fields. Checked is Send Mode,
 * prepared by the composer. Showing the window runs FormShow, which loads mail, and the load ends
 * in finishLoad, which selects the last InBox entry and attaches any pictures queued by open().
 * m_message holds the message last shown, for Reply, and m_deleting tracks the entry being removed
 * until the receiver answers.
 */
#include "mail/TEMail2.h"

#include "browser/KavimoFrame.h"
#include "common/ProgramPaths.h"
#include "common/Prompter.h"
#include "mail/MailComposer.h"
#include "mail/MailReceiver.h"
#include "mail/MailboxModel.h"
#include "mail/MailboxPane.h"
#include "mail/MessagePane.h"
#include "mail/TEMailCfg1.h"
#include "mail/TMailAddr1.h"
#include "mail/store/AccountStore.h"
#include "mail/store/MailServices.h"
#include "settings/store/Settings.h"
#include "ui/ColourScheme.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLocale>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown by askForAccounts when no account can be loaded.
const QString NoAccount = QStringLiteral("You must Setup Incoming and Outgoing Mail Data.");

// The window's pictures, in the order the tree and the Mode button use them.
enum Picture { InboxPicture, UnreadPicture, MessagePicture, SentPicture };

// Maps each Picture to a style standard icon. SentPicture has no case of its own and gets the
// arrow icon returned after the switch.
QIcon picture(const QStyle *style, Picture which)
{
    switch (which) {
    case InboxPicture:
        return style->standardIcon(QStyle::SP_DirOpenIcon);
    case UnreadPicture:
        return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case MessagePicture:
        return style->standardIcon(QStyle::SP_FileIcon);
    case SentPicture:
        break;
    }
    return style->standardIcon(QStyle::SP_ArrowForward);
}

} // namespace

// Qt::Window makes this widget a top-level window even when it has a parent. The model and the
// receiver are created as its children. The receiver is given two files from paths,
// EMailAttachments and a.htm.
TEMail2::TEMail2(KavimoFrame &frame, Settings &settings, Prompter &prompter, MailServices &mail,
                 const ProgramPaths &paths, const Clock &clock, TEMailCfg1 &accountsWindow, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_frame(frame)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_mail(mail)
    , m_accountsWindow(accountsWindow)
    , m_mailbox(new MailboxModel(this))
    , m_receiver(new MailReceiver(mail, prompter,
                                  {paths.file(QStringLiteral("EMailAttachments")), paths.file(QStringLiteral("a.htm"))},
                                  this))
{
    setObjectName(QStringLiteral("TEMail2"));
    setWindowTitle(QStringLiteral("Send and Receive EMail with Attachments"));
    // The tree gets the Inbox, Unread and Sent pictures as a list in that order, and the message
    // picture as a separate argument.
    m_mailbox->setPictures({picture(style(), InboxPicture), picture(style(), UnreadPicture), picture(style(), SentPicture)},
                           picture(style(), MessagePicture));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    buildToolbar(layout);
    auto *body = new QSplitter(Qt::Horizontal);
    body->setObjectName(QStringLiteral("MailSplitter"));
    // The pane works on the same model that the receiver's signals fill.
    m_mailboxPane = new MailboxPane(*m_mailbox);
    body->addWidget(m_mailboxPane);
    m_pane = new MessagePane(frame, prompter);
    body->addWidget(m_pane);
    // Only the message pane grows when the window widens.
    body->setStretchFactor(1, 1);
    // Room for a sender and a subject side by side; the tree shortens the sender first.
    body->setSizes({420, 620});
    layout->addWidget(body, 1);
    resize(1040, 720);

    // The composer is made after the message pane it writes into, and it is given the receiver's
    // account in use.
    m_composer = new MailComposer(*m_pane, settings, prompter, mail, paths, clock, m_receiver->accountInUse(), this);
    // Runs last because it connects the toolbar buttons, both panes, the receiver and the
    // composer, which must all exist by then.
    connectParts();
}

TEMail2::~TEMail2() = default;

void TEMail2::buildToolbar(QVBoxLayout *layout)
{
    auto *toolbar = new QToolBar;
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto add = [toolbar](const QString &caption, const QString &hint, const QString &name) {
        auto *button = new QToolButton;
        button->setObjectName(name);
        button->setText(caption);
        button->setToolTip(hint);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toolbar->addWidget(button);
        return button;
    };
    m_receive = add(QStringLiteral("Receive"), QStringLiteral("Receive EMail"), QStringLiteral("ReceiveButton"));
    m_send = add(QStringLiteral("Send"), QStringLiteral("Send EMail"), QStringLiteral("SendButton"));
    m_modeButton = add(QStringLiteral("Mode"), QStringLiteral("Send or Receive EMail"), QStringLiteral("ModeButton"));
    // Checkable: sendMode reads its checked state as Send Mode.
    m_modeButton->setCheckable(true);
    m_forward = add(QStringLiteral("Forward"), QStringLiteral("Forward EMail"), QStringLiteral("ForwardButton"));
    m_reply = add(QStringLiteral("Reply"), QStringLiteral("Reply to EMail"), QStringLiteral("ReplyButton"));
    m_addAll = add(QStringLiteral("Add All"), QStringLiteral("Select All EMail Addresses on the To EMail List"),
                   QStringLiteral("AddAllButton"));
    m_contacts = add(QStringLiteral("Contacts"), QStringLiteral("EMail Address Book"), QStringLiteral("ContactsButton"));
    m_accounts = add(QStringLiteral("Accounts"), QStringLiteral("Configure EMail Accounts"),
                     QStringLiteral("AccountsButton"));
    m_addContact = add(QStringLiteral("Add"), QStringLiteral("Add this Address to EMail Address Book"),
                       QStringLiteral("AddContactButton"));
    m_go = add(QStringLiteral("Go"), QStringLiteral("Go To Selected URL"), QStringLiteral("GoButton"));
    // Help has no caption, only the icon set below.
    m_help = add(QString(), QStringLiteral("Help with EMail Window"), QStringLiteral("HelpButton"));
    m_receive->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_send->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    layout->addWidget(toolbar);
    // Offered once there is an address book to show.
    for (QToolButton *button : {m_contacts, m_addContact})
        button->setEnabled(false);
}

void TEMail2::connectParts()
{
    connect(m_receive, &QToolButton::clicked, this, &TEMail2::RecvBtnClick);
    connect(m_send, &QToolButton::clicked, this, &TEMail2::SendBtnClick);
    connect(m_modeButton, &QToolButton::clicked, this, &TEMail2::SRModeBtnClick);
    connect(m_reply, &QToolButton::clicked, this, &TEMail2::ReplyBtnClick);
    connect(m_forward, &QToolButton::clicked, this, &TEMail2::ForwardBtnClick);
    // Add All goes straight to the composer, not through this window.
    connect(m_addAll, &QToolButton::clicked, m_composer, &MailComposer::AllToBtnClick);
    connect(m_help, &QToolButton::clicked, this, &TEMail2::HelpBtnClick);
    connect(m_mailboxPane, &MailboxPane::cancelRequested, this, &TEMail2::CancelLoad);
    connect(m_mailboxPane, &MailboxPane::deleteRequested, this, &TEMail2::DeleteMessage);
    connect(m_mailboxPane, &MailboxPane::entryChosen, this, &TEMail2::ShowMessage);
    connect(m_accounts, &QToolButton::clicked, this, [this] {
        m_accountsWindow.show();
        m_accountsWindow.raise();
    });
    connect(m_go, &QToolButton::clicked, this, [this] {
        // The selected text, when it is a web address.
        const QUrl url = QUrl::fromUserInput(m_pane->selectedText().trimmed());
        if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
            m_frame.OpenWebPage(url.toString());
    });
    connect(m_contacts, &QToolButton::clicked, this, [this] {
        if (!m_addressBook)
            return;
        m_addressBook->show();
        m_addressBook->raise();
        m_addressBook->activateWindow();
    });
    connect(m_addContact, &QToolButton::clicked, this, [this] {
        // Passes the shown From address to the book. Nothing happens without a book or with a
        // blank From.
        if (m_addressBook && !m_pane->from().trimmed().isEmpty())
            m_addressBook->showWithAddress(m_pane->from());
    });

    // The receiver fills the mailbox.
    connect(m_receiver, &MailReceiver::accountStarted, m_mailbox, &MailboxModel::addAccount);
    connect(m_receiver, &MailReceiver::headersArrived, m_mailbox, &MailboxModel::addHeaders);
    connect(m_receiver, &MailReceiver::progress, m_mailboxPane, &MailboxPane::showProgress);
    connect(m_receiver, &MailReceiver::lastHeader, this, [this](const MailHeaderEntry &last) {
        // The header last fetched fills the fields, as a message without text; never
        // over a message being written.
        if (sendMode())
            return;
        // Only sender, subject, recipients and date are copied. With no ShownMessage, the pane
        // shows the empty body in the plain view.
        MailMessage header;
        header.sender = last.sender;
        header.subject = last.subject;
        header.recipients = last.recipients;
        header.date = last.date;
        m_message = header;
        GetMessage(header, nullptr);
    });
    connect(m_receiver, &MailReceiver::loadFinished, this, &TEMail2::finishLoad);
    connect(m_receiver, &MailReceiver::retrieved, this, &TEMail2::retrieved);
    connect(m_receiver, &MailReceiver::retrieveFailed, this, &TEMail2::retrieveFailed);
    connect(m_receiver, &MailReceiver::removed, this, &TEMail2::removed);

    connect(m_composer, &MailComposer::accountNeeded, this, &TEMail2::askForAccounts);
    // Send stays disabled from started until ended.
    connect(m_composer, &MailComposer::started, this, [this] { m_send->setEnabled(false); });
    connect(m_composer, &MailComposer::progress, m_mailboxPane, &MailboxPane::showProgress);
    connect(m_composer, &MailComposer::ended, this, [this] {
        m_send->setEnabled(true);
        m_mailboxPane->hideProgress();
    });
    connect(m_composer, &MailComposer::sentTo, this, [this](const QString &address, const QString &subject) {
        // The recipient's name, or the address when it has none.
        const OutgoingMail::Mailbox to = OutgoingMail::mailbox(address);
        // The sent entry starts with the recipient's name, or with the address when the name is
        // empty, followed by the subject. Each part is followed by " | ".
        m_mailbox->addSent((to.name.isEmpty() ? to.address : to.name) + QLatin1String(" | ") + subject
                           + QLatin1String(" | "));
    });
    connect(m_composer, &MailComposer::finished, this, &TEMail2::sendEnded);
}

// ---------------------------------------------------------------- opening and closing

void TEMail2::open(Mode mode, const std::optional<Picture> &picture)
{
    // Read before show(): it is true only when the window was hidden, which decides whether a
    // picture must wait for the Send Mode that opening prepares afresh.
    const bool opening = !isVisible();
    m_mode = mode;
    if (picture) {
        // Pictures queue in m_pictures until attachPictures takes them. A pending flag that is
        // already set stays set.
        m_pictures << *picture;
        m_picturePending = m_picturePending || opening;
    }
    show();
    raise();
    activateWindow();
    // A window that is loading mail prepares Send Mode again when the load is over,
    // which empties the text: the picture joins after that.
    if (!loading())
        attachPictures();
}

void TEMail2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only a non-spontaneous show, as from show(), runs FormShow, so restoring does not reload
    // mail.
    if (!event->spontaneous())
        FormShow();
}

void TEMail2::FormShow()
{
    // Each opening resets the panes to the attachment list and the HTML view, repaints, applies
    // the mode given to open(), and then loads mail.
    m_pane->showAttachments();
    m_pane->setHtmlView(true);
    InitColors();
    // m_mode, set by open(), becomes the Mode button's checked state, which applyMode then reads.
    m_modeButton->setChecked(m_mode == Mode::Send);
    applyMode();
    // A blank FromAddress in the settings leaves From as applyMode set it.
    if (!m_settings.FromAddress.trimmed().isEmpty())
        m_pane->setFrom(m_settings.FromAddress);
    // The settings' ToAddress entries, copied in order into a list, are given to the composer as
    // known addresses.
    m_composer->rememberAddresses(QStringList(std::begin(m_settings.ToAddress), std::end(m_settings.ToAddress)));
    m_composer->GetEMailLog();
    LoadMail();
    emit activated();
    // The mail window's start-up tips, each time the window opens.
    if (m_settings.ShowTipsAtStart)
        if (QAction *tips = m_frame.action(QStringLiteral("ViewQuickTips1")))
            tips->trigger();
}

void TEMail2::InitColors()
{
    const Settings &G = m_settings;
    // The status label's selector matches the object name that MailboxPane gives it. Its
    // background is the selection gradient and its text the selection text colour.
    ColourScheme::paintDialog(*this, G,
                              ColourScheme::toolbarSheet(G)
                                  + QStringLiteral("QLabel#StatusLabel { background: %1; color: %2; }")
                                        .arg(ColourScheme::gradient(G, &Settings::SelectionColor,
                                                                    &Settings::SelectionColorTo, false),
                                             ColourScheme::css(G, &Settings::SelectionTextColor)));
}

void TEMail2::closeEvent(QCloseEvent *event)
{
    // Declining keeps the window open by ignoring the close; accepting cancels the sending first.
    if (m_composer->sending()) {
        if (!m_prompter.question(QStringLiteral("A message is still being sent. Stop sending and close the window?"))) {
            event->ignore();
            return;
        }
        m_composer->cancel();
    }
    // Whether or not a sending was cancelled, the receiver is stopped and the composer's
    // BuildEMailLog runs before the base close handling.
    m_receiver->stop();
    m_composer->BuildEMailLog();
    QWidget::closeEvent(event);
}

void TEMail2::changeEvent(QEvent *event)
{
    // Emits activated each time the window becomes the active one, in addition to the emit in
    // FormShow.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit activated();
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------- modes

bool TEMail2::sendMode() const
{
    // The current mode is the checked state of the Mode button, not m_mode, which holds the mode
    // open() asked for.
    return m_modeButton->isChecked();
}

void TEMail2::SRModeBtnClick()
{
    applyMode();
}

void TEMail2::applyMode()
{
    // In Send Mode: starts composing, drops a retrieval still under way, lets the composer
    // prepare, and shows the account in use as From.
    if (sendMode()) {
        startComposing();
        // A message still being retrieved no longer fills the fields.
        if (m_receiver->retrieving()) {
            m_receiver->forgetRetrieval();
            m_mailboxPane->hideProgress();
            unsetCursor();
        }
        m_composer->PreparetoSend();
        // From shows the address the account in use sends from.
        m_pane->setFrom(OutgoingMail::display(m_composer->fromMailbox()));
    } else {
        // In Receive Mode: empties the attachments of the message being written, ends the
        // receiver's session and forgets the message last shown.
        m_pane->clearAttachments();
        showReceiveMode();
        m_receiver->endSession();
        m_message = MailMessage();
    }
}

void TEMail2::showReceiveMode()
{
    m_modeButton->setText(QStringLiteral("Receive Mode"));
    m_modeButton->setIcon(picture(style(), UnreadPicture));
    m_pane->setComposing(false);
}

void TEMail2::startComposing()
{
    m_modeButton->setText(QStringLiteral("Send Mode"));
    m_modeButton->setIcon(picture(style(), SentPicture));
    m_pane->setComposing(true);
    m_message = MailMessage();
    // An empty thread, so a new message is not sent as a reply.
    m_composer->setReplyThread({});
}

void TEMail2::enterReplyMode()
{
    startComposing();
    if (!m_settings.FromAddress.trimmed().isEmpty())
        m_pane->setFrom(m_settings.FromAddress);
}

void TEMail2::ReplyBtnClick()
{
    // From is read before enterReplyMode overwrites it, and it becomes the reply's To.
    const QString original = m_pane->from();
    const OutgoingMail::Thread thread = OutgoingMail::replyTo(m_message.messageId, m_message.references);
    enterReplyMode();
    // Set after enterReplyMode, because startComposing inside it resets the thread to empty.
    m_composer->setReplyThread(thread);
    m_pane->toField()->setEditText(original);
    // From names who answers: the account in use, never the one answered.
    m_pane->setFrom(OutgoingMail::display(m_composer->fromMailbox()));
    // Replies are written in the plain text box.
    m_pane->setHtmlView(false);
}

void TEMail2::ForwardBtnClick()
{
    enterReplyMode();
    // Forward keeps the subject and the text and empties only To, for a new address.
    m_pane->toField()->setEditText(QString());
    m_pane->toField()->setFocus();
}

void TEMail2::SendBtnClick()
{
    m_composer->SendBtnClick();
}

void TEMail2::sendEnded(const SendReport &report)
{
    // Example: with two recipients sent, the status reads " EMail Sent To - " followed by the two
    // joined by a semicolon. With none sent, the status is left as it was. sendFinished is emitted
    // either way.
    if (!report.sent.isEmpty())
        m_mailboxPane->setStatus(QStringLiteral(" EMail Sent To - ") + report.sent.join(QLatin1Char(';')));
    emit sendFinished(report);
}

void TEMail2::TogMsgBtnClick()
{
    m_pane->TogMsgBtnClick();
}

void TEMail2::HelpBtnClick()
{
    m_frame.ShowHelpPage(sendMode() ? QStringLiteral("sending files over the internet.htm")
                                    : QStringLiteral("receiving pictures.htm"));
}

int TEMail2::FindToAddress(const QString &Address)
{
    return m_composer->FindToAddress(Address);
}

const QStringList &TEMail2::toAddresses() const
{
    return m_composer->ToAddresses;
}

void TEMail2::setAddressBook(TMailAddr1 *book)
{
    m_addressBook = book;
    // A null book disables Contacts and Add. A book that is set is given the To field.
    m_contacts->setEnabled(book != nullptr);
    m_addContact->setEnabled(book != nullptr);
    if (book)
        book->setToField(m_pane->toField());
}

// ---------------------------------------------------------------- receiving

bool TEMail2::loading() const
{
    return m_receiver->loading();
}

int TEMail2::messageCount() const
{
    return m_receiver->messageCount();
}

bool TEMail2::htmlView() const
{
    return m_pane->htmlView();
}

const CurrentAccount &TEMail2::accountInUse() const
{
    return m_receiver->accountInUse();
}

void TEMail2::askForAccounts()
{
    m_prompter.information(NoAccount);
    m_accountsWindow.show();
    m_accountsWindow.raise();
}

void TEMail2::RecvBtnClick()
{
    m_modeButton->setChecked(false);
    showReceiveMode();
    LoadMail();
}

void TEMail2::LoadMail()
{
    // A second load, or a load while a message is being removed, is refused.
    if (loading() || m_receiver->removing())
        return;
    setCursor(Qt::BusyCursor);
    // The attachments and the tree are emptied before the accounts are read, so a failed read
    // leaves an empty mailbox.
    m_pane->clearAttachments();
    m_mailbox->clear();
    m_receive->setEnabled(false);
    QString error;
    QList<MailAccount> accounts;
    // If the account store cannot be opened, the error is shown. If it holds no accounts, the
    // accounts window opens. Otherwise secureClearPasswords is applied to the accounts before they
    // are loaded.
    if (!m_mail.accounts.open(&error)) {
        m_prompter.error(QStringLiteral("The mail accounts cannot be read from FileCnfg.db: %1").arg(error));
    } else {
        accounts = m_mail.accounts.accounts();
        if (accounts.isEmpty())
            askForAccounts();
        else
            m_mail.secureClearPasswords(accounts);
    }
    // With no accounts, no load starts and no loadFinished comes from the receiver. The window
    // therefore restores Receive, the cursor and the queued pictures itself and emits
    // loadFinished.
    if (accounts.isEmpty()) {
        m_receive->setEnabled(true);
        unsetCursor();
        attachPictures();
        emit loadFinished();
        return;
    }
    m_receiver->load(accounts);
}

void TEMail2::finishLoad()
{
    m_mailboxPane->hideProgress();
    // The last InBox entry, when there is one, is selected and scrolled into sight.
    const QModelIndex last = m_mailbox->lastInBoxEntry();
    m_receive->setEnabled(true);
    if (last.isValid()) {
        m_mailboxPane->select(last, true);
        // In Send Mode the message being written keeps the fields.
        if (m_mailbox->folderOf(last).isValid() && !sendMode())
            ShowMessage();
    }
    unsetCursor();
    activateWindow();
    attachPictures();
    emit loadFinished();
}

// A picture about to be attached finds Send Mode prepared afresh after the load.
void TEMail2::attachPictures()
{
    // std::exchange reads and clears the flag in one step. applyMode prepares Send Mode again only
    // when a picture arrived while the window was opening.
    if (m_mode == Mode::Send && std::exchange(m_picturePending, false))
        applyMode();
    // Also cleared in Receive Mode, so a leftover flag cannot act on a later call.
    m_picturePending = false;
    if (m_pictures.isEmpty())
        return;
    // The queue is swapped out before the loop, which leaves m_pictures empty. Each picture adds
    // its path to the attachments and its description to the end of the text.
    for (const Picture &picture : std::exchange(m_pictures, {})) {
        m_pane->addAttachments({picture.path});
        m_pane->appendText(picture.description);
    }
    activateWindow();
    raise();
}

void TEMail2::CancelLoad()
{
    // Cancel stops a sending under way and whatever the receiver is doing.
    if (m_composer->sending())
        m_composer->cancel();
    m_receiver->cancel();
}

// ---------------------------------------------------------------- reading

void TEMail2::ShowMessage()
{
    const QModelIndex entry = m_mailboxPane->currentEntry();
    // Nothing is retrieved during a load or when the selection is not a header.
    if (loading() || !entry.isValid())
        return;
    // The entry's own account, reconnected to when another was in use.
    const std::optional<MailAccount> account = m_mail.accounts.account(entry.data(MailboxModel::AccountRole).toInt());
    // An entry whose account id is no longer stored is ignored.
    if (!account)
        return;
    setCursor(Qt::BusyCursor);
    const int number = entry.data(MailboxModel::NumberRole).toInt();
    // A range of 0 to 0 makes the bar a busy indicator while the message is fetched.
    m_mailboxPane->showProgress(QStringLiteral("Retrieving message %1").arg(number), 0, 0);
    // The entry's UidlRole value names the message to fetch, and number also labels the progress
    // text.
    m_receiver->retrieve(*account, entry.data(MailboxModel::UidlRole).toByteArray(), number);
}

void TEMail2::retrieved(const ShownMessage &shown)
{
    m_mailboxPane->hideProgress();
    // m_message is what ReplyBtnClick takes the message id and references from.
    m_currentMessageNumber = shown.number;
    m_message = shown.message;
    GetMessage(shown.message, &shown);
    unsetCursor();
    // A problem reported with a message that did arrive is shown after the fields and the cursor
    // are restored.
    if (!shown.problem.isEmpty())
        m_prompter.information(shown.problem);
    emit messageShown();
}

void TEMail2::retrieveFailed(const QString &problem)
{
    m_mailboxPane->hideProgress();
    unsetCursor();
    // There is no error box when the user cancelled. messageFailed is emitted in both cases.
    if (!m_receiver->cancelled())
        m_prompter.error(QStringLiteral("The message could not be retrieved. %1").arg(problem));
    emit messageFailed(problem);
}

void TEMail2::GetMessage(const MailMessage &message, const ShownMessage *shown)
{
    // Any reply thread is dropped whenever a message is shown.
    m_composer->setReplyThread({});
    m_pane->showMessage(message, shown);
    // An invalid date gives an empty status. Otherwise the date is shown in local time with the
    // pattern dd MMM yyyy hh:mm:ss.
    m_mailboxPane->setStatus(message.date.isValid() ? QLocale::system().toString(message.date.toLocalTime(),
                                                                                 QStringLiteral("dd MMM yyyy hh:mm:ss"))
                                                    : QString());
}

void TEMail2::clearMessage()
{
    m_message = MailMessage();
    m_currentMessageNumber = 0;
    m_pane->clearMessage();
    // setStatus with empty text leaves the status line shown but blank.
    m_mailboxPane->setStatus(QString());
}

void TEMail2::OpenAttachment()
{
    m_pane->OpenAttachment();
}

void TEMail2::DeleteAttachment()
{
    m_pane->DeleteAttachment();
}

// Deletes the message of the selected entry, in its own account, confirmed by its
// unique id: never the message last shown, which may be another.
void TEMail2::DeleteMessage()
{
    const QModelIndex entry = m_mailboxPane->currentEntry();
    // Refused during a load, while another message is being removed, or when no header is
    // selected.
    if (loading() || m_receiver->removing() || !entry.isValid())
        return;
    const QString question = QStringLiteral("Do You want to Delete the Message - ")
        + entry.data(MailboxModel::SubjectRole).toString() + QLatin1String(" From: ")
        + entry.data(MailboxModel::SenderRole).toString() + QLatin1Char('?');
    if (!m_prompter.question(question))
        return;
    // The account is looked up only after the question is answered, by the id stored in the entry.
    const std::optional<MailAccount> account = m_mail.accounts.account(entry.data(MailboxModel::AccountRole).toInt());
    if (!account)
        return;
    // A persistent index, so it follows the entry if rows move before removed arrives.
    m_deleting = entry;
    setCursor(Qt::BusyCursor);
    m_receiver->remove(*account, entry.data(MailboxModel::UidlRole).toByteArray());
}

void TEMail2::removed(bool ok, const QString &problem)
{
    unsetCursor();
    // Taken and reset in one step, so a second answer finds no entry.
    const QModelIndex entry = std::exchange(m_deleting, QPersistentModelIndex());
    // On failure the entry stays in the tree.
    if (!ok) {
        m_prompter.error(QStringLiteral("The message was not deleted. %1").arg(problem));
        emit deleteFailed(problem);
        return;
    }
    // The other entries keep their numbers until the next load. The entry after it
    // (or before it) is selected and shown; with none left the fields are emptied, so
    // that they never show a message that is gone.
    if (!entry.isValid()) {
        // A persistent index turns invalid once its row has left the model, and then there is
        // nothing to select.
        emit messageDeleted();
        return;
    }
    const QModelIndex folder = entry.parent();
    const int row = entry.row();
    m_mailbox->removeEntry(entry);
    const int rows = m_mailbox->rowCount(folder);
    // Example: in a folder of five, deleting row 2 leaves four and selects the new row 2, the
    // entry that followed it. Deleting row 4 leaves four and selects row 3. Deleting the only
    // entry selects the folder itself.
    const QModelIndex next = row < rows ? m_mailbox->index(row, 0, folder)
                                        : (rows > 0 ? m_mailbox->index(rows - 1, 0, folder) : QModelIndex());
    m_mailboxPane->select(next.isValid() ? next : folder);
    // In Send Mode only the selection moves. In Receive Mode the newly selected entry is
    // retrieved, or the fields are emptied when the folder has no entries left.
    if (!sendMode()) {
        if (next.isValid())
            ShowMessage();
        else
            clearMessage();
    }
    emit messageDeleted();
}
