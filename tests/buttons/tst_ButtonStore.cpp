// WebButtons.Ini: the reading rule on files the Windows program left and on damaged
// ones, and the file Save writes.

#include "FileBytes.h"
#include "TestMain.h"
#include "buttons/store/ButtonStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The button lines read, as "number=address".
QStringList linesOf(const ButtonStore::Contents &contents)
{
    // Keeps the lines in file order, duplicates included, so each test sees every line exactly as
    // it was read.
    QStringList lines;
    for (const ButtonStore::ButtonLine &line : contents.lines)
        lines << QString::number(line.number) + QLatin1Char('=') + line.address;
    return lines;
}

} // namespace

// Tests ButtonStore reading and writing WebButtons.Ini inside a fresh temporary folder for each
// test.
class TestButtonStore : public QObject
{
    Q_OBJECT

private slots:
    void aMissingFileHasNoButtons()
    {
        QTemporaryDir dir;
        const ButtonStore::Contents contents = ButtonStore(dir.path()).read();
        // A missing file is reported as not existing, with neither button lines nor bad lines.
        QVERIFY(!contents.exists);
        QVERIFY(contents.lines.isEmpty());
        QVERIFY(contents.badLines.isEmpty());
    }

    void readsTheFileOfTheWindowsProgram()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QStringLiteral(KAVIMO_FIXTURES "/buttons/WebButtons.Ini"), dir.filePath(QStringLiteral("WebButtons.Ini"))));
        const ButtonStore::Contents contents = ButtonStore(dir.path()).read();
        // The file both exists and was read.
        QVERIFY(contents.exists && contents.readable);
        // Lines stay in file order rather than number order, and both lines for button 7 are kept.
        // Choosing the later one is left to the bar.
        QCOMPARE(linesOf(contents), (QStringList{
            QStringLiteral("1=http://www.example.com/"),
            QStringLiteral("2=  http://www.example.org/caf\u00e9  "), // Windows-1252, blanks kept
            QStringLiteral("5=http://www.example.net/page##anchor"),  // split at the first "##"
            QStringLiteral("7=C:\\Kavimo\\WebPages\\Saved Page.htm"),
            QStringLiteral("12="),
            QStringLiteral("34=http://www.last.example/"),
            QStringLiteral("7=http://www.seven.example/"),             // a later line wins
        }));
        // Nothing in the Windows program's file counts as a bad line.
        QVERIFY(contents.badLines.isEmpty());
    }

    void linesThatAreNoButtonLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // "bad" holds the 1-based numbers of the lines reported as not being button lines.
        QTest::addColumn<QList<int>>("bad");
        // 0 and 35 parse as numbers outside 1 to 34, so they are skipped without a report.
        QTest::newRow("numbers 0 and 35 are passed over quietly")
            << QByteArray("0##http://zero/\r\n35##http://35/\r\n3##http://three/\r\n")
            << QStringList{QStringLiteral("3=http://three/")} << QList<int>{};
        QTest::newRow("a number that is none goes on to the next line")
            << QByteArray("x##http://x/\r\n4##http://four/\r\n")
            << QStringList{QStringLiteral("4=http://four/")} << QList<int>{1};
        QTest::newRow("no separator, a blank line, a number too big for a button")
            << QByteArray("http://nothing/\r\n\r\n   \r\n99999999999##http://big/\r\n-2##http://minus/\r\n 6 ##http://six/\r\n")
            << QStringList{QStringLiteral("6=http://six/")} << QList<int>{1};
        // An empty number before the separator is reported as a bad line.
        QTest::newRow("separator only") << QByteArray("##\r\n") << QStringList{} << QList<int>{1};
        // LF-only line ends work, and a last line without a line end is still read.
        QTest::newRow("LF only, no end at the last line")
            << QByteArray("1##a\n2##b") << QStringList{QStringLiteral("1=a"), QStringLiteral("2=b")} << QList<int>{};
    }

    void linesThatAreNoButtonLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, bad);
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("WebButtons.Ini")), bytes));
        const ButtonStore::Contents contents = ButtonStore(dir.path()).read();
        QCOMPARE(linesOf(contents), lines);
        QCOMPARE(contents.badLines, bad);
    }

    void binaryGarbageAndAHugeLine()
    {
        QTemporaryDir dir;
        QByteArray bytes("1##http://one/\r\n");
        // 131 is odd, so i times 131 plus 7, modulo 256, runs through all 256 byte values in every
        // 256 steps. That gives 16 full cycles of raw bytes on one line.
        for (int i = 0; i < 4096; ++i)
            bytes += char((i * 131 + 7) % 256);
        // A 10 MiB address for button 9 sits between the garbage and a valid last line.
        bytes += "\r\n9##" + QByteArray(10 * 1024 * 1024, 'a') + "\r\n10##http://ten/\r\n";
        // The file is written in lower case, and the store still finds it.
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("webbuttons.ini")), bytes)); // any letter case
        const ButtonStore::Contents contents = ButtonStore(dir.path()).read();
        QVERIFY(contents.exists);
        // The valid lines before and after the damage both survive.
        QCOMPARE(contents.lines.constFirst().address, QStringLiteral("http://one/"));
        QCOMPARE(contents.lines.constLast().address, QStringLiteral("http://ten/"));
        // However the huge line is handled, no address longer than MaxAddressLength is returned.
        for (const ButtonStore::ButtonLine &line : contents.lines)
            QVERIFY(line.address.size() <= ButtonStore::MaxAddressLength);
        QVERIFY(!contents.badLines.isEmpty());
    }

    void writesALineForEachFieldThatIsNotBlank()
    {
        QTemporaryDir dir;
        ButtonStore store(dir.path());
        // ButtonCount empty fields, where index n - 1 holds button n.
        QStringList fields(ButtonStore::ButtonCount);
        fields[0] = QStringLiteral("http://one/");
        fields[1] = QStringLiteral("   ");                            // blank: no line
        fields[4] = QStringLiteral("  http://five/##part  ");          // kept as it is
        fields[33] = QStringLiteral("http://www.example.org/caf\u00e9");
        QVERIFY(store.write(fields));
        const QByteArray written = readBytes(store.path());
        // Only buttons 1, 5 and 34 get lines, in the form "number##field" ending CRLF. Field 5
        // keeps its blanks and its inner "##", and é is written as UTF-8.
        QCOMPARE(written, QByteArray("1##http://one/\r\n5##  http://five/##part  \r\n34##http://www.example.org/caf\xc3\xa9\r\n"));

        // Read back and written again: the same bytes.
        const ButtonStore::Contents contents = store.read();
        // Rebuilds the field list from the lines read. Matching bytes on the second write show the
        // reader turns the UTF-8 back into é.
        QStringList again(ButtonStore::ButtonCount);
        for (const ButtonStore::ButtonLine &line : contents.lines)
            again[line.number - 1] = line.address;
        QVERIFY(store.write(again));
        QCOMPARE(readBytes(store.path()), written);
    }

    void aFailedWriteSaysWhy()
    {
        QTemporaryDir dir;
        // A folder with the file's name makes writing fail.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("WebButtons.Ini")));
        QString error;
        // The field list here is shorter than ButtonCount. The error text names the file.
        QVERIFY(!ButtonStore(dir.path()).write({QStringLiteral("http://new/")}, &error));
        QVERIFY2(error.contains(QStringLiteral("WebButtons.Ini")), qPrintable(error));
    }
};

KAVIMO_TEST_MAIN(TestButtonStore)
#include "tst_ButtonStore.moc"
