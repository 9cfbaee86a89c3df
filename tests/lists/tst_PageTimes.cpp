// The times of list pages kept beside the list files: read and written by the list
// store, carried along by its own edits, never written into the list files.

#include "ListFiles.h"
#include "TestMain.h"

#include "common/LineFile.h"
#include "lists/store/ListStore.h"
#include "lists/store/PageTimes.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace ListFiles;

using TimesEdit = std::function<bool(ListStore &)>;
Q_DECLARE_METATYPE(TimesEdit)

namespace {

// News holds http://a/ twice; each page has a time but the first http://b/.
const QByteArray TimedLists = "News|@|Daily|@||@|\r\nSport|@|Scores|@||@|\r\n";
const QByteArray TimedDetails = "News|@|http://a/\r\nNews|@|http://b/\r\nNews|@|http://a/\r\n"
                                "Sport|@|http://s/\r\n";
const QByteArray Times = "10|@|1|@|News|@|http://a/\r\n30|@|2|@|News|@|http://a/\r\n5|@|1|@|Sport|@|http://s/\r\n";

// The lists as "L <name>" lines, with "<address> <seconds>" under each.
QStringList timesOf(const ListStore &store)
{
    QStringList lines;
    for (int list = 0; list < store.lists().size(); ++list) {
        lines << QStringLiteral("L ") + store.lists().at(list).name;
        for (int page = 0; page < store.lists().at(list).pages.size(); ++page)
            lines << store.lists().at(list).pages.at(page) + QLatin1Char(' ')
                         + QString::number(store.pageSeconds(list, page));
    }
    return lines;
}

// Loads the store's files as if the size limit were limit bytes.
void loadUnder(ListStore &store, qint64 limit)
{
    const qint64 kept = LineFile::sizeLimit();
    LineFile::setSizeLimit(limit);
    store.LoadWebPageLists();
    LineFile::setSizeLimit(kept);
}

const QStringList TimedTree{"L News", "http://a/ 10", "http://b/ 0", "http://a/ 30", "L Sport", "http://s/ 5"};

} // namespace

class TestPageTimes : public QObject
{
    Q_OBJECT

    QString path(const char *name) const { return m_dir->filePath(QLatin1String(name)); }
    QByteArray timesFile() const { return readBytes(path("ListTimes.ini")); }

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(write(m_dir->path(), TimedLists, TimedDetails));
    }

    void occurrences()
    {
        QCOMPARE(PageTimes::occurrences({"http://a/", "http://b/", "http://a/", "http://A/", "http://a/"}),
                 (QList<int>{1, 1, 2, 1, 3}));
    }

    // Times given in one session come back in the next, each to its own copy of a page
    // held twice; the list files do not change.
    void roundTripKeepsTheListFiles()
    {
        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());
        QCOMPARE(store.pageSeconds(0, 0), 0);
        QVERIFY(store.setPageSeconds(0, 0, 10));
        QVERIFY(store.setPageSeconds(0, 2, 30));
        QVERIFY(store.setPageSeconds(1, 0, 5));
        QVERIFY(store.setPageSeconds(0, 1, 0));
        QVERIFY(!store.setPageSeconds(0, 3, 5)); // no such page
        QVERIFY(!store.setPageSeconds(0, 1, PageTimes::MaxSeconds + 1));
        QVERIFY(!store.isModified()); // the list files are not out of date

        QString error;
        QVERIFY2(store.SavePageTimes(&error), qPrintable(error));
        QCOMPARE(timesFile(), Times);
        QCOMPARE(readBytes(path("WebPageList.Ini")), TimedLists);
        QCOMPARE(readBytes(path("WebPageListDtl.Ini")), TimedDetails);

        ListStore again(m_dir->path());
        QVERIFY(again.LoadWebPageLists());
        QCOMPARE(timesOf(again), TimedTree);
    }

    void noTimesNoFile()
    {
        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());
        QVERIFY(store.addPage(1, QStringLiteral("http://t/")));
        QVERIFY(store.SaveWebPageLists());
        QVERIFY(store.SavePageTimes());
        QVERIFY(!QFileInfo::exists(path("ListTimes.ini")));
    }

    // The store's own edits take the times with the pages; what the close of the
    // program writes brings them back on the next start.
    void editsCarryTheTimes_data()
    {
        QTest::addColumn<TimesEdit>("edit");
        QTest::addColumn<QStringList>("tree");

        QTest::newRow("rename")
            << TimesEdit([](ListStore &s) { return s.renameList(0, "Papers"); })
            << QStringList{"L Papers", "http://a/ 10", "http://b/ 0", "http://a/ 30", "L Sport", "http://s/ 5"};
        QTest::newRow("rename to another letter case")
            << TimesEdit([](ListStore &s) { return s.saveList("NEWS", "Daily", "") == 0; })
            << QStringList{"L NEWS", "http://a/ 10", "http://b/ 0", "http://a/ 30", "L Sport", "http://s/ 5"};
        // The second http://a/ becomes the first of its address, and keeps its own time.
        QTest::newRow("move a page held twice")
            << TimesEdit([](ListStore &s) { return s.movePage(0, 2, 0); })
            << QStringList{"L News", "http://a/ 30", "http://a/ 10", "http://b/ 0", "L Sport", "http://s/ 5"};
        QTest::newRow("move a page down")
            << TimesEdit([](ListStore &s) { return s.movePage(0, 0, 1); })
            << QStringList{"L News", "http://b/ 0", "http://a/ 10", "http://a/ 30", "L Sport", "http://s/ 5"};
        QTest::newRow("remove the first of two")
            << TimesEdit([](ListStore &s) { return s.removePage(0, 0); })
            << QStringList{"L News", "http://b/ 0", "http://a/ 30", "L Sport", "http://s/ 5"};
        QTest::newRow("set pages: by address")
            << TimesEdit([](ListStore &s) { return s.setPages(1, {"http://n/", "http://s/"}); })
            << QStringList{"L News", "http://a/ 10", "http://b/ 0", "http://a/ 30", "L Sport", "http://n/ 0",
                           "http://s/ 5"};
        QTest::newRow("a list deleted and made again starts without times")
            << TimesEdit([](ListStore &s) {
                   return s.deleteList(1) && s.addList("Sport", "New", "") == 1 && s.addPage(1, "http://s/");
               })
            << QStringList{"L News", "http://a/ 10", "http://b/ 0", "http://a/ 30", "L Sport", "http://s/ 0"};
    }

    void editsCarryTheTimes()
    {
        QFETCH(TimesEdit, edit);
        QFETCH(QStringList, tree);
        QVERIFY(writeBytes(path("ListTimes.ini"), Times));
        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());
        QCOMPARE(timesOf(store), TimedTree);

        QVERIFY(edit(store));
        QCOMPARE(timesOf(store), tree);
        QString error;
        QVERIFY2(store.SaveWebPageListDetails(&error), qPrintable(error));
        ListStore again(m_dir->path());
        QVERIFY(again.LoadWebPageLists());
        QCOMPARE(timesOf(again), tree);
    }

    // Lines that are no times are left out; times of pages another program removed
    // from the list files go with the next save.
    void damagedLinesAndLostPages()
    {
        QVERIFY(writeBytes(path("ListTimes.ini"),
                           "no separators\r\n"
                           "0|@|1|@|News|@|http://a/\r\n"
                           "-3|@|1|@|News|@|http://b/\r\n"
                           "x|@|1|@|News|@|http://b/\r\n"
                           "7|@|0|@|News|@|http://b/\r\n"
                           "86401|@|1|@|News|@|http://b/\r\n"
                           "8|@|1|@|news|@|http://b/\r\n"
                           "9|@|1|@|News|@|http://gone/\r\n"
                           "4|@|1|@|Gone|@|http://s/\r\n"
                           "\xff\xfe|@|1|@|Sport|@|http://s/\r\n"));
        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());
        QCOMPARE(timesOf(store),
                 (QStringList{"L News", "http://a/ 0", "http://b/ 8", "http://a/ 0", "L Sport", "http://s/ 0"}));
        QVERIFY(store.pageTimesNotWhole().isEmpty());

        QVERIFY(store.setPageSeconds(1, 0, 12));
        QVERIFY(store.SavePageTimes());
        QCOMPARE(timesFile(), QByteArray("8|@|1|@|News|@|http://b/\r\n12|@|1|@|Sport|@|http://s/\r\n"));
    }

    // A times file read in part is kept as it is; the lists are saved all the same.
    void aTimesFileReadInPartIsKept()
    {
        QByteArray big = Times;
        for (int i = 0; i < 200; ++i)
            big += "9|@|1|@|Other|@|http://other.example/" + QByteArray::number(i) + "\r\n";
        QVERIFY(writeBytes(path("ListTimes.ini"), big));
        ListStore store(m_dir->path());
        loadUnder(store, big.size() / 2);
        QVERIFY(store.notWhole().isEmpty());
        QVERIFY(store.pageTimesNotWhole().contains(QLatin1String("ListTimes.ini")));
        QCOMPARE(timesOf(store), TimedTree); // what was read still runs

        QVERIFY(store.setPageSeconds(0, 1, 20));
        QString error;
        QVERIFY(!store.SavePageTimes(&error));
        QVERIFY2(error.contains(QLatin1String("ListTimes.ini")), qPrintable(error));
        QVERIFY(store.movePage(0, 0, 2));
        QVERIFY2(store.SaveWebPageListDetails(&error), qPrintable(error));
        QCOMPARE(readBytes(path("WebPageListDtl.Ini")),
                 QByteArray("News|@|http://b/\r\nNews|@|http://a/\r\nNews|@|http://a/\r\nSport|@|http://s/\r\n"));
        QCOMPARE(timesFile(), big);
    }

    // With the list files read in part the times of the lists not read would be lost.
    void listFilesReadInPartKeepTheTimes()
    {
        QVERIFY(writeBytes(path("ListTimes.ini"), Times));
        ListStore store(m_dir->path());
        loadUnder(store, TimedDetails.size() / 2);
        QVERIFY(!store.notWhole().isEmpty());
        QVERIFY(store.setPageSeconds(0, 0, 11));
        QString error;
        QVERIFY(!store.SavePageTimes(&error));
        QVERIFY2(error.contains(QLatin1String("WebPageListDtl")), qPrintable(error));
        QCOMPARE(timesFile(), Times);
    }
};

KAVIMO_TEST_MAIN(TestPageTimes)
#include "tst_PageTimes.moc"
