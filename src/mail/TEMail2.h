#pragma once

#include "mail/store/MailAccount.h"
#include "mail/store/MailMessage.h"
#include "mail/store/MailLog.h"
#include "mail/store/MailSender.h"
#include "mail/store/MailWorker.h"
#include "ui/ColourScheme.h"

#include <QList>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <functional>

class Clock;
class KavimoFrame;
class MailServices;
class MailView;
class ProgramPaths;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEMailCfg1;
class TMailAddr1;
class Settings;

// The mail window: receives the headers of every account's POP3 mailbox into a tree,
// shows a message as text or in its own HTML view with its attachments saved, and
// deletes a message on its server. The send side (Send Mode) shares its fields. All
// network work runs on a worker thread; the window shows progress and can cancel.
class TEMail2 : public QWidget, public SchemePainted
{
    Q_OBJECT

public:
    // What a tree entry keeps besides its text.
    enum Role { AccountRole = Qt::UserRole + 1, NumberRole, UidlRole, SenderRole, SubjectRole };

    TEMail2(KavimoFrame &frame, Settings &settings, Prompter &prompter, MailServices &mail,
            const ProgramPaths &paths, const Clock &clock, TEMailCfg1 &accountsWindow, QWidget *parent = nullptr);
    ~TEMail2() override;

    // The folder of each account that lists what was sent.
    static inline const QString SentMessages = QStringLiteral("Sent Messages");

    // Fields of the window.
    int MessageCount = 0;
    int CurrentMessageNumber = 0;
    bool Loading = false;
    bool ShowingAttachments = true;
    bool HtmlView = false;
    QString ZipFileName;
    QStringList ToAddresses; // the pieces of the To field FindToAddress read last, at most 100

    // Operations.
    bool OpenAccountTable();
    void LoadAccountSettings(const MailAccount &account);
    void LoadMail();
    void NewSession();
    void ShowMessage();
    int FindTreeNode(const QString &Text) const;
    void PreparetoSend();
    // The send side: the To field read into ToAddresses; the count for "9999", 0 for
    // an empty address, else the 1-based position of address or -1.
    int FindToAddress(const QString &Address);
    // True when an entry of the To field's list, upper-cased, equals Text (upper-cased
    // by the caller); an empty Text counts as found.
    bool ChkListEMailAddr(const QString &Text) const;
    void AddSentNode(const QString &address);
    // Adds to the mail log a line for each attachment and each address it was sent to.
    void SetUpLog(const QStringList &sentTo);
    // The mail log list from EMail.Log, and back; BuildEMailLog tells the user when the
    // file cannot be written (after a send, once until it can be again).
    void GetEMailLog();
    bool BuildEMailLog(bool closing = true);
    // Asks, then removes the selected line of the mail log list.
    void DeleteLogEntry();
    // The address book the Contacts and Add buttons show; it lives as long as the
    // program, and its Select puts addresses into this window's To field.
    void setAddressBook(TMailAddr1 *book);
    // Paints the window from the colour settings.
    void InitColors() override;

    // Commands.
    void RecvBtnClick();
    void SendBtnClick();
    void ReplyBtnClick();
    void ForwardBtnClick();
    void AllToBtnClick();
    void OpnMsgBtnClick();
    void OpenAttBtnClick();
    void Text5DblClick();
    // Enter in the To field: a new address joins the field's list.
    void ToAddressEntered();
    void SRModeBtnClick();
    void TogMsgBtnClick();
    void EMLogBtnClick();
    void HelpBtnClick();
    void CancelLoad();
    // Delete on the selected tree entry, or on the selected attachment.
    void DeleteMessage();
    void DeleteAttachment();
    void OpenAttachment();

    // The controls.
    QToolButton *RecvBtn = nullptr;
    QToolButton *SendBtn = nullptr;
    QToolButton *SRModeBtn = nullptr;
    QToolButton *ForwardBtn = nullptr;
    QToolButton *ReplyBtn = nullptr;
    QToolButton *AllToBtn = nullptr;
    QToolButton *AddrBtn = nullptr;
    QToolButton *ConFigureBtn = nullptr;
    QToolButton *AddrAddBtn = nullptr;
    QToolButton *GoBtn = nullptr;
    QToolButton *HelpBtn = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QLabel *StatusLabel = nullptr;
    QProgressBar *LoadProgress = nullptr;
    QLabel *LoadText = nullptr;
    QPushButton *CancelBtn = nullptr;
    QComboBox *CMBTOADR = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QPlainTextEdit *Text4 = nullptr;
    MailView *Browser = nullptr;
    QPushButton *RemoteBtn = nullptr;
    QLabel *LeftOutLabel = nullptr; // says how many text parts of the message are not shown
    QListWidget *ListBox1 = nullptr;
    QListWidget *ListBox2 = nullptr;
    QLineEdit *Text5 = nullptr;
    QToolButton *OpnMsgBtn = nullptr;
    QToolButton *TogMsgBtn = nullptr;
    QToolButton *OpenAttBtn = nullptr;
    QToolButton *EMLogBtn = nullptr;
    QCheckBox *OmitZipBox = nullptr;

signals:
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar(class QVBoxLayout *layout);
    QWidget *buildTree();
    QWidget *buildFields();
    void FormShow();
    void applyMode();
    void applyView();
    void GetMessage(const MailMessage &message, const ShownMessage *shown);
    // Empties the fields that show a message, when no message is selected any more.
    void clearMessage();
    void nextAccount();
    void finishLoad();
    void preparePicture();
    void showProgress(const QString &text, int done, int total);
    void hideProgress();
    // Runs work with the POP3 password of account (from the secret store, or asked).
    void withPassword(const MailAccount &account, std::function<void(bool)> work);
    void request(std::function<void(MailWorker *)> call);
    QTreeWidgetItem *folderOf(QTreeWidgetItem *item) const;
    QList<QTreeWidgetItem *> treeOrder() const;

    void headersConnected(int ticket, int count);
    void headersArrived(int ticket, const QList<MailHeaderEntry> &headers);
    void headersDone(int ticket, bool ok, const QString &problem);
    void retrieved(int ticket, const ShownMessage &shown);
    void retrieveFailed(int ticket, const QString &problem);
    void removed(int ticket, bool ok, const QString &problem);

    // Sending.
    void buildSendSide();
    // Send Mode's caption and picture, the attachment button and an empty message
    // object ready for the outgoing message: what Send Mode, Reply and Forward share.
    void startComposing();
    void enterReplyMode();
    // Says that an account must be set up first and shows the accounts window.
    void askForAccounts();
    // Checks what can be checked before a send starts; the reason when it cannot.
    QString sendProblem(const QStringList &addresses, const OutgoingMail::Mailbox &from) const;
    // The address the account in use sends from, with the account's name.
    OutgoingMail::Mailbox fromMailbox() const;
    void startSend(const SendRequest &request);
    void sendProgress(int ticket, const QString &what, qint64 done, qint64 total);
    void sent(int ticket, const SendReport &report);

    KavimoFrame &m_frame;
    Settings &m_settings;
    Prompter &m_prompter;
    MailServices &m_mail;
    const ProgramPaths &m_paths;
    const Clock &m_clock;
    TEMailCfg1 &m_accountsWindow;
    QThread m_thread;
    MailWorker *m_worker = nullptr;
    QThread m_sendThread;
    MailSender *m_sender = nullptr;
    MailLog m_log;
    QPointer<TMailAddr1> m_addressBook;
    int m_sendTicket = 0; // the send running, or 0
    int m_sends = 0;      // sends started, for their tickets
    int m_ticket = 0;
    int m_loadTicket = 0;
    int m_showTicket = 0;
    int m_deleteTicket = 0;
    bool m_cancelled = false;
    bool m_opened = false;
    bool m_logProblemTold = false;
    QList<MailAccount> m_pending; // accounts still to load
    QTreeWidgetItem *m_inbox = nullptr;  // the InBox of the account loading
    bool m_connected = false;            // the account loading told its message count
    MailHeaderEntry m_lastHeader;
    bool m_haveHeader = false;
    MailMessage m_message; // the message object: what was last retrieved
    QTreeWidgetItem *m_deleting = nullptr;
    OutgoingMail::Thread m_replyThread; // what a reply being written answers
    QByteArray m_refusedCertificate;    // of the account loading, when it was refused
    class QStackedLayout *m_views = nullptr; // the browser panel or the text box
    QStackedLayout *m_lists = nullptr;       // the attachment list or the mail log
};
