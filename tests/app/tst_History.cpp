/*
 * Exercises HistoryStore, which reads and writes History.Ini as day lines beginning "## " with
 * page lines under them, together with HistoryModel, the item model built over the store. Most
 * tests write bytes into a fresh temporary folder made by init(), load them, and compare the
 * flattened tree. Where a CheckedModel is present, QAbstractItemModelTester watches every change
 * the store makes, and the model's tree must match the store's. Other tests cover encodings,
 * byte-for-byte saving, today's node and its flat index, removal, clearing, address extraction,
 * refused saves, special files and drag data.
 */
#include "FileBytes.h"
#include "ModelText.h"
#include "TestMain.h"

#include "app/HistoryModel.h"
#include "ui/PageDrag.h"
#include "ui/ShownText.h"
#include "app/store/HistoryStore.h"
#include "common/LineFile.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

// Day text the tests treat as today, passed to AddHistoryDay, remove and clear.
const QString Today = QStringLiteral("12/12/26");

// The tree as lines: "D <day text>" and "P <page text>", depth first.
QStringList treeOf(const HistoryStore &store)
{
    // Each day adds one line and then one line per page, so a line's position equals the flat
    // index the store reports for that node.
    QStringList lines;
    for (const HistoryDay &day : store.days()) {
        lines << QStringLiteral("D ") + day.text;
        for (const QString &page : day.pages)
            lines << QStringLiteral("P ") + page;
    }
    return lines;
}

QByteArray fixture(const char *name)
{
    // A missing fixture stops the whole run with qFatal instead of failing one test.
    QFile file(QStringLiteral(KAVIMO_FIXTURES "/history/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

QPixmap filled(Qt::GlobalColor color)
{
    // A solid 16 x 16 image. Three different colours let modelRows tell the day, page and selected
    // icons apart by their pixels.
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

// A model over the store, checked by the model tester for as long as it lives.
struct CheckedModel
{
    // Members initialise in declaration order, so the tester always sees a fully built model. The
    // model keeps the store it is given (modelRows checks store() returns it), so the store must
    // outlive this object.
    explicit CheckedModel(HistoryStore &store)
        : model(store, QIcon(filled(Qt::red)), QIcon(filled(Qt::green)),
                QIcon(filled(Qt::blue)))
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }
    HistoryModel model;
    QAbstractItemModelTester tester;
};

// Four days and five pages. Flattened, 12/12/26 sits at index 5: D, A, B, D, C, then D 12/12/26,
// D, D 12/13/26, E.
const QByteArray FourDays = "## 12/10/26\r\nA\r\nB\r\n"
                            "## 12/11/26\r\nC\r\n"
                            "## 12/12/26\r\nD\r\n"
                            "## 12/13/26\r\nE\r\n";

} // namespace

class HistoryTest : public QObject
{
    Q_OBJECT

private:
    QString historyFile(const QByteArray &bytes)
    {
        // Every test writes under the same name, History.Ini, in its own folder. A write failure
        // stops the run.
        const QString path = m_dir->filePath(QStringLiteral("History.Ini"));
        if (!writeBytes(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init()
    {
        // Replacing the pointer deletes the previous test's folder, since QTemporaryDir removes
        // itself when destroyed.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("tree");

        QTest::newRow("days and pages")
            << QByteArray("## 12/11/26\r\nA - http://a/ - 12/11/26 09:00:00\r\n"
                          "## 12/12/26\r\nB - http://b/ - 12/12/26 10:00:00\r\n"
                          "C - http://c/ - 12/12/26 10:00:01\r\n")
            << QStringList{"D 12/11/26", "P A - http://a/ - 12/11/26 09:00:00",
                           "D 12/12/26", "P B - http://b/ - 12/12/26 10:00:00",
                           "P C - http://c/ - 12/12/26 10:00:01"};
        QTest::newRow("LF line ends")
            << QByteArray("## 12/11/26\nA\n## 12/12/26\nB\n")
            << QStringList{"D 12/11/26", "P A", "D 12/12/26", "P B"};
        QTest::newRow("CR line ends")
            << QByteArray("## 12/11/26\rA\r## 12/12/26\rB\r")
            << QStringList{"D 12/11/26", "P A", "D 12/12/26", "P B"};
        // Empty lines are kept as pages with empty text, which lets them be written back
        // unchanged.
        QTest::newRow("empty lines are pages")
            << QByteArray("## 12/12/26\r\n\r\nA\r\n\r\n")
            << QStringList{"D 12/12/26", "P ", "P A", "P "};
        // Pages before the first day line go under a day with empty text.
        QTest::newRow("pages before any day")
            << QByteArray("X\r\nY\r\n## 12/12/26\r\nA\r\n")
            << QStringList{"D ", "P X", "P Y", "D 12/12/26", "P A"};
        // Only "## " starts a day. "## " alone is a day with empty text, "#" and "##12/11/26" are
        // pages, and a trailing blank stays in the day text.
        QTest::newRow("a day line needs the blank")
            << QByteArray("##12/11/26\r\n## \r\n#\r\n## 12/12/26 \r\n")
            << QStringList{"D ", "P ##12/11/26", "D ", "P #", "D 12/12/26 "};
        // A file may end without a line end, and a day may have no pages.
        QTest::newRow("day without pages, last line without line end")
            << QByteArray("## 12/11/26\r\n## 12/12/26\r\nA")
            << QStringList{"D 12/11/26", "D 12/12/26", "P A"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("UTF-8")
            << QByteArray("## 12/12/26\r\nCaf\xc3\xa9 \xe2\x80\x93 \xe2\x82\xac" "5\r\n")
            << QStringList{"D 12/12/26", QStringLiteral("P Caf\u00e9 \u2013 \u20ac5")};
        QTest::newRow("Windows-1252")
            << fixture("windows-1252.Ini")
            << QStringList{"D 12/12/26", QStringLiteral("P Caf\u00e9 \u2013 \u20ac5 - "
                                                         "http://cafe.example/ - "
                                                         "12/12/26 10:11:12")};
        // Decoding goes line by line: one line that is not valid UTF-8 is read as Windows-1252
        // while the other lines stay UTF-8.
        QTest::newRow("UTF-8 with one Windows-1252 line")
            << fixture("one-bad-line.Ini")
            << QStringList{"D 12/11/26",
                           QStringLiteral("P Caf\u00e9 \u2013 Stra\u00dfe - "
                                          "https://cafe.example/ - 12/11/26 09:00:00"),
                           QStringLiteral("P \u201cQuoted\u201d title - https://old.example/ - "
                                          "12/11/26 09:30:00"),
                           "D 12/12/26",
                           QStringLiteral("P \u20ac5 \u2013 offer - https://shop.example/ - "
                                          "12/12/26 10:00:00")};
    }

    void load()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, tree);

        HistoryStore store;
        CheckedModel checked(store);
        QVERIFY(store.LoadHistory(historyFile(bytes)));
        QCOMPARE(treeOf(store), tree);
        QCOMPARE(treeOf(checked.model), tree);
        // Loading sets no today's node: the index stays -1 until AddHistoryDay.
        QCOMPARE(store.TodayNodeIndex(), -1);
        // The whole file fitted within the size limit, so it counts as fully read.
        QVERIFY(!store.readInPart());
    }

    // Saving mends the one line in the old encoding and leaves every other byte alone.
    void rewriteKeepsUtf8Lines()
    {
        const QByteArray bytes = fixture("one-bad-line.Ini");
        const QString path = historyFile(bytes);
        HistoryStore store;
        QVERIFY(store.LoadHistory(path));
        QString error;
        QVERIFY2(store.SaveHistory(path, &error), qPrintable(error));
        // Only the curly quotes of the one Windows-1252 line are rewritten in UTF-8. Every other
        // byte, line ends included, must match the fixture.
        QCOMPARE(readBytes(path), QByteArray(bytes).replace("\x93Quoted\x94",
                                                            "\xe2\x80\x9cQuoted\xe2\x80\x9d"));
    }

    // A page never comes back as a day line, whatever its title, and the pages after it
    // stay under their own day.
    void pagesThatLookLikeDays_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("readBack");

        const QString tail = QStringLiteral(" - http://a.example/ - 12/12/26 10:11:12");
        // Read back as written, this title would become a day, so the saved line gets a leading
        // blank.
        QTest::newRow("title begins with the day mark")
            << "## Notes" + tail << " ## Notes" + tail.toUtf8() << " ## Notes" + tail;
        // The line break inside the entry is written as a blank. The entry stays on one line, and
        // its "## " no longer starts that line.
        QTest::newRow("title with a line break before the mark")
            << "Notes\n## 12/13/26" + tail << "Notes ## 12/13/26" + tail.toUtf8()
            << "Notes ## 12/13/26" + tail;
        // With no blank after the marks, the line is not a day line, so nothing is added.
        QTest::newRow("no blank after the marks")
            << "##Notes" + tail << "##Notes" + tail.toUtf8() << "##Notes" + tail;
        // A leading blank is already there, so none is added.
        QTest::newRow("already a blank in front")
            << " ## Notes" + tail << " ## Notes" + tail.toUtf8() << " ## Notes" + tail;
    }

    void pagesThatLookLikeDays()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, line);
        QFETCH(QString, readBack);

        HistoryStore store;
        store.AddHistoryDay(Today);
        QVERIFY(store.AddHistoryEntry(entry));
        QVERIFY(store.AddHistoryEntry(QStringLiteral("After")));
        const QString path = m_dir->filePath(QStringLiteral("History.Ini"));
        QVERIFY(store.SaveHistory(path));
        const QByteArray written = readBytes(path);
        // The entry "After" must stay under the same day, which shows the written line was not
        // taken as a new day.
        QCOMPARE(written, "## 12/12/26\r\n" + line + "\r\nAfter\r\n");

        HistoryStore reloaded;
        QVERIFY(reloaded.LoadHistory(path));
        // The reloaded entry keeps the added blank, so the text read back can differ from the text
        // that was added.
        QCOMPARE(treeOf(reloaded), (QStringList{"D 12/12/26", "P " + readBack, "P After"}));
        // Saved again, the file stays as it is: the blank is not added twice.
        QVERIFY(reloaded.SaveHistory(path));
        QCOMPARE(readBytes(path), written);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("orphans, empty lines, empty day, duplicates")
            << fixture("round-trip.Ini");
        // Pages before any day are written back with no day line above them, because that day's
        // text is empty.
        QTest::newRow("only pages before any day") << QByteArray("A\r\n\r\n");
        QTest::newRow("empty file") << QByteArray();
    }

    void roundTrip()
    {
        QFETCH(QByteArray, bytes);

        HistoryStore store;
        const QString path = historyFile(bytes);
        QVERIFY(store.LoadHistory(path));
        const QString copy = m_dir->filePath(QStringLiteral("Copy.Ini"));
        QString error;
        QVERIFY2(store.SaveHistory(copy, &error), qPrintable(error));
        // The copy must match the source byte for byte, so lines the store loaded but has not
        // changed are rewritten exactly.
        QCOMPARE(readBytes(copy), bytes);

        // Saving over the file itself, as the program does, keeps it too.
        QVERIFY2(store.SaveHistory(path, &error), qPrintable(error));
        QCOMPARE(readBytes(path), bytes);
    }

    void findHistoryDay_data()
    {
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<int>("index");

        QTest::newRow("first day") << "12/10/26" << 0;
        // The result is a flat index that counts pages too: D 12/10/26, A, D 12/dec/26, B, then
        // 13/Dec/26 at 4.
        QTest::newRow("later day") << "13/DEC/26" << 4;
        // Day texts are upper-cased before they are compared, so the first day that matches,
        // 12/dec/26 at flat index 2, wins over 12/DEC/26 at 5.
        QTest::newRow("day text is upper-cased") << "12/DEC/26" << 2;
        // The given text is not upper-cased, so lower-case letters in it never find a match.
        QTest::newRow("a lower-case date never matches") << "12/dec/26" << -1;
        QTest::newRow("missing") << "01/01/27" << -1;
    }

    void findHistoryDay()
    {
        QFETCH(QString, dateText);
        QFETCH(int, index);

        HistoryStore store;
        QVERIFY(store.LoadHistory(historyFile("## 12/10/26\r\nA\r\n"
                                              "## 12/dec/26\r\nB\r\n"
                                              "## 13/Dec/26\r\n"
                                              "## 12/DEC/26\r\n")));
        // A miss gives -1.
        QCOMPARE(store.FindHistoryDay(dateText), index);
    }

    void startOnDayAlreadyInFile()
    {
        HistoryStore store;
        CheckedModel checked(store);
        QVERIFY(store.LoadHistory(historyFile("## 12/11/26\r\nA\r\n"
                                              "## 12/12/26\r\nB\r\nC\r\n"
                                              "## 12/13/26\r\nD\r\n")));
        // No today's node yet: nothing to search or add to.
        QCOMPARE(store.FindHistoryPage(QStringLiteral("b")), -1);
        // Without today's node, AddHistoryEntry refuses every entry.
        QVERIFY(!store.AddHistoryEntry(QStringLiteral("X")));

        // The day already in the file is reused as today's node, so no fourth day is added.
        store.AddHistoryDay(Today);
        QCOMPARE(store.days().size(), 3);
        QCOMPARE(store.todayDay(), 1);
        // The flat index counts D 12/11/26 and A before it, which makes it 2.
        QCOMPARE(store.TodayNodeIndex(), 2);
        // The search starts at today's node and runs through later days: C is at 4 (D2, B3, C4)
        // and D is at 6 in the next day. It takes lower-case text.
        QCOMPARE(store.FindHistoryPage(QStringLiteral("c")), 4);
        QCOMPARE(store.FindHistoryPage(QStringLiteral("d")), 6);
        // A exists only in an earlier day, which the search does not reach.
        QCOMPARE(store.FindHistoryPage(QStringLiteral("a")), -1);

        // New pages go at the end of today's day, even when later days follow it in the tree.
        QVERIFY(store.AddHistoryEntry(QStringLiteral("X")));
        QVERIFY(!store.AddHistoryEntry(QStringLiteral("D"))); // found in a later day
        QVERIFY(store.AddHistoryEntry(QStringLiteral("A"))); // earlier days don't count
        const QStringList tree{"D 12/11/26", "P A", "D 12/12/26", "P B", "P C", "P X", "P A",
                               "D 12/13/26", "P D"};
        QCOMPARE(treeOf(store), tree);
        QCOMPARE(treeOf(checked.model), tree);
        // X went in after C, at flat index 5, so the later day's nodes moved down by two rows.
        QCOMPARE(store.FindHistoryPage(QStringLiteral("x")), 5);
    }

    void addHistoryEntry_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("added");
        QTest::addColumn<int>("found");

        const QString visit = QStringLiteral("A - http://a.example/ - 12/12/26 10:11:12");
        QTest::newRow("first visit") << QStringList{} << visit << true << 1;
        // An identical line is refused, so the same page at the same second is stored once.
        QTest::newRow("same second, another frame") << QStringList{visit} << visit << false << 1;
        // The duplicate check ignores letter case.
        QTest::newRow("letter case ignored")
            << QStringList{visit} << visit.toUpper() << false << 1;
        // Only the time differs, and that is enough for the line to be new. It lands at flat index
        // 3, after today at 0, the first visit at 1 and B at 2.
        QTest::newRow("a second later")
            << QStringList{visit, QStringLiteral("B")}
            << QStringLiteral("A - http://a.example/ - 12/12/26 10:11:13") << true << 3;
    }

    void addHistoryEntry()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, entry);
        QFETCH(bool, added);
        QFETCH(int, found);

        HistoryStore store;
        CheckedModel checked(store);
        store.AddHistoryDay(Today);
        for (const QString &page : before)
            QVERIFY(store.AddHistoryEntry(page));

        QCOMPARE(store.AddHistoryEntry(entry), added);
        QStringList pages = before;
        if (added)
            pages << entry;
        QCOMPARE(store.days().size(), 1);
        QCOMPARE(store.days().at(0).pages, pages);
        QCOMPARE(checked.model.rowCount(checked.model.indexOf(0)), pages.size());
        // The flat index counts today's day node at 0, so the first page is 1.
        QCOMPARE(store.FindHistoryPage(entry.toLower()), found);
    }

    void todayAfterRemove_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<int>("todayIndex");

        // Day 0 with its two pages goes, so today moves from 5 to 2. A page of -1 means the whole
        // day.
        QTest::newRow("a day before today")
            << 0 << -1
            << QStringList{"D 12/11/26", "P C", "D 12/12/26", "P D", "D 12/13/26", "P E"} << 2;
        // One page before today goes, so today moves from 5 to 4.
        QTest::newRow("a page before today")
            << 0 << 1
            << QStringList{"D 12/10/26", "P A", "D 12/11/26", "P C", "D 12/12/26", "P D",
                           "D 12/13/26", "P E"}
            << 4;
        // Today's own page goes. The day node stays at 5 with no pages.
        QTest::newRow("a page of today")
            << 2 << 0
            << QStringList{"D 12/10/26", "P A", "P B", "D 12/11/26", "P C", "D 12/12/26",
                           "D 12/13/26", "P E"}
            << 5;
        // Rows after today do not shift its index.
        QTest::newRow("a day after today")
            << 3 << -1
            << QStringList{"D 12/10/26", "P A", "P B", "D 12/11/26", "P C", "D 12/12/26",
                           "P D"}
            << 5;
        // Removing today's day adds an empty day with the today text at the end, at flat index 7
        // after the seven other rows.
        QTest::newRow("today itself")
            << 2 << -1
            << QStringList{"D 12/10/26", "P A", "P B", "D 12/11/26", "P C", "D 12/13/26",
                           "P E", "D 12/12/26"}
            << 7;
        // Day 0 has only two pages, so page 2 matches nothing and the tree is unchanged.
        QTest::newRow("no such page")
            << 0 << 2
            << QStringList{"D 12/10/26", "P A", "P B", "D 12/11/26", "P C", "D 12/12/26",
                           "P D", "D 12/13/26", "P E"}
            << 5;
    }

    void todayAfterRemove()
    {
        QFETCH(int, day);
        QFETCH(int, page);
        QFETCH(QStringList, tree);
        QFETCH(int, todayIndex);

        HistoryStore store;
        CheckedModel checked(store);
        QVERIFY(store.LoadHistory(historyFile(FourDays)));
        store.AddHistoryDay(Today);
        QCOMPARE(store.TodayNodeIndex(), 5);

        store.remove(day, page, Today);
        QCOMPARE(treeOf(store), tree);
        QCOMPARE(treeOf(checked.model), tree);
        QCOMPARE(store.TodayNodeIndex(), todayIndex);
        // absoluteIndex turns the day number into the same flat index that TodayNodeIndex gives.
        QCOMPARE(store.absoluteIndex(store.todayDay()), todayIndex);
        QCOMPARE(store.days().at(store.todayDay()).text, Today);

        // The next visit goes under today's node, wherever it now is.
        const QString visit = QStringLiteral("N - http://n.example/ - 12/12/26 11:00:00");
        QVERIFY(store.AddHistoryEntry(visit));
        const QStringList &pages = store.days().at(store.todayDay()).pages;
        QCOMPARE(pages.last(), visit);
        // The new page is the last of today's day, so its flat index is today's index plus the
        // page count. For example, after today itself is removed, 7 + 1 = 8.
        QCOMPARE(store.FindHistoryPage(visit.toLower()), todayIndex + int(pages.size()));
        QCOMPARE(treeOf(checked.model), treeOf(store));
    }

    void clearLeavesToday()
    {
        HistoryStore store;
        CheckedModel checked(store);
        QVERIFY(store.LoadHistory(historyFile("X\r\n" + FourDays)));
        // Today is first set to another day, yet clear() leaves only a day with the text it is
        // given. The pages before any day go too.
        store.AddHistoryDay(QStringLiteral("12/11/26"));

        store.clear(Today);
        QCOMPARE(treeOf(store), QStringList{"D 12/12/26"});
        QCOMPARE(treeOf(checked.model), QStringList{"D 12/12/26"});
        QCOMPARE(store.TodayNodeIndex(), 0);

        const QString path = m_dir->filePath(QStringLiteral("History.Ini"));
        QVERIFY(store.SaveHistory(path));
        // With no pages left, the file is the single day line.
        QCOMPARE(readBytes(path), QByteArray("## 12/12/26\r\n"));

        QVERIFY(store.AddHistoryEntry(QStringLiteral("A")));
        QCOMPARE(treeOf(checked.model), (QStringList{"D 12/12/26", "P A"}));
    }

    void addressOfNode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");

        QTest::newRow("plain")
            << "Example Domain - http://example.com/ - 12/12/26 10:11:12"
            << "http://example.com/";
        QTest::newRow("title with dashes")
            << "Self-help - World - News - https://news.example/ - 12/12/26 10:11:12"
            << "https://news.example/";
        QTest::newRow("address with dashes")
            << "My Site - https://my-site.org/a-b?x=-1 - 12/12/26 10:11:12"
            << "https://my-site.org/a-b?x=-1";
        QTest::newRow("date with dashes")
            << "Page - http://p.example/ - 2026-12-12 10:11:12" << "http://p.example/";
        QTest::newRow("no title") << " - http://p.example/ - 12/12/26 10:11:12"
                                  << "http://p.example/";
        // With one separator, the result starts right after the first dash and keeps the blank
        // after it.
        QTest::newRow("one separator: after the first dash")
            << "Page - http://p.example/" << " http://p.example/";
        // Without separators, the text between the first two dashes is taken, and the slash before
        // the second dash is not part of it.
        QTest::newRow("no separators: between the first two dashes")
            << "Page -http://p.example/-12" << "http://p.example";
        // Two adjacent dashes leave nothing between them, so the result is empty.
        QTest::newRow("two dashes in a row") << "Page--x" << "";
        QTest::newRow("no dash") << "Just a title" << "";
        QTest::newRow("empty") << "" << "";
    }

    void addressOfNode()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(HistoryStore::addressOfNode(text), address);
    }

    void loadFileName_data()
    {
        QTest::addColumn<QString>("nameOnDisk");
        QTest::addColumn<bool>("loaded");

        QTest::newRow("missing") << QString() << false;
        // The file on disk differs only in letter case, yet it is found when History.Ini is asked
        // for.
        QTest::newRow("other letter case") << "HISTORY.INI" << true;
    }

    void loadFileName()
    {
        QFETCH(QString, nameOnDisk);
        QFETCH(bool, loaded);

        if (!nameOnDisk.isEmpty())
            QVERIFY(writeBytes(m_dir->filePath(nameOnDisk), "## 12/11/26\r\nA\r\n"));
        HistoryStore store;
        // clear() runs first, so the expected tree shows a failed load keeps the today-only tree,
        // while a successful load replaces it.
        store.clear(Today);
        QCOMPARE(store.LoadHistory(m_dir->filePath(QStringLiteral("History.Ini"))), loaded);
        const QStringList tree = loaded ? QStringList{"D 12/11/26", "P A"}
                                        : QStringList{"D 12/12/26"};
        QCOMPARE(treeOf(store), tree);
    }

    void failedSave_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("blockerIsFolder");
        QTest::addColumn<QString>("target");

        // Running as root, permissions stop nothing; a file where a folder belongs does.
        QTest::newRow("parent is a regular file") << "Blocker" << false << "Blocker/History.Ini";
        // A folder already takes the target's name, so no file can be written there.
        QTest::newRow("target is a folder") << "History.Ini" << true << "History.Ini";
    }

    void failedSave()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, blockerIsFolder);
        QFETCH(QString, target);

        const QString blockerPath = m_dir->filePath(blocker);
        if (blockerIsFolder)
            QVERIFY(QDir().mkdir(blockerPath));
        else
            QVERIFY(writeBytes(blockerPath, "kept\r\n"));

        HistoryStore store;
        store.AddHistoryDay(Today);
        QVERIFY(store.AddHistoryEntry(QStringLiteral("A")));
        QString error;
        // The save reports failure and fills in an error message.
        QVERIFY(!store.SaveHistory(m_dir->filePath(target), &error));
        QVERIFY(!error.isEmpty());

        // Nothing changed: the tree, the blocker, and no stray files beside it.
        QCOMPARE(treeOf(store), (QStringList{"D 12/12/26", "P A"}));
        if (blockerIsFolder)
            QVERIFY(QDir(blockerPath).isEmpty());
        else
            QCOMPARE(readBytes(blockerPath), QByteArray("kept\r\n"));
        // No temporary or partly written file is left beside the blocker.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList(blocker));

        // The store still saves where it can.
        const QString good = m_dir->filePath(QStringLiteral("Good.Ini"));
        // The failed save left the store able to write elsewhere.
        QVERIFY(store.SaveHistory(good, &error));
        QCOMPARE(readBytes(good), QByteArray("## 12/12/26\r\nA\r\n"));
    }

    // A History.Ini larger than the size limit is read up to it and then left alone,
    // so that the visits past the limit are not lost.
    void readInPartIsNotRewritten()
    {
        const QString path = historyFile(FourDays);
        HistoryStore store;
        const qint64 saved = LineFile::sizeLimit();
        LineFile::setSizeLimit(30); // within the second day's line
        const bool loaded = store.LoadHistory(path);
        // The default limit is restored before the checks below, because a failing QVERIFY returns
        // early and would leave the small limit in place for later tests.
        LineFile::setSizeLimit(saved);
        QVERIFY(loaded);
        QVERIFY(store.readInPart());
        QCOMPARE(treeOf(store), (QStringList{"D 12/10/26", "P A", "P B"}));

        store.AddHistoryDay(Today);
        QVERIFY(store.AddHistoryEntry(QStringLiteral("X")));
        QString error;
        // HISTORY.INI differs from the loaded file's name only in case, and the save is still
        // refused. Neither file is touched and no new file appears.
        QVERIFY(!store.SaveHistory(m_dir->filePath(QStringLiteral("HISTORY.INI")), &error));
        QVERIFY2(error.contains(QStringLiteral("read only in part")), qPrintable(error));
        QCOMPARE(readBytes(path), FourDays);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"History.Ini"});

        // A copy elsewhere holds what was read.
        const QString copy = m_dir->filePath(QStringLiteral("Copy.Ini"));
        QVERIFY2(store.SaveHistory(copy, &error), qPrintable(error));
        // The copy holds only what was read, plus today's day added afterwards.
        QCOMPARE(readBytes(copy), QByteArray("## 12/10/26\r\nA\r\nB\r\n## 12/12/26\r\nX\r\n"));
    }

    // History.Ini linked to a device that never ends, or a pipe nobody writes to, is not
    // read: the start-up goes on with an empty history.
    void specialFileNotRead_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("link to /dev/zero") << false;
        QTest::newRow("FIFO") << true;
    }

    void specialFileNotRead()
    {
        QFETCH(bool, fifo);
        const QString path = m_dir->filePath(QStringLiteral("History.Ini"));
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));

        HistoryStore store;
        QVERIFY(!store.LoadHistory(path));
        QVERIFY(store.days().isEmpty());
        // A failed load counts neither as a full read nor as a partial one.
        QVERIFY(!store.readInPart());
    }

    void modelRows()
    {
        HistoryStore store;
        const QPixmap day = filled(Qt::red), page = filled(Qt::green),
                      selected = filled(Qt::blue);
        HistoryModel model(store, QIcon(day), QIcon(page), QIcon(selected));
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(store.LoadHistory(historyFile(FourDays)));
        QCOMPARE(&model.store(), &store);

        const QModelIndex dayIndex = model.indexOf(0);
        // indexOf takes a day and then, optionally, a page within it. Page 1 of day 0 is B.
        const QModelIndex pageIndex = model.indexOf(0, 1);
        QCOMPARE(dayIndex.data().toString(), QStringLiteral("12/10/26"));
        QCOMPARE(pageIndex.data().toString(), QStringLiteral("B"));
        QCOMPARE(pageIndex.parent(), dayIndex);
        QCOMPARE(model.dayOf(dayIndex), 0);
        // A day index has no page, which gives -1.
        QCOMPARE(model.pageOf(dayIndex), -1);
        QCOMPARE(model.dayOf(model.indexOf(3, 0)), 3);
        QCOMPARE(model.pageOf(model.indexOf(3, 0)), 0);
        // Indices past the last day or past a day's last page are invalid.
        QVERIFY(!model.indexOf(4).isValid());
        QVERIFY(!model.indexOf(0, 2).isValid());
        QCOMPARE(model.dayOf(QModelIndex()), -1);
        // Pages have no children.
        QCOMPARE(model.rowCount(pageIndex), 0);

        for (const QModelIndex &index : {dayIndex, pageIndex}) {
            // Entries are dragged onto the button dialog.
            QCOMPARE(model.flags(index), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        const auto image = [](const QModelIndex &index, QIcon::Mode mode) {
            // Each icon is rendered at 16 pixels in a given mode, so the selected mode can be
            // checked to show the third icon.
            return index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, mode).toImage();
        };
        QCOMPARE(image(dayIndex, QIcon::Normal), day.toImage());
        QCOMPARE(image(pageIndex, QIcon::Normal), page.toImage());
        QCOMPARE(image(pageIndex, QIcon::Selected), selected.toImage());
    }

    void longEntriesAreShortenedWhereDrawn_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("a usual entry") << 120;
        // A title of two megabytes must still load and be drawn within the limit.
        QTest::newRow("two megabytes") << 2 * 1024 * 1024;
    }

    void longEntriesAreShortenedWhereDrawn()
    {
        QFETCH(int, length);
        const QByteArray title(length, 't');
        const QByteArray entry = title + " - http://a.example/ - 12/10/26 10:11:12";
        HistoryStore store;
        CheckedModel checked(store);
        QVERIFY(store.LoadHistory(historyFile("## 12/10/26\r\n" + entry + "\r\n")));
        const QModelIndex page = checked.model.indexOf(0, 0);
        // Kept in full where it is stored and compared; shortened where it is drawn.
        QCOMPARE(page.data(Qt::EditRole).toString(), QString::fromLatin1(entry));
        const QString drawn = page.data().toString();
        // The drawn text never exceeds ShownText::MaxLength.
        QVERIFY(drawn.size() <= ShownText::MaxLength);
        // The drawn text equals the entry exactly when the entry already fits the limit.
        QCOMPARE(drawn == QString::fromLatin1(entry), entry.size() <= ShownText::MaxLength);
        // The last drawn character is left out of the comparison, and the rest must be a prefix of
        // the full entry.
        QVERIFY(QString::fromLatin1(entry).startsWith(drawn.chopped(1)));
        // The full EditRole text still yields the address once the blanks are trimmed away.
        QCOMPARE(HistoryStore::addressOfNode(page.data(Qt::EditRole).toString()).trimmed(),
                 QStringLiteral("http://a.example/"));
    }

    // A dragged entry carries the address double click opens, however long the entry.
    void dragsCarryTheWholeAddress_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        // An address of more than 400 characters, well past what a usual entry holds.
        const QString longPath = QStringLiteral("http://a.example/") + QString(400, QLatin1Char('p'));
        QTest::newRow("a usual entry") << "Home" << "http://a.example/";
        QTest::newRow("a long title") << QString(400, QLatin1Char('t')) << "http://a.example/";
        QTest::newRow("a long address") << "Home" << longPath;
    }

    void dragsCarryTheWholeAddress()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        HistoryStore store;
        CheckedModel checked(store);
        const QString entry = title + QStringLiteral(" - ") + address + QStringLiteral(" - 12/10/26 10:11:12");
        QVERIFY(store.LoadHistory(historyFile("## 12/10/26\r\n" + entry.toLatin1() + "\r\n")));
        const std::unique_ptr<QMimeData> data(checked.model.mimeData({checked.model.indexOf(0, 0)}));
        QVERIFY(data);
        // The plain text carries the address alone, not the title or time.
        QCOMPARE(data->text(), address);
        const std::optional<PageDrag> drag = PageDrag::read(data.get());
        QVERIFY(drag);
        QCOMPARE(drag->source, PageDrag::Source::HistoryEntry);
        // PageDrag reads back the source kind and a list holding just the address.
        QCOMPARE(drag->texts, QStringList{address});
        // A day names no page.
        const std::unique_ptr<QMimeData> day(checked.model.mimeData({checked.model.indexOf(0)}));
        // A day drags as a single empty text.
        QCOMPARE(PageDrag::read(day.get())->texts, QStringList{QString()});
    }
};

KAVIMO_TEST_MAIN(HistoryTest)
#include "tst_History.moc"
