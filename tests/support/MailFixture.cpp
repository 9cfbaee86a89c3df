/*
 * Sets up the mail code over a temporary program folder: an account store reading FileCnfg.db
 * through the database, mail services over that store and a secret store, and the accounts window.
 * addAccount and setSmtp write accounts and their passwords, and newMailWindow builds mail windows
 * over all of it. MailWindowParts finds a window's widgets by object name so that tests can drive
 * them.
 */
#include "MailFixture.h"

#include "mail/MailView.h"
#include "mail/MailboxModel.h"
#include "mail/TEMail2.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <QDir>

// Members are built in declaration order. dir therefore exists before paths and database take its
// path, and database and clock exist before accounts is handed them.
MailFixture::MailFixture(const MailNetOptions &net)
    : paths(dir.path())
    , database(dir.path())
    , accounts(
          [this] {
              // The store gets its connection through this lambda, which opens the database each
              // time it is called.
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
    // A failed save only raises a warning. The account is still returned, and its password is
    // still written under the key derived from its ID.
    if (!accounts.save(account, &error))
        qWarning("The account could not be saved: %s", qPrintable(error));
    secrets.write(SecretStore::popKey(account.ID), password);
    return account;
}

void MailFixture::setSmtp(MailAccount &account, const QString &host, quint16 port, const QString &user,
                          const QString &password, MailSecurity security)
{
    // account is changed in place and saved again, so the caller's copy keeps the SMTP fields.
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
    // The window deletes itself when closed, so the returned pointer must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

template <typename T>
static T *part(const QWidget *window, const char *name)
{
    // findChild searches all descendants. A null window gives null with no warning; a window that
    // lacks the name gives null and a warning that names the widget.
    T *found = window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
    if (window && !found)
        qWarning("The mail window has no %s.", name);
    return found;
}

MailWindowParts::MailWindowParts(const QWidget *window)
    : tree(part<QTreeView>(window, "MailTree"))
    , mailbox(tree ? qobject_cast<MailboxModel *>(tree->model()) : nullptr)
    , status(part<QLabel>(window, "StatusLabel"))
    , progressText(part<QLabel>(window, "ProgressText"))
    , progress(part<QProgressBar>(window, "ProgressBar"))
    , cancel(part<QPushButton>(window, "CancelButton"))
    , receive(part<QToolButton>(window, "ReceiveButton"))
    , send(part<QToolButton>(window, "SendButton"))
    , mode(part<QToolButton>(window, "ModeButton"))
    , forward(part<QToolButton>(window, "ForwardButton"))
    , reply(part<QToolButton>(window, "ReplyButton"))
    , addAll(part<QToolButton>(window, "AddAllButton"))
    , contacts(part<QToolButton>(window, "ContactsButton"))
    , addContact(part<QToolButton>(window, "AddContactButton"))
    , to(part<QComboBox>(window, "ToField"))
    , from(part<QLineEdit>(window, "FromField"))
    , subject(part<QLineEdit>(window, "SubjectField"))
    , text(part<QPlainTextEdit>(window, "MessageText"))
    , view(window ? window->findChild<MailView *>(QStringLiteral("MessageView")) : nullptr)
    , leftOut(part<QLabel>(window, "LeftOutLabel"))
    , viewToggle(part<QToolButton>(window, "ViewToggleButton"))
    , openTextFile(part<QToolButton>(window, "OpenTextFileButton"))
    , addFiles(part<QToolButton>(window, "AddFilesButton"))
    , logToggle(part<QToolButton>(window, "LogToggleButton"))
    , attachments(part<QListWidget>(window, "AttachmentList"))
    , log(part<QListWidget>(window, "MailLog"))
    , zipFile(part<QLineEdit>(window, "ZipFileField"))
{
}

QModelIndex MailWindowParts::inbox(int account) const
{
    // inbox, entry and texts use mailbox without checking it, so the window must have a MailTree
    // backed by a MailboxModel.
    return mailbox->folder(account, MailboxModel::InBoxRow);
}

QModelIndex MailWindowParts::entry(int account, int row) const
{
    return mailbox->index(row, 0, inbox(account));
}

QStringList MailWindowParts::texts(const QModelIndex &parent) const
{
    QStringList list;
    // Each text is the display data of column 0 of one row under parent, in row order.
    for (int i = 0; i < mailbox->rowCount(parent); ++i)
        list << mailbox->index(i, 0, parent).data().toString();
    return list;
}
