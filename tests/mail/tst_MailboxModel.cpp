// The mailbox model under QAbstractItemModelTester: built by hand, and fed by a real
// receiver from dovecot while headers arrive, are deleted and the accounts change.

#include "MailFixture.h"
#include "MailServers.h"
#include "ServerRequirement.h"
#include "TestMessages.h"
#include "TestMain.h"
#include "mail/MailReceiver.h"
#include "mail/MailboxModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// The two POP3 users created in initTestCase; each address is also the login name.
const QString Reader = QStringLiteral("reader@kavimo.test");
const QString Second = QStringLiteral("second@kavimo.test");
const QString Password = QStringLiteral("open sesame");

// Builds count entries numbered first to first+count-1, for example headers(51, 3) gives 51, 52
// and 53 with ids uid51 to uid53. Every field embeds the number, so a row's text names the header
// it came from.
QList<MailHeaderEntry> headers(int first, int count)
{
    QList<MailHeaderEntry> list;
    for (int n = first; n < first + count; ++n)
        list << MailHeaderEntry{n, "uid" + QByteArray::number(n), QStringLiteral("Sender %1").arg(n),
                                QStringLiteral("Subject %1").arg(n), Reader, QDateTime()};
    return list;
}

// Collects the display text of each child row under parent, in row order.
QStringList texts(const MailboxModel &model, const QModelIndex &parent)
{
    QStringList list;
    for (int i = 0; i < model.rowCount(parent); ++i)
        list << model.index(i, 0, parent).data().toString();
    return list;
}

} // namespace

class tst_MailboxModel : public QObject
{
    Q_OBJECT

private:
    MailServers m_servers;
    // Stays false when the mail server cannot start; only fedByAReceiver depends on it.
    bool m_dovecot = false;

private slots:
    void initTestCase()
    {
        QString error;
        m_dovecot = m_servers.startDovecot(&error);
        if (!m_dovecot)
            KAVIMO_SERVER_OPTIONAL(QStringLiteral("dovecot cannot run here: ") + error);
        else {
            // Users are added only after the server has started.
            m_servers.addUser(Reader, Password);
            m_servers.addUser(Second, Password);
        }
    }

    void accountsFoldersAndEntries()
    {
        MailboxModel model;
        // Checks every index and change signal the model produces against the item model rules,
        // and reports a breach as a QtTest failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &MailboxModel::rowsInserted);
        // addAccount returns the account's index, and each account gets the three folders listed
        // below it.
        const QModelIndex home = model.addAccount(7, QStringLiteral("Home - me"));
        model.addAccount(9, QStringLiteral("Work - me"));
        QCOMPARE(texts(model, home), QStringList({"InBox", "UnRead", "Sent Messages"}));
        // With no headers yet, lastInBoxEntry is the InBox folder of the last account added, here
        // account 9 at row 1.
        QCOMPARE(model.lastInBoxEntry(), model.folder(1, MailboxModel::InBoxRow));

        // A batch is one insertion, after what is there.
        inserted.clear();
        model.addHeaders(7, headers(1, 50));
        model.addHeaders(7, headers(51, 3));
        // Account 42 was never added, so this batch is dropped without emitting rowsInserted; the
        // count of 2 proves it.
        model.addHeaders(42, headers(1, 1)); // an account not listed
        QCOMPARE(inserted.size(), 2);
        // rowsInserted carries parent, first and last. The second batch fills rows 50 to 52, right
        // after the first 50 rows.
        QCOMPARE(inserted.at(1).at(1).toInt(), 50);
        QCOMPARE(inserted.at(1).at(2).toInt(), 52);
        QCOMPARE(model.headerCount(7), 53);
        // Row 52 holds the 53rd header, the last one of the second batch.
        const QModelIndex entry = model.index(52, 0, model.folder(0, MailboxModel::InBoxRow));
        // Display text is sender, subject and number joined by " | ", and the tooltip repeats it.
        QCOMPARE(entry.data().toString(), QStringLiteral("Sender 53 | Subject 53 | 53"));
        QCOMPARE(entry.data(Qt::ToolTipRole).toString(), entry.data().toString());
        QCOMPARE(entry.data(MailboxModel::NumberRole).toInt(), 53);
        QCOMPARE(entry.data(MailboxModel::UidlRole).toByteArray(), QByteArray("uid53"));
        QCOMPARE(entry.data(MailboxModel::AccountRole).toInt(), 7);
        QCOMPARE(entry.data(MailboxModel::SenderRole).toString(), QStringLiteral("Sender 53"));
        QCOMPARE(entry.data(MailboxModel::SubjectRole).toString(), QStringLiteral("Subject 53"));
        QCOMPARE(model.folderOf(entry), model.folder(0, MailboxModel::InBoxRow));
        // An account index lies in no folder, so folderOf gives an invalid index.
        QVERIFY(!model.folderOf(home).isValid());

        // Sent entries go under the first account, and carry no message to show.
        const QModelIndex sent = model.addSent(QStringLiteral("Kari | Hello | "));
        QCOMPARE(sent.parent(), model.folder(0, MailboxModel::SentRow));
        QVERIFY(!sent.data(MailboxModel::NumberRole).isValid());

        model.removeEntry(model.index(0, 0, model.folder(0, MailboxModel::InBoxRow)));
        // The account index is ignored: the header count drops only by the one entry removed
        // before it, from 53 to 52, and both accounts remain.
        model.removeEntry(home); // an account is not an entry
        QCOMPARE(model.headerCount(7), 52);
        QCOMPARE(model.rowCount(), 2);
        model.removeEntry(sent);
        QCOMPARE(model.rowCount(model.folder(0, MailboxModel::SentRow)), 0);
        // With no accounts left, there is no InBox entry to report and no first account to take a
        // sent entry.
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.lastInBoxEntry().isValid());
        QVERIFY(!model.addSent(QStringLiteral("nobody")).isValid());
    }

    // A receiver loads two accounts into the model, one batch per insertion; one message
    // is deleted on its server; a second load starts the accounts afresh.
    void fedByAReceiver()
    {
        if (!m_dovecot)
            KAVIMO_SERVER_MISSING(QStringLiteral("dovecot cannot run here"));
        // 120 messages for one user and one for the other, so the first account must arrive in
        // several batches.
        m_servers.clearMailbox(Reader);
        m_servers.clearMailbox(Second);
        for (int n = 1; n <= 120; ++n)
            m_servers.addMessage(Reader, TestMessages::plain(QStringLiteral("Message %1").arg(n), QStringLiteral("Body.")));
        m_servers.addMessage(Second, TestMessages::plain(QStringLiteral("Only"), QStringLiteral("Body.")));
        MailNetOptions net;
        // The test certificate authority is trusted on top of the system ones, so the receiver can
        // verify the local server.
        net.extraAuthorities = m_servers.authorityFile();
        net.timeoutMs = 10000;
        MailFixture fixture(net);
        const MailAccount home = fixture.addAccount(QStringLiteral("Home"), Reader, Password, QStringLiteral("127.0.0.1"),
                                                    m_servers.pop3Port());
        const MailAccount work = fixture.addAccount(QStringLiteral("Work"), Second, Password, QStringLiteral("127.0.0.1"),
                                                    m_servers.pop3Port());

        MailboxModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        MailReceiver receiver(fixture.mail, fixture.prompter,
                              {fixture.paths.file(QStringLiteral("EMailAttachments")),
                               fixture.paths.file(QStringLiteral("a.htm"))});
        // The model is fed only through these connections. They are made before load() so that no
        // account or batch is missed.
        connect(&receiver, &MailReceiver::accountStarted, &model, &MailboxModel::addAccount);
        connect(&receiver, &MailReceiver::headersArrived, &model, &MailboxModel::addHeaders);
        QSignalSpy batches(&receiver, &MailReceiver::headersArrived);
        QSignalSpy inserted(&model, &MailboxModel::rowsInserted);
        QSignalSpy finished(&receiver, &MailReceiver::loadFinished);
        receiver.load({home, work});
        // load() returns at once: loading() is true until loadFinished is emitted.
        QVERIFY(receiver.loading());
        QVERIFY(finished.wait(30000));
        QVERIFY(!receiver.loading());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.headerCount(home.ID), 120);
        QCOMPARE(model.headerCount(work.ID), 1);
        // Two accounts and one insertion per batch handed out, never one per header.
        QVERIFY2(batches.size() >= 3 && batches.size() < 121, qPrintable(QString::number(batches.size())));
        // Each account adds one row and each batch one insertion, so 4 batches would give 6
        // insertions.
        QCOMPARE(inserted.size(), 2 + batches.size());
        QCOMPARE(model.index(0, 0, model.folder(1, MailboxModel::InBoxRow)).data(MailboxModel::SubjectRole).toString(),
                 QStringLiteral("Only"));
        // After a load, the account in use is the last one in the list.
        QCOMPARE(receiver.accountInUse().ID, work.ID);
        // A clean load shows the user no information messages.
        QCOMPARE(fixture.prompter.informations, QStringList());

        // Deleted on the server by its unique id, then out of the model.
        const QModelIndex tenth = model.index(9, 0, model.folder(0, MailboxModel::InBoxRow));
        QSignalSpy removed(&receiver, &MailReceiver::removed);
        // Deletion is asked for by the unique id read from the model, not by the row or number,
        // and runs in the background until removed is emitted.
        receiver.remove(home, tenth.data(MailboxModel::UidlRole).toByteArray());
        QVERIFY(receiver.removing());
        QVERIFY(removed.wait(30000));
        QCOMPARE(removed.at(0).at(0).toBool(), true);
        QCOMPARE(receiver.accountInUse().ID, home.ID);
        // The model is not connected to removed, so the test takes the entry out itself once the
        // server confirms.
        model.removeEntry(tenth);
        // Only the one message went: 120 files become 119.
        QCOMPARE(m_servers.mailboxFiles(Reader).size(), 119);

        // The accounts change: a new load lists what is there now.
        model.clear();
        // Loading only the second account after clear leaves the first account with no rows.
        receiver.load({work});
        QVERIFY(finished.wait(30000));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.headerCount(work.ID), 1);
        QCOMPARE(model.headerCount(home.ID), 0);
    }
};

KAVIMO_TEST_MAIN(tst_MailboxModel)
#include "tst_MailboxModel.moc"
