/*
 * Reads and writes mail account records in the EMailCfg table through a connection handed out by
 * the callback, and keeps trusted server certificates apart in MailCertificates. Each public call
 * first asks database() for an open connection and fails, or returns nothing, when it gets none.
 * select() is the one reader behind accounts(), account() and findByName(). run() binds values by
 * position in list order, so each value list must match the question marks of its statement one
 * for one. A successful save, remove or trust emits changed(); clearPasswords() does not.
 */
#include "mail/store/AccountStore.h"

#include "common/Clock.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The column order here is the order of the query.value(n) indexes in select(), from value(0) for
// ID to value(14) for LastUpdated; a column added or moved here must be moved there too.
const QString Columns = QStringLiteral(
    "ID, AccountName, POPServerName, POPServerUser, POPServerPassword, POPServerPort, POPSecurity, "
    "SMTPServerName, SMTPServerUser, SMTPServerPassword, SMTPUserEMail, SMTPPort, SMTPAuth, SMTPSecurity, "
    "LastUpdated");

// How MailCertificates names the two servers of an account.
const QString ServerNames[] = {QStringLiteral("POP3"), QStringLiteral("SMTP")};

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// The query must already be prepared, since addBindValue fills its placeholders in order; on
// failure the driver's message goes to *error only when a pointer is given.
bool run(QSqlQuery &query, const QVariantList &values, QString *error)
{
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

} // namespace

AccountStore::AccountStore(Connection connection, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_clock(clock)
{
}

// The callback is called again on every use, and a missing callback gives a default, invalid
// QSqlDatabase. An invalid or a closed database both come back invalid, so callers test only
// isValid(); a closed one reports its last error, an invalid one a fixed text.
QSqlDatabase AccountStore::database(QString *error)
{
    QSqlDatabase db = m_connection ? m_connection() : QSqlDatabase();
    if (!db.isValid() || !db.isOpen()) {
        if (error)
            *error = db.isValid() ? db.lastError().text() : QStringLiteral("There is no database.");
        return QSqlDatabase();
    }
    return db;
}

bool AccountStore::open(QString *error)
{
    return database(error).isValid();
}

// where is pasted into the statement text, not bound, so it must be a fixed clause whose ?
// placeholders values fill. A failed connection or query gives an empty list, the same as a table
// without rows.
QList<MailAccount> AccountStore::select(const QString &where, const QVariantList &values)
{
    QList<MailAccount> accounts;
    QSqlDatabase db = database(nullptr);
    if (!db.isValid())
        return accounts;
    QSqlQuery query(db);
    // ID comes last in the ORDER BY so that two accounts with the same name and server still come
    // in a fixed order, and findByName() always takes the same one.
    query.prepare(QStringLiteral("SELECT %1 FROM EMailCfg %2 ORDER BY AccountName, POPServerName, ID").arg(Columns, where));
    if (!run(query, values, nullptr))
        return accounts;
    while (query.next()) {
        MailAccount a;
        a.ID = query.value(0).toInt();
        a.AccountName = text(query.value(1));
        a.POPServerName = text(query.value(2));
        a.POPServerUser = text(query.value(3));
        a.clearPOPPassword = text(query.value(4));
        a.POPServerPort = query.value(5).toInt();
        a.POPSecurity = MailSecurityText::fromCaption(text(query.value(6)));
        a.SMTPServerName = text(query.value(7));
        a.SMTPServerUser = text(query.value(8));
        a.clearSMTPPassword = text(query.value(9));
        a.SMTPUserEMail = text(query.value(10));
        a.SMTPPort = query.value(11).toInt();
        a.SMTPAuth = query.value(12).toInt();
        a.SMTPSecurity = MailSecurityText::fromCaption(text(query.value(13)));
        a.LastUpdated = query.value(14).toDateTime();
        accounts << a;
    }
    // Apart, so that a database without the table (read-only, of an older layout)
    // still gives its accounts.
    QSqlQuery trusted(db);
    if (accounts.isEmpty() || !trusted.exec(QStringLiteral("SELECT AccountID, Server, Fingerprint FROM MailCertificates")))
        return accounts;
    while (trusted.next()) {
        // Each certificate row is matched to accounts by ID; any Server text other than "SMTP"
        // goes to the POP3 certificate, and a later row for the same slot replaces an earlier one.
        for (MailAccount &a : accounts) {
            if (a.ID != trusted.value(0).toInt())
                continue;
            const QString server = trusted.value(1).toString();
            (server == ServerNames[1] ? a.SMTPCertificate : a.POPCertificate) = trusted.value(2).toString().toLatin1();
        }
    }
    return accounts;
}

QList<MailAccount> AccountStore::accounts()
{
    return select(QString(), {});
}

std::optional<MailAccount> AccountStore::account(int id)
{
    const QList<MailAccount> found = select(QStringLiteral("WHERE ID = ?"), {id});
    return found.isEmpty() ? std::nullopt : std::optional<MailAccount>(found.first());
}

std::optional<MailAccount> AccountStore::findByName(const QString &accountName)
{
    const QList<MailAccount> found = select(QStringLiteral("WHERE AccountName = ?"), {accountName});
    return found.isEmpty() ? std::nullopt : std::optional<MailAccount>(found.first());
}

bool AccountStore::save(MailAccount &account, QString *error)
{
    QSqlDatabase db = database(error);
    if (!db.isValid())
        return false;
    account.LastUpdated = m_clock.now();
    // One value list serves both statements: the INSERT's twelve placeholders take it as it is,
    // and the UPDATE appends the ID for its WHERE. Its order must follow both column lists. The
    // password columns are never bound, and the INSERT writes them empty.
    const QVariantList values = {account.AccountName, account.POPServerName, account.POPServerUser,
                                 account.POPServerPort, MailSecurityText::caption(account.POPSecurity),
                                 account.SMTPServerName, account.SMTPServerUser, account.SMTPUserEMail,
                                 account.SMTPPort, account.SMTPAuth, MailSecurityText::caption(account.SMTPSecurity),
                                 account.LastUpdated};
    QSqlQuery query(db);
    // ID 0 marks an account not yet in the table; once inserted it takes the ID the database gave
    // the row, so a second save updates that row.
    if (account.ID == 0) {
        query.prepare(QStringLiteral(
            "INSERT INTO EMailCfg (AccountName, POPServerName, POPServerUser, POPServerPort, POPSecurity, "
            "SMTPServerName, SMTPServerUser, SMTPUserEMail, SMTPPort, SMTPAuth, SMTPSecurity, LastUpdated, "
            "POPServerPassword, SMTPServerPassword) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '')"));
        if (!run(query, values, error))
            return false;
        account.ID = query.lastInsertId().toInt();
    } else {
        query.prepare(QStringLiteral(
            "UPDATE EMailCfg SET AccountName = ?, POPServerName = ?, POPServerUser = ?, POPServerPort = ?, "
            "POPSecurity = ?, SMTPServerName = ?, SMTPServerUser = ?, SMTPUserEMail = ?, SMTPPort = ?, "
            "SMTPAuth = ?, SMTPSecurity = ?, LastUpdated = ? WHERE ID = ?"));
        if (!run(query, values + QVariantList{account.ID}, error))
            return false;
    }
    emit changed();
    return true;
}

// The certificates are deleted only after the account row is gone, and a failure there is ignored:
// the removal is reported as done either way.
bool AccountStore::remove(int id, QString *error)
{
    QSqlDatabase db = database(error);
    if (!db.isValid())
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM EMailCfg WHERE ID = ?"));
    if (!run(query, {id}, error))
        return false;
    // What the account trusted goes with it.
    QSqlQuery trusted(db);
    trusted.prepare(QStringLiteral("DELETE FROM MailCertificates WHERE AccountID = ?"));
    run(trusted, {id}, nullptr);
    emit changed();
    return true;
}

// INSERT OR REPLACE puts this fingerprint in place of one stored before for the same account and
// server. It is stored as Latin-1 text, which select() turns back into bytes.
bool AccountStore::trustCertificate(int id, Server server, const QByteArray &fingerprint, QString *error)
{
    QSqlDatabase db = database(error);
    if (!db.isValid())
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO MailCertificates (AccountID, Server, Fingerprint) VALUES (?, ?, ?)"));
    if (!run(query, {id, ServerNames[server == Server::Smtp ? 1 : 0], QString::fromLatin1(fingerprint)}, error))
        return false;
    emit changed();
    return true;
}

bool AccountStore::clearPasswords(int id)
{
    QSqlDatabase db = database(nullptr);
    if (!db.isValid())
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE EMailCfg SET POPServerPassword = '', SMTPServerPassword = '' WHERE ID = ?"));
    return run(query, {id}, nullptr);
}
