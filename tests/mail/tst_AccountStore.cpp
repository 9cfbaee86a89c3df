// The mail accounts in a real SQLite file: the table made or brought up to date, the
// index order, saving and deleting, values kept whole and never part of the SQL.

#include "FixedClock.h"
#include "TestMain.h"
#include "database/store/Database.h"
#include "mail/store/AccountStore.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fills only the name, the POP server and a user made from the name; every other field keeps its
// MailAccount default, so the tests see what the store fills in.
MailAccount named(const QString &name, const QString &server)
{
    MailAccount account;
    account.AccountName = name;
    account.POPServerName = server;
    account.POPServerUser = name + QLatin1String("@kavimo.test");
    return account;
}

} // namespace

// Each test slot gets an empty SQLite file of its own through init().
class tst_AccountStore : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole class holds every test's numbered database file.
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    // The store stamps LastUpdated from this clock, so tests can compare against m_clock.time.
    FixedClock m_clock;
    // Counter that makes each database file new: FileCnfg-1.db, FileCnfg-2.db, and so on.
    int m_files = 0;

    QSqlDatabase freshDatabase()
    {
        // Any earlier connection is closed and its handle dropped before removeDatabase, since Qt
        // keeps a connection while a QSqlDatabase still refers to it.
        if (m_db.isValid()) {
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("accounts"));
        }
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("accounts"));
        // The pre-increment gives the first test FileCnfg-1.db and the third FileCnfg-3.db, each
        // an empty file.
        m_db.setDatabaseName(m_dir.filePath(QStringLiteral("FileCnfg-%1.db").arg(++m_files)));
        m_db.open();
        return m_db;
    }

    // The tables as the program's database makes them.
    bool createTables()
    {
        QString error;
        // The tables are made by the same call the program's database uses, so the tests run
        // against the real schema.
        if (Database::createTables(m_db, &error))
            return true;
        qWarning("%s", qPrintable(error));
        return false;
    }

private slots:
    // Runs before every test slot, so no test sees rows from another.
    void init() { freshDatabase(); }

    void newRecordsHaveTheirDefaults()
    {
        QVERIFY(createTables());
        // The store gets a function that returns the connection, not the connection itself, so it
        // reads m_db each time it needs it.
        AccountStore store([this] { return m_db; }, m_clock);
        QVERIFY(store.open());
        MailAccount account = named(QStringLiteral("Home"), QStringLiteral("pop.kavimo.test"));
        QString error;
        QSignalSpy changed(&store, &AccountStore::changed);
        QVERIFY2(store.save(account, &error), qPrintable(error));
        // Saving a new record gives it its row ID.
        QVERIFY(account.ID > 0);
        // One save emits exactly one change signal.
        QCOMPARE(changed.size(), 1);
        const MailAccount saved = *store.account(account.ID);
        QCOMPARE(saved.POPServerPort, 110);
        QCOMPARE(saved.SMTPPort, 587); // submission, with STARTTLS
        QCOMPARE(saved.SMTPAuth, 1);
        QCOMPARE(saved.POPSecurity, MailSecurity::StartTls);
        QCOMPARE(saved.SMTPSecurity, MailSecurity::StartTls);
        QCOMPARE(saved.LastUpdated, m_clock.time);
        // Nothing of a password reaches the file.
        QSqlQuery query(m_db);
        QVERIFY(query.exec(QStringLiteral("SELECT POPServerPassword, SMTPServerPassword FROM EMailCfg")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QString());
        QCOMPARE(query.value(1).toString(), QString());
    }

    void keepsIndexOrderAndWholeValues()
    {
        QVERIFY(createTables());
        AccountStore store([this] { return m_db; }, m_clock);
        QString error;
        const QString longAddress = QStringLiteral("first.last.with.a.long.name@mail.example.org");
        // A name that holds SQL text; it comes back unchanged only if values are bound and never
        // spliced into the statement.
        const QString hostile = QStringLiteral("x'); DROP TABLE EMailCfg; --");
        // Loops by value so each copy can be changed before it is saved.
        for (MailAccount account : {named(QStringLiteral("Work"), QStringLiteral("b.example")),
                                    named(QStringLiteral("Home"), QStringLiteral("z.example")),
                                    named(QStringLiteral("Home"), QStringLiteral("a.example")),
                                    named(hostile, QStringLiteral("q.example"))}) {
            account.SMTPUserEMail = longAddress;
            account.POPSecurity = MailSecurity::Tls;
            account.SMTPSecurity = MailSecurity::None;
            QVERIFY2(store.save(account, &error), qPrintable(error));
        }
        const QList<MailAccount> accounts = store.accounts();
        QStringList order;
        for (const MailAccount &account : accounts)
            order << account.AccountName + QLatin1Char('/') + account.POPServerName;
        // Ordered by account name and then server: Home/a before Home/z, then Work, then the name
        // starting with "x", since lower-case "x" sorts after "W".
        QCOMPARE(order, QStringList({"Home/a.example", "Home/z.example", "Work/b.example", hostile + "/q.example"}));
        // The 45-character address is longer than the 25 the older table declares, yet it comes
        // back whole.
        QCOMPARE(accounts.first().SMTPUserEMail, longAddress);
        QCOMPARE(accounts.first().POPSecurity, MailSecurity::Tls);
        QCOMPARE(accounts.first().SMTPSecurity, MailSecurity::None);
        // With two accounts named Home, the one first in index order, a.example, is returned.
        QCOMPARE(store.findByName(QStringLiteral("Home"))->POPServerName, QStringLiteral("a.example"));
        QVERIFY(!store.findByName(QStringLiteral("Nobody")));
    }

    void updatesAndRemoves()
    {
        QVERIFY(createTables());
        AccountStore store([this] { return m_db; }, m_clock);
        MailAccount account = named(QStringLiteral("Home"), QStringLiteral("pop.kavimo.test"));
        QString error;
        QVERIFY(store.save(account, &error));
        account.POPServerPort = 995;
        // Moves the clock on by one day so the second stamp differs from the first.
        m_clock.time = m_clock.time.addDays(1);
        QVERIFY(store.save(account, &error));
        // The second save updates the row with the same ID and does not add one.
        QCOMPARE(store.accounts().size(), 1);
        QCOMPARE(store.account(account.ID)->POPServerPort, 995);
        QCOMPARE(store.account(account.ID)->LastUpdated, m_clock.time);
        QVERIFY(store.remove(account.ID, &error));
        QVERIFY(store.accounts().isEmpty());
    }

    void bringsAnOlderTableUpToDate()
    {
        QSqlQuery query(m_db);
        // An older table with no security or certificate columns.
        QVERIFY(query.exec(QStringLiteral(
            "CREATE TABLE EMailCfg (ID INTEGER PRIMARY KEY AUTOINCREMENT, AccountName VARCHAR(25), "
            "POPServerName VARCHAR(50), POPServerUser VARCHAR(25), POPServerPassword VARCHAR(15), "
            "POPServerPort INTEGER, SMTPServerName VARCHAR(50), SMTPServerUser VARCHAR(25), "
            "SMTPServerPassword VARCHAR(15), SMTPUserEMail VARCHAR(25), SMTPPort INTEGER, SMTPAuth INTEGER, "
            "LastUpdated DATETIME)")));
        // This old row holds its passwords in plain text in the password columns.
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO EMailCfg (AccountName, POPServerName, POPServerUser, POPServerPassword, POPServerPort, "
            "SMTPServerPassword, SMTPPort, SMTPAuth) VALUES ('Old', 'pop.old.example', 'me', 'secret', 110, "
            "'secret2', 25, 0)")));
        // Run on an existing table, this adds the missing columns and keeps the old row.
        QVERIFY(createTables());
        AccountStore store([this] { return m_db; }, m_clock);
        const QList<MailAccount> accounts = store.accounts();
        QCOMPARE(accounts.size(), 1);
        // A row from before security settings is read as StartTls.
        QCOMPARE(accounts.first().POPSecurity, MailSecurity::StartTls);
        // The stored 0 is kept rather than the default of 1.
        QCOMPARE(accounts.first().SMTPAuth, 0);
        // The old passwords come back in the clear... fields until clearPasswords blanks them.
        QCOMPARE(accounts.first().clearPOPPassword, QStringLiteral("secret"));
        QCOMPARE(accounts.first().clearSMTPPassword, QStringLiteral("secret2"));
        QVERIFY(m_db.record(QStringLiteral("EMailCfg")).contains(QStringLiteral("SMTPSecurity")));
        QVERIFY(store.clearPasswords(accounts.first().ID));
        QCOMPARE(store.accounts().first().clearPOPPassword, QString());
        QCOMPARE(store.accounts().first().clearSMTPPassword, QString());
    }

    // A trusted certificate per server of an account, in a table of its own: read back
    // with the account, replaced by the next one trusted, gone with the account, and
    // nothing of it in EMailCfg. A file without that table still gives its accounts.
    void keepsTrustedCertificatesApart()
    {
        QVERIFY(createTables());
        AccountStore store([this] { return m_db; }, m_clock);
        MailAccount home = named(QStringLiteral("Home"), QStringLiteral("pop.kavimo.test"));
        MailAccount work = named(QStringLiteral("Work"), QStringLiteral("pop.work.test"));
        QString error;
        QVERIFY(store.save(home, &error));
        QVERIFY(store.save(work, &error));
        // Two different 64-byte values, so a replacement can be seen.
        const QByteArray first(64, 'a');
        const QByteArray second(64, 'b');
        QVERIFY2(store.trustCertificate(home.ID, AccountStore::Server::Pop3, first, &error), qPrintable(error));
        QVERIFY(store.trustCertificate(home.ID, AccountStore::Server::Smtp, first, &error));
        // A second trust for the same server replaces the first one.
        QVERIFY(store.trustCertificate(home.ID, AccountStore::Server::Smtp, second, &error));
        QCOMPARE(store.account(home.ID)->POPCertificate, first);
        QCOMPARE(store.account(home.ID)->SMTPCertificate, second);
        QCOMPARE(store.account(work.ID)->POPCertificate, QByteArray());
        // accounts() carries the certificates too; Home is first in index order.
        QCOMPARE(store.accounts().first().SMTPCertificate, second);
        // Saving the record leaves what it trusts alone.
        home.POPServerPort = 995;
        QVERIFY(store.save(home, &error));
        QCOMPARE(store.account(home.ID)->POPCertificate, first);
        // EMailCfg still has 15 columns, so no certificate is stored in it.
        QCOMPARE(m_db.record(QStringLiteral("EMailCfg")).count(), 15);

        QVERIFY(store.remove(home.ID, &error));
        QSqlQuery left(m_db);
        QVERIFY(left.exec(QStringLiteral("SELECT count(*) FROM MailCertificates")) && left.next());
        QCOMPARE(left.value(0).toInt(), 0);
        // Releases the read so the table can be dropped next.
        left.finish();

        QVERIFY(QSqlQuery(m_db).exec(QStringLiteral("DROP TABLE MailCertificates")));
        // Without the certificate table, accounts are still read.
        QCOMPARE(store.accounts().size(), 1);
        QVERIFY(!store.trustCertificate(work.ID, AccountStore::Server::Pop3, first, &error));
    }

    void withoutADatabase()
    {
        // A function that gives an invalid connection: open fails with a message, no accounts are
        // read, and save fails.
        AccountStore store([] { return QSqlDatabase(); }, m_clock);
        QString error;
        QVERIFY(!store.open(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(store.accounts().isEmpty());
        MailAccount account;
        QVERIFY(!store.save(account, &error));
    }
};

KAVIMO_TEST_MAIN(tst_AccountStore)
#include "tst_AccountStore.moc"
