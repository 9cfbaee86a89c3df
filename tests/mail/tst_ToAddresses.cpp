// How the To field is read: its pieces, their count, finding one regardless of letter
// case, and the addresses one send goes to.

#include "TestMain.h"
#include "mail/store/ToAddresses.h"

#include <QTest>

class tst_ToAddresses : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the piece count, the list one send goes to, and ola's 1-based place in the
    // field, found in any letter case, or -1 when ola is not there.
    void reads_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("sendTo");
        QTest::addColumn<int>("positionOfOla");
        QTest::newRow("one") << "kari@k.test" << 1 << QStringList{"kari@k.test"} << -1;
        QTest::newRow("two") << "kari@k.test;OLA@k.test" << 2 << QStringList{"kari@k.test", "OLA@k.test"} << 2;
        // A trailing semicolon adds no piece, so the count stays 1.
        QTest::newRow("ending in ;") << "kari@k.test;" << 1 << QStringList{"kari@k.test"} << -1;
        // The empty piece still counts toward the 3, but the send list stops before it, so ola is
        // never sent to. The blank piece in the next row acts the same way.
        QTest::newRow("empty piece between") << "kari@k.test;;ola@k.test" << 3 << QStringList{"kari@k.test"} << 3;
        QTest::newRow("blank piece between") << "kari@k.test; ;ola@k.test" << 3 << QStringList{"kari@k.test"} << 3;
        // Pieces are not trimmed: the padded piece is sent as it stands and does not match ola.
        QTest::newRow("untrimmed") << " ola@k.test ;kari@k.test" << 2 << QStringList{" ola@k.test ", "kari@k.test"}
                                   << -1;
        QTest::newRow("empty") << "" << 0 << QStringList() << -1;
    }

    void reads()
    {
        QFETCH(QString, to);
        QFETCH(int, count);
        QFETCH(QStringList, sendTo);
        QFETCH(int, positionOfOla);
        QCOMPARE(ToAddresses::find(to, ToAddresses::CountProbe), count);
        QCOMPARE(ToAddresses::sendPieces(to), sendTo);
        QCOMPARE(ToAddresses::find(to, QStringLiteral("ola@K.TEST")), positionOfOla);
        // An empty search gives 0 on every row, even on a field holding addresses.
        QCOMPARE(ToAddresses::find(to, QString()), 0);
    }

    void appends()
    {
        // A blank field is replaced rather than joined. Otherwise the new address follows a
        // semicolon.
        QCOMPARE(ToAddresses::append(QStringLiteral("  "), QStringLiteral("a@k.test")), QStringLiteral("a@k.test"));
        QCOMPARE(ToAddresses::append(QStringLiteral("a@k.test"), QStringLiteral("b@k.test")),
                 QStringLiteral("a@k.test;b@k.test"));
    }
};

KAVIMO_TEST_MAIN(tst_ToAddresses)
#include "tst_ToAddresses.moc"
