#pragma once

#include "mail/store/MailAccount.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <functional>
#include <optional>

class Clock;

// The mail accounts: the table "EMailCfg" of FileCnfg.db, as the database makes it.
// Records come in the order
// of the index "AccountName;POPServerName". Values go into SQL only as bound
// parameters. The password columns are kept for the table's layout and stay empty.
class AccountStore : public QObject
{
    Q_OBJECT

public:
    // Hands out the database connection when the table is first used; an invalid or
    // closed one means there is no database to use.
    using Connection = std::function<QSqlDatabase()>;

    AccountStore(Connection connection, const Clock &clock, QObject *parent = nullptr);

    // Opens the table; false with the reason when it cannot be used.
    bool open(QString *error = nullptr);
    // Every account in index order; empty when the table cannot be read.
    QList<MailAccount> accounts();
    std::optional<MailAccount> account(int id);
    // The first account (in index order) of that name.
    std::optional<MailAccount> findByName(const QString &accountName);
    // Inserts a new record (ID 0, which gets its ID) or updates one; LastUpdated is
    // set to now. The text columns' widths are declared, not enforced: everyday
    // addresses are longer than 25 characters.
    bool save(MailAccount &account, QString *error);
    bool remove(int id, QString *error);
    // Empties the password columns of an older record once its passwords are safe.
    bool clearPasswords(int id);

    enum class Server { Pop3, Smtp };
    // Trusts exactly the certificate of this fingerprint (SHA-256, hex) for the server
    // of account id, in place of any trusted before; kept in MailCertificates.
    bool trustCertificate(int id, Server server, const QByteArray &fingerprint, QString *error = nullptr);

signals:
    void changed();

private:
    QSqlDatabase database(QString *error);
    QList<MailAccount> select(const QString &where, const QVariantList &values);

    Connection m_connection;
    const Clock &m_clock;
};
