#pragma once

#include "FakeFrame.h"
#include "FixedClock.h"
#include "ScriptedPrompter.h"
#include "settings/store/Settings.h"
#include "common/ProgramPaths.h"
#include "database/store/Database.h"
#include "mail/TEMailCfg1.h"
#include "mail/store/AccountStore.h"
#include "mail/store/MailServices.h"
#include "mail/store/SecretStore.h"

#include <QModelIndex>
#include <QTemporaryDir>

class MailView;
class MailboxModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeView;
class TEMail2;

// The widgets of a mail window, found by their object names.
struct MailWindowParts
{
    explicit MailWindowParts(const QWidget *window);

    // An account's InBox, a header in it, and the texts of the entries under parent.
    QModelIndex inbox(int account) const;
    QModelIndex entry(int account, int row) const;
    QStringList texts(const QModelIndex &parent) const;

    QTreeView *tree;
    MailboxModel *mailbox;
    QLabel *status;
    QLabel *progressText;
    QProgressBar *progress;
    QPushButton *cancel;
    QToolButton *receive;
    QToolButton *send;
    QToolButton *mode;
    QToolButton *forward;
    QToolButton *reply;
    QToolButton *addAll;
    QToolButton *contacts;
    QToolButton *addContact;
    QComboBox *to;
    QLineEdit *from;
    QLineEdit *subject;
    QPlainTextEdit *text;
    MailView *view; // null until a message has been shown in it
    QLabel *leftOut;
    QToolButton *viewToggle;
    QToolButton *openTextFile;
    QToolButton *addFiles;
    QToolButton *logToggle;
    QListWidget *attachments;
    QListWidget *log;
    QLineEdit *zipFile;
};

// What the mail windows stand on, over a temporary program folder: the accounts in its
// FileCnfg.db, their passwords, the accounts window, a frame that records what it is
// asked and a scripted prompter.
class MailFixture
{
public:
    explicit MailFixture(const MailNetOptions &net = MailNetOptions());

    // Saves a POP3 account and keeps its password.
    MailAccount addAccount(const QString &name, const QString &user, const QString &password, const QString &host,
                           quint16 port, MailSecurity security = MailSecurity::StartTls);
    // Gives account an SMTP server (logging in as user) and keeps its password.
    void setSmtp(MailAccount &account, const QString &host, quint16 port, const QString &user, const QString &password,
                 MailSecurity security = MailSecurity::StartTls);
    // A new mail window, deleted when it closes, that opens in Receive Mode.
    TEMail2 *newMailWindow();

    QTemporaryDir dir;
    ProgramPaths paths;
    FixedClock clock;
    ScriptedPrompter prompter;
    FakeFrame frame;
    Settings settings;
    SecretStore secrets;
    Database database;
    AccountStore accounts;
    MailServices mail;
    TEMailCfg1 accountsWindow;
};
