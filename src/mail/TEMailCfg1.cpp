/*
 * Builds a window that shows and edits mail account records one at a time, on a POP3 tab and an
 * SMTP tab, with a toolbar of record actions. Records are read from m_mail.accounts into
 * m_records. showRecord copies one into m_record and fills the fields, and fromFields reads the
 * fields back onto a copy of m_record for SaveClick. Passwords are kept apart from the records:
 * they are read from m_mail.secrets through a callback after the fields are filled, and written or
 * removed there after each save. m_state (Browse, Edit, Insert) tracks what the shown record is
 * doing. m_filling marks changes made by the code rather than by the user. Every field is found by
 * its object name through field(), so the column names in fill, fromFields and the check tables
 * must match the names given when the pages are built.
 */
#include "mail/TEMailCfg1.h"

#include "browser/KavimoFrame.h"
#include "common/Prompter.h"
#include "mail/store/AccountStore.h"
#include "mail/store/MailServices.h"
#include "mail/store/SecretStore.h"
#include "ui/ColourScheme.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Tab captions. ValidateAccount compares the current tab's text with these to choose a check
// table, so a tab renamed without updating these strings would skip validation.
const QString PopPage = QStringLiteral("POP3");
const QString SmtpPage = QStringLiteral("SMTP");

// column is a field's object name, looked up with field(). message is shown through the prompter
// when that field is blank after trimming.
struct Check
{
    const char *column;
    const char *message;
};

// ValidateAccount: the fields of each page in the order they are checked.
const Check PopChecks[] = {
    {"AccountName", "        You must Enter a Name for the EMail Account."},
    {"POPServerName", "        You must Enter Enter POP3 Server Address for the EMail Account."},
    {"POPServerUser", "        You must Enter User Account Name - usually EMail Address for the EMail Account."},
    {"POPServerPassword", "        You must Enter a Password for the POP User Account."},
    {"SMTPUserEMail", "        You must Enter a EMail Address for the EMail Account."},
};
// The SMTP page checks only its own three fields; the account name and email address sit on the
// POP3 page and are checked with it.
const Check SmtpChecks[] = {
    {"SMTPServerName", "        You must Enter SMTP Server Address for the EMail Account."},
    {"SMTPServerUser", "        You must Enter User Account for the EMail Account."},
    {"SMTPServerPassword", "        You must Enter a Password for the EMail Account."},
};

// Shown beside a security box only while None is chosen, by both the box's activated handler and
// fill.
const QString PlainWarning = QStringLiteral("Unencrypted: the password and mail can be read on the way.");

} // namespace

// The pages must be built before the two wiring loops below, since m_fields and the three combo
// box pointers are only set while the pages are built (m_smtpAuth inside buildSmtpPage's lambda).
TEMailCfg1::TEMailCfg1(MailServices &mail, KavimoFrame &frame, Settings &settings, Prompter &prompter, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_mail(mail)
    , m_frame(frame)
    , m_settings(settings)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TEMailCfg1"));
    setWindowTitle(QStringLiteral("EMail Configuration"));

    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QToolBar;
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each caption is also the action's object name, which toolButton() searches for. A null
    // handler marks the one action that closes the dialog.
    const struct { const char *caption; const char *hint; void (TEMailCfg1::*handler)(); } buttons[] = {
        {"Add", "Add New EMail Account Configuration Record for EMail Address", &TEMailCfg1::AddClick},
        {"Edit", "Edit EMail Account Configuration Record", &TEMailCfg1::EditClick},
        {"Save", "Save EMail Account Configuration Record", &TEMailCfg1::SaveClick},
        {"Previous", "Previous Record", &TEMailCfg1::PreviousClick},
        {"Next", "Next Record", &TEMailCfg1::NextClick},
        {"Delete", "Delete EMail Account Configuration Record", &TEMailCfg1::DeleteClick},
        {"Close", "Close Window", nullptr},
    };
    for (const auto &button : buttons) {
        QAction *action = toolbar->addAction(QLatin1String(button.caption));
        action->setToolTip(QLatin1String(button.hint));
        action->setObjectName(QLatin1String(button.caption));
        if (button.handler)
            connect(action, &QAction::triggered, this, button.handler);
        else
            connect(action, &QAction::triggered, this, &QDialog::close);
    }
    // Help carries an icon and no text, so its button is switched to icon-only; the toolbar's
    // text-only style would otherwise show nothing.
    QAction *help = toolbar->addAction(style()->standardIcon(QStyle::SP_DialogHelpButton), QString());
    help->setToolTip(QStringLiteral("Display Help Text"));
    help->setObjectName(QStringLiteral("Help"));
    connect(help, &QAction::triggered, this, &TEMailCfg1::HelpClick);
    if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(help)))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(toolbar);

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("AccountPages"));
    m_pages->addTab(buildPop3Page(), PopPage);
    m_pages->addTab(buildSmtpPage(), SmtpPage);
    layout->addWidget(m_pages);

    // m_fields holds every edit made by addField. textEdited fires only for the user's own typing,
    // not for setText, so filling a record never switches Browse to Edit.
    for (QLineEdit *edit : std::as_const(m_fields)) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QLineEdit::customContextMenuRequested, this, &TEMailCfg1::fieldMenu);
        connect(edit, &QLineEdit::textEdited, this, &TEMailCfg1::edited);
    }
    // activated fires only for a user's choice, not for the setCurrentIndex calls in fill.
    for (QComboBox *box : {m_smtpAuth, m_popSecurity, m_smtpSecurity})
        connect(box, &QComboBox::activated, this, &TEMailCfg1::edited);
    resize(560, 400);
}

// Puts the label in column 0 and the edit in column 1. The column name becomes the edit's object
// name, which is how field(), fill and fromFields find it.
QLineEdit *TEMailCfg1::addField(QGridLayout *grid, int row, const QString &label, const QString &column,
                                const QString &hint)
{
    auto *caption = new QLabel(label);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *edit = new QLineEdit;
    edit->setObjectName(column);
    edit->setToolTip(hint);
    edit->setPlaceholderText(hint);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    m_fields << edit;
    return edit;
}

// A masked password field with the button beside it that shows and hides it.
QLineEdit *TEMailCfg1::addPassword(QGridLayout *grid, int row, const QString &column, const QString &hint,
                                   const QString &revealName)
{
    // The reveal button in column 2 flips the echo mode; fill sets both password fields back to
    // Password for each record shown.
    QLineEdit *password = addField(grid, row, QStringLiteral("Password:"), column, hint);
    password->setEchoMode(QLineEdit::Password);
    auto *reveal = new QToolButton;
    reveal->setObjectName(revealName);
    reveal->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    reveal->setToolTip(QStringLiteral("Toggle between Display and no Display of Password"));
    // The password edit is the connection's context, so the connection ends when the edit is
    // destroyed.
    connect(reveal, &QToolButton::clicked, password, [password] {
        password->setEchoMode(password->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
    });
    grid->addWidget(reveal, row, 2);
    return password;
}

// Items go in the order StartTls, Tls, None, each with the enum's int as data; fill and fromFields
// go by that data, never by index. *warning receives the new label so the caller can keep it.
QComboBox *TEMailCfg1::addSecurity(QGridLayout *grid, int row, QLineEdit *port, QLabel **warning, int plainPort,
                                   int tlsPort)
{
    auto *caption = new QLabel(QStringLiteral("Security:"));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *box = new QComboBox;
    for (MailSecurity security : {MailSecurity::StartTls, MailSecurity::Tls, MailSecurity::None})
        box->addItem(MailSecurityText::caption(security), int(security));
    box->setToolTip(QStringLiteral("How the connection to the server is encrypted"));
    *warning = new QLabel(PlainWarning);
    (*warning)->setObjectName(port->objectName() + QStringLiteral("PlainWarning"));
    (*warning)->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    (*warning)->setWordWrap(true);
    (*warning)->setVisible(false);
    auto *line = new QHBoxLayout;
    line->addWidget(box);
    line->addWidget(*warning, 1);
    grid->addWidget(caption, row, 0);
    grid->addLayout(line, row, 1);
    // The usual port of the choice, when the port is still the other choice's.
    connect(box, &QComboBox::activated, this, [box, port, label = *warning, plainPort, tlsPort] {
        const auto security = MailSecurity(box->currentData().toInt());
        label->setVisible(security == MailSecurity::None);
        const int now = port->text().toInt();
        if (security == MailSecurity::Tls && now == plainPort)
            port->setText(QString::number(tlsPort));
        else if (security != MailSecurity::Tls && now == tlsPort)
            port->setText(QString::number(plainPort));
    });
    return box;
}

// What the POP3 and SMTP pages each ask of their server, in the order they show it.
struct TEMailCfg1::ServerFields
{
    const char *serverLabel;
    const char *serverColumn;
    const char *serverHint;
    const char *portColumn;
    int plainPort; // the port of a connection without TLS or with STARTTLS
    int tlsPort;   // the port of implicit TLS
    const char *securityName;
    const char *userColumn;
    const char *userHint;
    const char *passwordColumn;
    const char *passwordHint;
    const char *revealName;
};

// Rows used from row on: server, port, security, then whatever beforeUser adds, then user and
// password, with a stretch row after them. For POP3 from row 2 the rows are 2, 3 and 4, user 5,
// password 6, stretch 7. Only the server and password edits are returned, for the page to wire.
TEMailCfg1::ServerEdits TEMailCfg1::addServerFields(QGridLayout *grid, int row, const ServerFields &fields,
                                                    QComboBox **security, QLabel **warning,
                                                    const std::function<int(int)> &beforeUser)
{
    ServerEdits edits;
    edits.server = addField(grid, row++, QLatin1String(fields.serverLabel), QLatin1String(fields.serverColumn),
                                 QLatin1String(fields.serverHint));
    QLineEdit *port = addField(grid, row++, QStringLiteral("Port:"), QLatin1String(fields.portColumn), QString());
    // Typing is limited to 1 to 65535. The default plainPort text is replaced by fill for every
    // record.
    port->setValidator(new QIntValidator(1, 65535, port));
    port->setText(QString::number(fields.plainPort));
    *security = addSecurity(grid, row++, port, warning, fields.plainPort, fields.tlsPort);
    (*security)->setObjectName(QLatin1String(fields.securityName));
    row = beforeUser(row);
    addField(grid, row++, QStringLiteral("User Account:"), QLatin1String(fields.userColumn),
             QLatin1String(fields.userHint));
    edits.password = addPassword(grid, row++, QLatin1String(fields.passwordColumn), QLatin1String(fields.passwordHint),
                                 QLatin1String(fields.revealName));
    grid->setRowStretch(row, 1);
    return edits;
}

QWidget *TEMailCfg1::buildPop3Page()
{
    // Static, so built once and shared by every call. Its values follow the member order of
    // ServerFields.
    static const ServerFields pop3 = {
        "Incoming Mail Server (POP):", "POPServerName",
        "Enter the Incoming Mail Server Address, such as pop.example.com", "POPServerPort", 110, 995, "POPSecurity",
        "POPServerUser", "Enter User Account Name - usually EMail Address", "POPServerPassword",
        "Enter User Account Password", "RevealPOPPassword"};
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The address field lives on the POP3 page even though its column is SMTPUserEMail; the copy
    // button sits beside it in column 2.
    addField(grid, 0, QStringLiteral("Account Email Address:"), QStringLiteral("SMTPUserEMail"),
             QStringLiteral("Enter your EMail Address"));
    auto *copy = new QToolButton;
    copy->setObjectName(QStringLiteral("CopyAddressBtn"));
    copy->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    copy->setToolTip(QStringLiteral("Copy EMail Address to User IDs."));
    connect(copy, &QToolButton::clicked, this, &TEMailCfg1::copyAddressToUsers);
    grid->addWidget(copy, 0, 2);
    addField(grid, 1, QStringLiteral("EMail Account Name:"), QStringLiteral("AccountName"),
             QStringLiteral("Enter Name or Title used for this EMail Address"));
    const ServerEdits edits = addServerFields(grid, 2, pop3, &m_popSecurity, &m_popPlainWarning,
                                              [](int row) { return row; });
    // Leaving the server field may fill in the SMTP server name, and leaving the POP password may
    // copy it to the SMTP password.
    connect(edits.server, &QLineEdit::editingFinished, this, &TEMailCfg1::suggestSmtpServer);
    connect(edits.password, &QLineEdit::editingFinished, this, &TEMailCfg1::copyPopPassword);
    return page;
}

QWidget *TEMailCfg1::buildSmtpPage()
{
    // The submission port, where servers take mail from their users over STARTTLS.
    static const ServerFields smtp = {
        "Outgoing Mail Server (SMTP):", "SMTPServerName",
        "Enter the Outgoing Mail Server Address, such as smtp.example.com", "SMTPPort", 587, 465, "SMTPSecurity",
        "SMTPServerUser", "Enter User Account - usually email address", "SMTPServerPassword",
        "Enter Password for User Account", "RevealSMTPPassword"};
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Inserts the authentication Type box between security and user. From row 0 the rows are
    // server 0, port 1, security 2, Type 3, user 4, password 5. The box gets no items until
    // showEvent.
    addServerFields(grid, 0, smtp, &m_smtpSecurity, &m_smtpPlainWarning, [this, grid](int row) {
        auto *typeLabel = new QLabel(QStringLiteral("Type:"));
        typeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_smtpAuth = new QComboBox;
        m_smtpAuth->setObjectName(QStringLiteral("SMTPAuth"));
        m_smtpAuth->setToolTip(QStringLiteral("Select Type - Select Login"));
        grid->addWidget(typeLabel, row, 0);
        grid->addWidget(m_smtpAuth, row, 1);
        return row + 1;
    });
    return page;
}

// A linear search by object name that returns null for an unknown name. Callers dereference the
// result unchecked, so every name they pass must be one given in addField.
QLineEdit *TEMailCfg1::field(const QString &column) const
{
    for (QLineEdit *edit : m_fields)
        if (edit->objectName() == column)
            return edit;
    return nullptr;
}

// Looks through every toolbar for an action whose object name is the caption and returns its
// button, or null.
QToolButton *TEMailCfg1::toolButton(const QString &caption) const
{
    for (QToolBar *bar : findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (action->objectName() == caption)
                return qobject_cast<QToolButton *>(bar->widgetForAction(action));
    return nullptr;
}

// Each show reloads the auth items and the records, so changes not saved before hiding are gone.
// The auth items must exist before OpenAccountTable reaches fill, which selects index 0 or 1.
void TEMailCfg1::showEvent(QShowEvent *event)
{
    InitColors();
    m_smtpAuth->clear();
    m_smtpAuth->addItems({QStringLiteral("None"), QStringLiteral("Simple Login")});
    m_smtpAuth->setCurrentIndex(1);
    OpenAccountTable();
    QDialog::showEvent(event);
}

void TEMailCfg1::InitColors()
{
    ColourScheme::paintDialog(*this, m_settings, ColourScheme::toolbarSheet(m_settings));
}

// If the table can't be opened, the error is shown and m_records stays empty, so the window starts
// a new record instead.
void TEMailCfg1::OpenAccountTable()
{
    QString error;
    m_records.clear();
    if (m_mail.accounts.open(&error)) {
        m_records = m_mail.accounts.accounts();
        m_mail.secureClearPasswords(m_records);
    } else {
        m_prompter.error(QStringLiteral("The mail accounts cannot be read from FileCnfg.db: %1").arg(error));
    }
    if (m_records.isEmpty()) {
        AddClick();
        return;
    }
    showRecord(0);
}

// QList::value gives a default MailAccount for an index out of range. The passwords are requested
// only after fill has blanked their fields.
void TEMailCfg1::showRecord(int index)
{
    m_index = index;
    m_record = m_records.value(index);
    m_state = State::Browse;
    fill(m_record);
    readPasswords(m_record.ID);
}

// Both password fields are blanked here; their text comes later from readPasswords. m_filling is
// read by edited, copyPopPassword and the password callback so these changes don't count as the
// user's.
void TEMailCfg1::fill(const MailAccount &a)
{
    m_filling = true;
    const std::pair<const char *, QString> values[] = {
        {"AccountName", a.AccountName},       {"POPServerName", a.POPServerName},
        {"POPServerUser", a.POPServerUser},   {"POPServerPort", QString::number(a.POPServerPort)},
        {"SMTPServerName", a.SMTPServerName}, {"SMTPServerUser", a.SMTPServerUser},
        {"SMTPUserEMail", a.SMTPUserEMail},   {"SMTPPort", QString::number(a.SMTPPort)},
        {"POPServerPassword", QString()},     {"SMTPServerPassword", QString()},
    };
    for (const auto &[column, value] : values)
        field(QLatin1String(column))->setText(value);
    for (const char *column : {"POPServerPassword", "SMTPServerPassword"})
        field(QLatin1String(column))->setEchoMode(QLineEdit::Password);
    // Any nonzero SMTPAuth shows as Simple Login (index 1).
    m_smtpAuth->setCurrentIndex(a.SMTPAuth == 0 ? 0 : 1);
    m_popSecurity->setCurrentIndex(m_popSecurity->findData(int(a.POPSecurity)));
    m_smtpSecurity->setCurrentIndex(m_smtpSecurity->findData(int(a.SMTPSecurity)));
    m_popPlainWarning->setVisible(a.POPSecurity == MailSecurity::None);
    m_smtpPlainWarning->setVisible(a.SMTPSecurity == MailSecurity::None);
    m_filling = false;
}

// ID 0 is a record never saved, which has no stored secrets. Each read answers through a callback
// that may run after the user has moved to another record.
void TEMailCfg1::readPasswords(int accountId)
{
    if (accountId == 0)
        return;
    const std::pair<QString, const char *> keys[] = {{SecretStore::popKey(accountId), "POPServerPassword"},
                                                     {SecretStore::smtpKey(accountId), "SMTPServerPassword"}};
    for (const auto &[key, column] : keys) {
        QLineEdit *edit = field(QLatin1String(column));
        m_mail.secrets.read(key, [this, edit, accountId](const QString &password, bool found) {
            // Only into the record it belongs to, and never over what the user typed.
            if (found && m_record.ID == accountId && m_state == State::Browse && edit->text().isEmpty()) {
                m_filling = true;
                edit->setText(password);
                m_filling = false;
            }
        });
    }
}

// Starts from m_record so its ID and any members not on the form are kept. A blank port field
// reads as 0 through toInt.
MailAccount TEMailCfg1::fromFields() const
{
    MailAccount a = m_record;
    a.AccountName = field(QStringLiteral("AccountName"))->text();
    a.POPServerName = field(QStringLiteral("POPServerName"))->text();
    a.POPServerUser = field(QStringLiteral("POPServerUser"))->text();
    a.POPServerPort = field(QStringLiteral("POPServerPort"))->text().toInt();
    a.SMTPServerName = field(QStringLiteral("SMTPServerName"))->text();
    a.SMTPServerUser = field(QStringLiteral("SMTPServerUser"))->text();
    a.SMTPUserEMail = field(QStringLiteral("SMTPUserEMail"))->text();
    a.SMTPPort = field(QStringLiteral("SMTPPort"))->text().toInt();
    a.SMTPAuth = m_smtpAuth->currentIndex() == 0 ? 0 : 1;
    a.POPSecurity = MailSecurity(m_popSecurity->currentData().toInt());
    a.SMTPSecurity = MailSecurity(m_smtpSecurity->currentData().toInt());
    return a;
}

// Typing into a record being browsed starts editing it, as the data-aware fields do.
void TEMailCfg1::edited()
{
    // Insert stays Insert so Save still creates a new record, and Edit stays Edit.
    if (!m_filling && m_state == State::Browse)
        m_state = State::Edit;
}

void TEMailCfg1::AddClick()
{
    // m_index is left as it was, so Previous, Next and Delete can return to the record shown
    // before. DeleteClick treats the default ID 0 as never saved.
    m_record = MailAccount();
    m_state = State::Insert;
    fill(m_record);
    field(QStringLiteral("AccountName"))->setFocus();
}

void TEMailCfg1::EditClick()
{
    // Only Browse changes; a new record stays in Insert.
    if (m_state == State::Browse)
        m_state = State::Edit;
}

// Only the visible page is checked, so with the POP3 tab showing the SMTP fields pass unchecked,
// and the other way round. all_of stops at the first blank field, so one message is shown and
// focus goes to that field. A field of only spaces counts as blank.
bool TEMailCfg1::ValidateAccount()
{
    const bool pop = m_pages->tabText(m_pages->currentIndex()) == PopPage;
    const bool smtp = m_pages->tabText(m_pages->currentIndex()) == SmtpPage;
    const auto check = [this](const Check &c) {
        QLineEdit *edit = field(QLatin1String(c.column));
        if (!edit->text().trimmed().isEmpty())
            return true;
        m_prompter.message(QLatin1String(c.message));
        edit->setFocus();
        return false;
    };
    if (pop)
        return std::all_of(std::begin(PopChecks), std::end(PopChecks), check);
    if (smtp)
        return std::all_of(std::begin(SmtpChecks), std::end(SmtpChecks), check);
    return true;
}

void TEMailCfg1::SaveClick()
{
    if (!ValidateAccount())
        return;
    MailAccount account = fromFields();
    QString error;
    // The secret keys below use account.ID as it stands after save returns.
    if (!m_mail.accounts.save(account, &error)) {
        m_prompter.error(QStringLiteral("The mail account could not be saved: %1").arg(error));
        return;
    }
    const std::pair<QString, QString> passwords[] = {
        {SecretStore::popKey(account.ID), field(QStringLiteral("POPServerPassword"))->text()},
        {SecretStore::smtpKey(account.ID), field(QStringLiteral("SMTPServerPassword"))->text()}};
    for (const auto &[key, password] : passwords) {
        // An empty password field removes the stored secret rather than storing an empty one.
        if (password.isEmpty())
            m_mail.secrets.remove(key);
        else
            m_mail.secrets.write(key, password);
    }
    // The list is reloaded and the saved record found by ID; if the ID isn't found, index 0 is
    // used. The fields keep what was typed, and m_record becomes the reloaded copy.
    m_records = m_mail.accounts.accounts();
    m_index = 0;
    for (int i = 0; i < m_records.size(); ++i)
        if (m_records.at(i).ID == account.ID)
            m_index = i;
    m_record = m_records.value(m_index);
    m_state = State::Browse;
    emit accountsChanged();
}

// A change not saved with Save is dropped when moving on; from a new record, the move
// goes back to the record shown before it.
void TEMailCfg1::PreviousClick()
{
    // Example with 3 records: at index 0, Previous gives qBound(0, -1, 2) = 0 and shows the first
    // record again. From Insert it shows m_index itself.
    if (!m_records.isEmpty())
        showRecord(qBound(0, m_state == State::Insert ? m_index : m_index - 1, int(m_records.size()) - 1));
}

void TEMailCfg1::NextClick()
{
    // At index 2 of 3, Next shows index 2 again, re-reading it and dropping any unsaved change.
    if (!m_records.isEmpty())
        showRecord(qBound(0, m_state == State::Insert ? m_index : m_index + 1, int(m_records.size()) - 1));
}

void TEMailCfg1::DeleteClick()
{
    // No confirmation is asked before deleting.
    if (m_state == State::Insert || m_record.ID == 0) {
        // A record never saved is only dropped.
        if (m_records.isEmpty())
            AddClick();
        else
            showRecord(qBound(0, m_index, int(m_records.size()) - 1));
        return;
    }
    QString error;
    const int id = m_record.ID;
    // If the table delete fails, the record and its passwords are left in place.
    if (!m_mail.accounts.remove(id, &error)) {
        m_prompter.error(QStringLiteral("The mail account could not be deleted: %1").arg(error));
        return;
    }
    m_mail.secrets.remove(SecretStore::popKey(id));
    m_mail.secrets.remove(SecretStore::smtpKey(id));
    m_records = m_mail.accounts.accounts();
    emit accountsChanged();
    // The same index is shown again, clamped. Deleting index 2 of 3 leaves 2 records and shows
    // index 1.
    if (m_records.isEmpty())
        AddClick();
    else
        showRecord(qBound(0, m_index, int(m_records.size()) - 1));
}

void TEMailCfg1::HelpClick()
{
    m_frame.ShowHelpPage(QStringLiteral("email_configuration.htm"));
}

// Acts only while the SMTP name is empty and the POP name contains "pop", matched case-sensitively
// at its first place. Example: "pop.mail.example.com" gives "smtp.mail.example.com", and
// "mypop3.host" gives "mysmtp3.host". setText doesn't emit textEdited, so edited() is called to
// mark the change.
void TEMailCfg1::suggestSmtpServer()
{
    QLineEdit *smtp = field(QStringLiteral("SMTPServerName"));
    const QString pop = field(QStringLiteral("POPServerName"))->text();
    const qsizetype at = pop.indexOf(QLatin1String("pop"));
    if (!smtp->text().isEmpty() || at < 0)
        return;
    smtp->setText(pop.left(at) + QLatin1String("smtp") + pop.mid(at + 3));
    edited();
}

void TEMailCfg1::copyPopPassword()
{
    QLineEdit *smtp = field(QStringLiteral("SMTPServerPassword"));
    // Copies only into an empty SMTP password, so a different SMTP password is kept.
    if (smtp->text().isEmpty() && !m_filling) {
        smtp->setText(field(QStringLiteral("POPServerPassword"))->text());
        edited();
    }
}

void TEMailCfg1::copyAddressToUsers()
{
    const QString address = field(QStringLiteral("SMTPUserEMail"))->text();
    // A blank address does nothing; otherwise both user fields are overwritten even if they hold
    // something.
    if (address.trimmed().isEmpty())
        return;
    field(QStringLiteral("POPServerUser"))->setText(address);
    field(QStringLiteral("SMTPServerUser"))->setText(address);
    edited();
}

void TEMailCfg1::fieldMenu(const QPoint &at)
{
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (!edit)
        return;
    QMenu menu;
    // The menu is built for each request, and exec blocks until a choice is made or the menu is
    // dismissed.
    QAction *cut = menu.addAction(QStringLiteral("C&ut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction *copy = menu.addAction(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction *paste = menu.addAction(QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction *chosen = menu.exec(edit->mapToGlobal(at));
    // Cut takes the whole field: a server name, port or login is one value, and half of one is no use.
    if (chosen == cut) {
        QApplication::clipboard()->setText(edit->text());
        edit->clear();
        edited();
    } else if (chosen == copy) {
        QApplication::clipboard()->setText(edit->text());
    } else if (chosen == paste) {
        // paste inserts at the cursor, replacing any selection, unlike Cut, which takes the whole
        // field.
        edit->paste();
        edited();
    }
}
