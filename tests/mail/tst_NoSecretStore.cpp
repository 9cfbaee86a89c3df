// Without a secret service: passwords are kept in memory for the run, and the store
// says once that they cannot be kept.

#include "TestMain.h"
#include "mail/store/SecretStore.h"

#include <QSignalSpy>
#include <QTest>

class tst_NoSecretStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A bus nobody serves.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kavimo-test-bus");
    }

    void keepsPasswordsInMemoryAndSaysSoOnce()
    {
        // With no bus served, the store cannot reach a secret service.
        SecretStore store;
        QSignalSpy unavailable(&store, &SecretStore::unavailable);
        bool written = false;
        bool stored = true;
        // The callback receives false because nothing could be stored permanently.
        store.write(SecretStore::popKey(1), QStringLiteral("secret"), [&](bool ok) {
            stored = ok;
            written = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(written, 20000);
        QVERIFY(!stored);
        QVERIFY(!store.available());
        // The store reports that no service is available once; the check at the end shows it is
        // not repeated.
        QCOMPARE(unavailable.size(), 1);
        bool read = false;
        QString password;
        // The password comes back from memory for the rest of the run.
        store.read(SecretStore::popKey(1), [&](const QString &value, bool found) {
            read = found;
            password = value;
        });
        QTRY_VERIFY(read);
        QCOMPARE(password, QStringLiteral("secret"));
        // A second write without a callback does not emit unavailable again.
        store.write(SecretStore::smtpKey(1), QStringLiteral("other"));
        bool missing = true;
        bool done = false;
        // A key that was never written is reported as not found.
        store.read(SecretStore::popKey(2), [&](const QString &, bool found) {
            missing = !found;
            done = true;
        });
        QTRY_VERIFY(done);
        QVERIFY(missing);
        QCOMPARE(unavailable.size(), 1);
    }
};

KAVIMO_TEST_MAIN(tst_NoSecretStore)
#include "tst_NoSecretStore.moc"
