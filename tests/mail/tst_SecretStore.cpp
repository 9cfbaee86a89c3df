// Passwords in a real secret service (gnome-keyring on a private session bus).

#include "MailServers.h"
#include "ServerRequirement.h"
#include "TestMain.h"
#include "mail/store/SecretStore.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Outcome of one asynchronous read. done is false when no answer came within the wait; found and
// password are what the store's callback reported.
struct Read
{
    bool done = false;
    bool found = false;
    QString password;
};

// Starts a read and waits up to 20 s for its callback. The callback sets all three fields with
// done true, and the wait's result then overwrites done, so a read that never answers returns done
// false with found false.
Read readBack(SecretStore &store, const QString &key)
{
    Read result;
    store.read(key, [&result](const QString &password, bool found) {
        result = {true, found, password};
    });
    result.done = QTest::qWaitFor([&result] { return result.done; }, 20000);
    return result;
}

} // namespace

class tst_SecretStore : public QObject
{
    Q_OBJECT

private:
    MailServers m_servers;

private slots:
    void initTestCase()
    {
        QString error;
        // The reason passed here is the text that tst_ServerRequirement looks for ("no secret
        // service here") when it runs this program on a PATH that finds no server.
        if (!m_servers.startSecretService(&error))
            KAVIMO_SERVER_MISSING(QStringLiteral("no secret service here: ") + error);
    }

    void keepsPasswordsInTheSecretService()
    {
        SecretStore store;
        QSignalSpy unavailable(&store, &SecretStore::unavailable);
        bool stored = false;
        bool written = false;
        // written only records that the callback ran, and stored is the ok it was given; the QTRY
        // below keeps the event loop running for up to 20 s until the answer arrives.
        store.write(SecretStore::popKey(7), QStringLiteral("p@ss wörd"), [&](bool ok) {
            stored = ok;
            written = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(written, 20000);
        QVERIFY(stored);
        QVERIFY(store.available());
        // Another run of the program finds it there.
        SecretStore later;
        // A new SecretStore object, not the one that wrote, must find the password, so the value
        // is kept by the service rather than in the writing object.
        const Read read = readBack(later, SecretStore::popKey(7));
        QVERIFY(read.found);
        QCOMPARE(read.password, QStringLiteral("p@ss wörd"));
        // Account 7's SMTP key was never written, so the POP and SMTP passwords of one account
        // live under separate keys.
        QVERIFY(!readBack(later, SecretStore::smtpKey(7)).found);
        // remove takes no callback here, so the removal is seen through a third store: its read is
        // retried until the key is no longer found or 20 s pass.
        later.remove(SecretStore::popKey(7));
        SecretStore third;
        QTRY_VERIFY_WITH_TIMEOUT(!readBack(third, SecretStore::popKey(7)).found, 20000);
        // The unavailable signal was not emitted at any point, because every write, read and
        // remove above reached the service.
        QCOMPARE(unavailable.size(), 0);
    }
};

KAVIMO_TEST_MAIN(tst_SecretStore)
#include "tst_SecretStore.moc"
