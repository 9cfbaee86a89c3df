#pragma once

#include "mail/store/MailMessage.h"
#include "mail/store/MailSender.h"
#include "mail/store/MailWorker.h"
#include "ui/ColourScheme.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <optional>

class Clock;
class KavimoFrame;
class MailboxModel;
class MailboxPane;
class MailComposer;
class MailReceiver;
class MailServices;
class MessagePane;
class ProgramPaths;
class Prompter;
class QToolButton;
class QVBoxLayout;
class Settings;
class TEMailCfg1;
class TMailAddr1;
struct CurrentAccount;

// The mail window: the tree of every account's mailbox on the left, the message pane
// on the right, and the toolbar over both. Receive Mode lists the headers of each
// account's POP3 mailbox and shows the message chosen; Send Mode writes a message in
// the same fields and sends it. The receiver and the composer do the work on threads
// of their own; the window shows progress and can cancel.
class TEMail2 : public QWidget, public SchemePainted
{
    Q_OBJECT

public:
    // How the window opens.
    enum class Mode { Receive, Send };
    // A page picture to attach, with the text that describes it.
    struct Picture
    {
        QString path;
        QString description;
    };

    TEMail2(KavimoFrame &frame, Settings &settings, Prompter &prompter, MailServices &mail,
            const ProgramPaths &paths, const Clock &clock, TEMailCfg1 &accountsWindow, QWidget *parent = nullptr);
    ~TEMail2() override;

    // Shows the window in mode, with picture attached once the mail is loaded; a window
    // showing already only comes to the front, and the picture joins the message.
    void open(Mode mode, const std::optional<Picture> &picture = std::nullopt);

    bool loading() const;
    // The messages the mailbox loaded last holds.
    int messageCount() const;
    // The number of the message shown.
    int currentMessageNumber() const { return m_currentMessageNumber; }
    bool htmlView() const;
    // The account the window reads and sends with.
    const CurrentAccount &accountInUse() const;
    // The pieces of the To field FindToAddress read last.
    const QStringList &toAddresses() const;

    // Operations.
    void LoadMail();
    void ShowMessage();
    int FindToAddress(const QString &Address);
    // The address book the Contacts and Add buttons show; it lives as long as the
    // program, and its Select puts addresses into this window's To field.
    void setAddressBook(TMailAddr1 *book);
    void InitColors() override;

    // Commands.
    void RecvBtnClick();
    void SendBtnClick();
    void ReplyBtnClick();
    void ForwardBtnClick();
    void SRModeBtnClick();
    void TogMsgBtnClick();
    void HelpBtnClick();
    void CancelLoad();
    // Delete on the selected tree entry, or on the selected attachment.
    void DeleteMessage();
    void DeleteAttachment();
    void OpenAttachment();

signals:
    // The window was shown or became active.
    void activated();
    // The load that LoadMail started has ended (all accounts, or cancelled).
    void loadFinished();
    // A message was retrieved and shown, or its retrieval failed.
    void messageShown();
    void messageFailed(const QString &problem);
    // A message was deleted on its server, or could not be.
    void messageDeleted();
    void deleteFailed(const QString &problem);
    // A send has ended, with how it went for each address.
    void sendFinished(const SendReport &report);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildToolbar(QVBoxLayout *layout);
    void connectParts();
    void FormShow();
    bool sendMode() const;
    void applyMode();
    // Send Mode's caption and picture, the attachment button and an empty message
    // object ready for the outgoing message: what Send Mode, Reply and Forward share.
    void startComposing();
    void enterReplyMode();
    void showReceiveMode();
    void askForAccounts();
    void GetMessage(const MailMessage &message, const ShownMessage *shown);
    void clearMessage();
    void finishLoad();
    void attachPictures();
    void retrieved(const ShownMessage &shown);
    void retrieveFailed(const QString &problem);
    void removed(bool ok, const QString &problem);
    void sendEnded(const SendReport &report);

    KavimoFrame &m_frame;
    Settings &m_settings;
    Prompter &m_prompter;
    MailServices &m_mail;
    TEMailCfg1 &m_accountsWindow;
    MailboxModel *m_mailbox;
    MailReceiver *m_receiver;
    MailboxPane *m_mailboxPane = nullptr;
    MessagePane *m_pane = nullptr;
    MailComposer *m_composer = nullptr;
    QPointer<TMailAddr1> m_addressBook;
    Mode m_mode = Mode::Receive;
    QList<Picture> m_pictures; // to attach once the load is over
    bool m_picturePending = false; // the window opened for a picture: Send Mode starts afresh after the load
    int m_currentMessageNumber = 0;
    MailMessage m_message; // what was last retrieved
    QPersistentModelIndex m_deleting; // the entry being deleted

    QToolButton *m_receive = nullptr;
    QToolButton *m_send = nullptr;
    QToolButton *m_modeButton = nullptr;
    QToolButton *m_forward = nullptr;
    QToolButton *m_reply = nullptr;
    QToolButton *m_addAll = nullptr;
    QToolButton *m_contacts = nullptr;
    QToolButton *m_accounts = nullptr;
    QToolButton *m_addContact = nullptr;
    QToolButton *m_go = nullptr;
    QToolButton *m_help = nullptr;
};
