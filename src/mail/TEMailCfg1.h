#pragma once

#include "mail/store/MailAccount.h"
#include "ui/ColourScheme.h"

#include <QDialog>
#include <QList>
#include <functional>

class KavimoFrame;
class MailServices;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class Settings;

// The mail accounts window: one "EMailCfg" record at a time on a POP3 and an SMTP
// page, with a toolbar to add, edit, save, step through and delete records. Created
// once and only shown and hidden. Passwords go to the secret store, never to the table.
class TEMailCfg1 : public QDialog, public SchemePainted
{
    Q_OBJECT

public:
    enum class State { Browse, Edit, Insert };

    TEMailCfg1(MailServices &mail, KavimoFrame &frame, Settings &settings, Prompter &prompter,
               QWidget *parent = nullptr);

    // The toolbar.
    void AddClick();
    void EditClick();
    void SaveClick();
    void PreviousClick();
    void NextClick();
    void DeleteClick();
    void HelpClick();

    // True when the record may be posted; checks the page that is showing.
    bool ValidateAccount();
    // Loads the records and shows the first; starts a new one when there is none.
    void OpenAccountTable();
    // Paints the window from the colour settings.
    void InitColors() override;

    State state() const { return m_state; }
    // The record the fields show (as last read or saved).
    const MailAccount &record() const { return m_record; }
    int recordCount() const { return int(m_records.size()); }

    // The fields, by the column they show.
    QLineEdit *field(const QString &column) const;
    QToolButton *toolButton(const QString &caption) const;

signals:
    // A record was saved or deleted.
    void accountsChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct ServerFields;
    QWidget *buildPop3Page();
    QWidget *buildSmtpPage();
    struct ServerEdits
    {
        QLineEdit *server = nullptr;
        QLineEdit *password = nullptr;
    };
    // The server, port, security, user and password fields of a page from row on, with
    // what beforeUser adds before the user (from the row it is given; it returns the
    // next free row).
    ServerEdits addServerFields(class QGridLayout *grid, int row, const ServerFields &fields, QComboBox **security,
                                QLabel **warning, const std::function<int(int)> &beforeUser);
    QLineEdit *addField(QGridLayout *grid, int row, const QString &label, const QString &column,
                        const QString &hint);
    QLineEdit *addPassword(QGridLayout *grid, int row, const QString &column, const QString &hint,
                           const QString &revealName);
    QComboBox *addSecurity(QGridLayout *grid, int row, QLineEdit *port, QLabel **warning, int plainPort,
                           int tlsPort);
    void showRecord(int index);
    void fill(const MailAccount &account);
    void readPasswords(int accountId);
    MailAccount fromFields() const;
    void edited();
    void suggestSmtpServer();
    void copyPopPassword();
    void copyAddressToUsers();
    void fieldMenu(const QPoint &at);

    QComboBox *m_smtpAuth = nullptr;
    QComboBox *m_popSecurity = nullptr;
    QComboBox *m_smtpSecurity = nullptr;
    QLabel *m_popPlainWarning = nullptr;
    QLabel *m_smtpPlainWarning = nullptr;
    QTabWidget *m_pages = nullptr;
    MailServices &m_mail;
    KavimoFrame &m_frame;
    Settings &m_settings;
    Prompter &m_prompter;
    QList<MailAccount> m_records;
    int m_index = -1;
    MailAccount m_record;
    State m_state = State::Browse;
    bool m_filling = false;
    QList<QLineEdit *> m_fields;
};
