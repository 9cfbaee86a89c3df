// The tip files: one table both files load into, the lines a tip shows as, and the
// order in which tips come.

#include "settings/store/TipStore.h"

#include "FileBytes.h"
#include "TestMain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a CRLF file with the lines numbered from 1: numberedLines(2, "a ") gives "a 1\r\na
// 2\r\n".
QByteArray numberedLines(int count, const char *prefix)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += prefix + QByteArray::number(i) + "\r\n";
    return bytes;
}

} // namespace

class TestTipStore : public QObject
{
    Q_OBJECT

private slots:
    // A start-up tip shows each bar-separated part on its own line and then one blank; a quick tip
    // puts two blanks before each part and three after the last, so "A|B" gives blank, blank, A,
    // blank, blank, B and three blanks.
    void displayLines_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("quickTips");
        QTest::addColumn<QStringList>("lines");

        const QString e;
        QTest::newRow("start-up tip A|B") << "A|B" << false << QStringList{"A", "B", e};
        QTest::newRow("quick tip A|B") << "A|B" << true << QStringList{e, e, "A", e, e, "B", e, e, e};
        QTest::newRow("one segment") << "Only" << false << QStringList{"Only", e};
        // A final bar adds no empty part, but two bars next to each other keep the empty part
        // between them.
        QTest::newRow("a final bar adds nothing") << "A|B|" << false << QStringList{"A", "B", e};
        QTest::newRow("neighbouring bars") << "A||B" << false << QStringList{"A", e, "B", e};
        // An empty tip gives no lines at all, not even the trailing blanks.
        QTest::newRow("empty tip shows nothing") << QString() << true << QStringList{};
    }

    void displayLines()
    {
        QFETCH(QString, tip);
        QFETCH(bool, quickTips);
        QFETCH(QStringList, lines);
        QCOMPARE(TipStore::displayLines(tip, quickTips), lines);
    }

    // load keeps at most 70 entries; TipLines counts from 1 and gives an empty string past the
    // loaded count.
    void loadKeepsSeventyAndWhatIsBeyond()
    {
        QTemporaryDir dir;
        const QString longFile = dir.filePath(QStringLiteral("TipHelp.Txt"));
        const QString shortFile = dir.filePath(QStringLiteral("StartTip.Txt"));
        QVERIFY(writeBytes(longFile, numberedLines(75, "quick ")));
        QVERIFY(writeBytes(shortFile, numberedLines(3, "start ")));
        TipStore tips;
        QVERIFY(tips.load(longFile));
        QCOMPARE(tips.TipCount(), 70);
        QCOMPARE(tips.TipLines(70), QStringLiteral("quick 70"));
        QCOMPARE(tips.TipLines(71), QString());
        // One table: the shorter file leaves the entries after its last line alone.
        QVERIFY(tips.load(shortFile));
        QCOMPARE(tips.TipCount(), 3);
        QCOMPARE(tips.TipLines(3), QStringLiteral("start 3"));
        QCOMPARE(tips.TipLines(34), QStringLiteral("quick 34"));
    }

    void missingFileCountsNothing()
    {
        QTemporaryDir dir;
        TipStore tips;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.txt")), "one\r\n"));
        QVERIFY(tips.load(dir.filePath(QStringLiteral("a.txt"))));
        // A failed load returns false and sets the count to 0, even after a load that succeeded.
        QVERIFY(!tips.load(dir.filePath(QStringLiteral("missing.txt"))));
        QCOMPARE(tips.TipCount(), 0);
        QRandomGenerator random(1);
        // With no tips, drawQuickTip returns false.
        QVERIFY(!tips.drawQuickTip(random));
    }

    void windowsFileIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TipHelp.Txt"));
        // The byte 0xE9 is not valid UTF-8 on its own; it must read as U+00E9, so the file is read
        // as a one-byte Windows encoding.
        QVERIFY(writeBytes(path, "Caf\xe9 tips|second line\r\n"));
        TipStore tips;
        QVERIFY(tips.load(path));
        // TipLines keeps the bars; splitting on them happens only in displayLines.
        QCOMPARE(tips.TipLines(1), QString::fromUtf8("Caf\u00e9 tips|second line"));
    }

    void quickTipsAreDrawnFromTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TipHelp.Txt"));
        QVERIFY(writeBytes(path, numberedLines(5, "tip ")));
        TipStore tips;
        QVERIFY(tips.load(path));
        // The fixed seed makes the draws repeatable, and 200 draws over five tips must reach every
        // one.
        QRandomGenerator random(7);
        QSet<int> drawn;
        for (int i = 0; i < 200; ++i) {
            QVERIFY(tips.drawQuickTip(random));
            // TipPos is the drawn tip's 1-based number.
            QVERIFY(tips.TipPos >= 1 && tips.TipPos <= 5);
            drawn << tips.TipPos;
        }
        QCOMPARE(drawn.size(), 5);
    }

    void oneQuickTipEveryTime()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TipHelp.Txt"));
        QVERIFY(writeBytes(path, "The only tip\r\n"));
        TipStore tips;
        QVERIFY(tips.load(path));
        QRandomGenerator random(3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(tips.drawQuickTip(random));
            // In a quick tip's display lines the text comes third, after two blanks.
            QCOMPARE(tips.nextTip(true).value(2), QStringLiteral("The only tip"));
        }
    }

    void startTipsCycleThroughTheirRange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("StartTip.Txt"));
        QVERIFY(writeBytes(path, numberedLines(40, "start ")));
        TipStore tips;
        QVERIFY(tips.load(path));
        // With 40 lines the range gives 34, then 35, then starts again at 34.
        tips.startRange(TipStore::MailFirst, TipStore::MailLast);
        QCOMPARE(tips.nextTip(false).first(), QStringLiteral("start 34"));
        QCOMPARE(tips.nextTip(false).first(), QStringLiteral("start 35"));
        QCOMPARE(tips.nextTip(false).first(), QStringLiteral("start 34"));
    }

    void shortStartFileShowsNoMailTip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("StartTip.Txt"));
        QVERIFY(writeBytes(path, numberedLines(20, "start ")));
        TipStore tips;
        QVERIFY(tips.load(path));
        tips.startRange(TipStore::MailFirst, TipStore::MailLast);
        // A 20-line file does not reach the mail range, so nextTip returns an empty list.
        QCOMPARE(tips.nextTip(false), QStringList());
    }

    // The tips the program ships: the quick tips fill the display, and the start-up
    // file holds the mail window's two tips where it looks for them.
    void shippedTips()
    {
        TipStore tips;
        // KAVIMO_DATA names the data folder whose files are shipped with the program.
        QVERIFY(tips.load(QStringLiteral(KAVIMO_DATA "/TipHelp.Txt")));
        QVERIFY(tips.TipCount() >= 20);
        for (int i = 1; i <= tips.TipCount(); ++i)
            QVERIFY2(tips.TipLines(i).trimmed().size() > 20, qPrintable(QString::number(i)));
        QVERIFY(tips.load(QStringLiteral(KAVIMO_DATA "/StartTip.Txt")));
        // The start-up file must be long enough to hold the mail range.
        QVERIFY(tips.TipCount() >= TipStore::MailLast);
        QVERIFY(tips.TipLines(TipStore::MailFirst).contains(QLatin1String("mail"), Qt::CaseInsensitive));
        QVERIFY(tips.TipLines(TipStore::MailLast).contains(QLatin1String("mail"), Qt::CaseInsensitive));
    }
};

KAVIMO_TEST_MAIN(TestTipStore)
#include "tst_TipStore.moc"
