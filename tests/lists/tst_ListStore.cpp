/*
 * Tests the store that reads, edits and writes the two list files: one line per list as
 * name|@|description|@|icon|@|, and one detail line per page as name|@|address. Before each test,
 * init creates a fresh temporary folder. Each test writes its input files there with putFiles or
 * picture and builds a ListStore on that folder. It then loads, edits or saves, and usually loads
 * the written files into a second store to compare. treeOf flattens a store to lines, so that
 * whole stores compare in one QCOMPARE. Data-driven slots pair with a _data slot whose rows QFETCH
 * reads back.
 */
#include "FileBytes.h"
#include "TestMain.h"

#include "lists/store/ListStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <sys/stat.h>

using StoreEdit = std::function<bool(ListStore &)>;
// Registering the callable type lets QTest::addColumn<StoreEdit> and QFETCH carry it in a row;
// edits compares its bool result with the row's accepted column.
Q_DECLARE_METATYPE(StoreEdit)

namespace {

// Written and read under these exact spellings; fileNamesInAnyLetterCase shows that the store also
// finds other letter cases, and hyphenatedNames shows that a detail file the store creates is
// spelt with ".INI".
const QString ListFile = QStringLiteral("WebPageList.Ini");
const QString DetailFile = QStringLiteral("WebPageListDtl.Ini");

// The lists as lines: "L <title>" and under it "P <address>" per page.
QStringList treeOf(const ListStore &store)
{
    QStringList lines;
    // Lists come out in store order, and each list's pages in their own order, so a tree
    // comparison also checks ordering; the expected trees show title() giving the name and
    // description joined by " - ", as "News - Daily".
    for (const WebPageList &list : store.lists()) {
        lines << QStringLiteral("L ") + list.title();
        for (const QString &page : list.pages)
            lines << QStringLiteral("P ") + page;
    }
    return lines;
}

QByteArray fixture(const QString &name)
{
    // qFatal ends the whole run rather than failing one test, so a fixture that cannot be opened
    // never passes as an empty file.
    QFile file(QStringLiteral(KAVIMO_FIXTURES "/lists/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QByteArray utf8FromWindows1252(const QByteArray &bytes)
{
    // The expected bytes of a list file written back from a windows-1252 fixture, as the store
    // writes UTF-8; for a fixture of plain ASCII the result equals the input.
    QStringDecoder decoder("windows-1252");
    return QString(decoder(bytes)).toUtf8();
}

QByteArray garbage(int size)
{
    // The fixed seed gives the same bytes on every run, so a failure in badInput can be repeated;
    // bounded(256) excludes 256, so each byte is one of 0 to 255, line breaks and separator
    // characters included.
    QRandomGenerator random(42);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// The pages of the first list of that full name, or "<no such list>".
QStringList pagesOf(const ListStore &store, const QString &name)
{
    // A negative index means that no list has that full name; returning a marker list makes such a
    // failure show up in QCOMPARE, rather than look like a list with no pages.
    const int list = store.findList(name);
    return list < 0 ? QStringList{QStringLiteral("<no such list>")} : store.lists().at(list).pages;
}

// Two lists with an empty icon field; both detail lines in NewsPages belong to News, so loading
// the pair gives NewsAndSportTree.
const QByteArray NewsAndSport = "News|@|Daily|@||@|\r\nSport|@|Scores|@||@|\r\n";
const QByteArray NewsPages = "News|@|http://a/\r\nNews|@|http://b/\r\n";
const QStringList NewsAndSportTree{"L News - Daily", "P http://a/", "P http://b/",
                                   "L Sport - Scores"};

} // namespace

// One Qt Test class; each private slot is a test, and init runs before each one and before each
// data row.
class ListStoreTest : public QObject
{
    Q_OBJECT

private:
    // Valid only after init has made m_dir; each call names a file in the current test's folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    void putFiles(const QByteArray &lists, const QByteArray &details)
    {
        // writeBytes reports failure by returning false, as its use here shows; a setup that
        // cannot write its inputs ends the run.
        if (!writeBytes(path(ListFile), lists) || !writeBytes(path(DetailFile), details))
            qFatal("cannot write the list files");
    }

    // A one-colour picture file, written by Qt.
    QString picture(const QString &name, QSize size, Qt::GlobalColor color, const char *format)
    {
        // Format_RGB32 makes pixel() return 0xff in the alpha byte, so the loaded icon compares
        // equal to qRgb values. The explicit format lets the file's content differ from its
        // extension, as with "red.ico" holding a bitmap.
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        if (!image.save(path(name), format))
            qFatal("cannot write %s", qPrintable(name));
        return path(name);
    }

    // Replaced by each init; dropping the old QTemporaryDir removes its folder, since auto-removal
    // is on by default.
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Loads the files of the Windows program, checks the tree, the fields, and the lookups by
    // short and full name. It then saves twice, checking that the written bytes stay the same each
    // time.
    void windowsFiles()
    {
        const QByteArray lists = fixture(QStringLiteral("windows/WebPageList.Ini"));
        putFiles(lists, fixture(QStringLiteral("windows/WebPageListDtl.Ini")));

        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());
        const QStringList tree{
            "L News - Daily papers", "P http://news.example/",
            "P http://paper.example/?a=1|@|b=2", "P http://lower.example/",
            QStringLiteral("L Musik - K\u00fcnstler und Alben"),
            QStringLiteral("P http://musik.example/K\u00fcnstler"),
            // Its lines name it "Das", as the Windows program wrote them.
            "L Dash-Board - Gauges and meters", "P http://gauges.example/",
            "L Four - Fields",
            // Every line of "News" went to the first list of that name.
            "L News - Second list of the same name",
            "L Plain - ", "P http://plain.example/"};
        QCOMPARE(treeOf(store), tree);

        // An empty icon field leaves imageIndex at 0, the index that means no picture.
        const WebPageList &news = store.lists().at(0);
        QCOMPARE(news.iconPath, QString());
        QCOMPARE(news.imageIndex, 0);
        const WebPageList &music = store.lists().at(1);
        // The path is kept as read even though no such file exists here, and that is why
        // imageIndex stays 0.
        QCOMPARE(music.iconPath, QStringLiteral("C:\\Program Files\\Kavimo\\Bmps\\Musik.bmp"));
        QCOMPARE(music.imageIndex, 0); // not there: no picture
        const WebPageList &four = store.lists().at(3);
        QCOMPARE(four.iconPath, QString());
        // line keeps the whole text of the list line, the fourth field included, so it can be
        // written back unchanged.
        QCOMPARE(four.line, QStringLiteral("Four|@|Fields|@||@|Extra|@|"));
        QCOMPARE(store.lists().at(5).name, QStringLiteral("Plain"));

        // listName gives the name the detail lines use ("Das" for list 2, whose name is
        // "Dash-Board"). FindListTile matches only that name, ignoring case, so "DASH-BOARD" gives
        // -1, while findList matches the full name. FindPageInList ignores case in the address and
        // gives -1 for a page of another list or for an unknown list.
        QCOMPARE(store.listName(2), QStringLiteral("Das"));
        QCOMPARE(store.FindListTile(QStringLiteral("DAS")), 2);
        QCOMPARE(store.FindListTile(QStringLiteral("DASH-BOARD")), -1);
        QCOMPARE(store.FindListTile(QStringLiteral("NEWS")), 0);
        QCOMPARE(store.FindListTile(QStringLiteral("News")), 0);
        QCOMPARE(store.FindListTile(QStringLiteral("OLD LIST")), -1);
        QCOMPARE(store.findList(QStringLiteral("dash-board")), 2);
        QCOMPARE(store.FindPageInList(QStringLiteral("http://lower.example/"),
                                      QStringLiteral("NEWS")), 2);
        QCOMPARE(store.FindPageInList(QStringLiteral("HTTP://News.Example/"),
                                      QStringLiteral("NEWS")), 0);
        QCOMPARE(store.FindPageInList(QStringLiteral("http://plain.example/"),
                                      QStringLiteral("NEWS")), -1);
        QCOMPARE(store.FindPageInList(QStringLiteral("http://gone.example/"),
                                      QStringLiteral("OLD LIST")), -1);

        // Written back: the list lines as they were (in UTF-8); the detail lines under
        // each list's full name, the line of the deleted list dropped.
        QString error;
        // On failure the store fills error, and QVERIFY2 prints it.
        QVERIFY2(store.SaveWebPageLists(&error), qPrintable(error));
        QCOMPARE(readBytes(path(ListFile)), utf8FromWindows1252(lists));
        // The detail file is written under each list's full name, without the lines of the deleted
        // list, so it is compared with a separate fixture and not with its input.
        const QByteArray saved = fixture(QStringLiteral("windows-saved/WebPageListDtl.INI"));
        QCOMPARE(readBytes(path(DetailFile)), saved);

        // Loading and saving the files just written gives the same bytes again, so a second save
        // changes nothing.
        ListStore reloaded(m_dir->path());
        QVERIFY(reloaded.LoadWebPageLists());
        QCOMPARE(treeOf(reloaded), tree);
        QVERIFY(reloaded.SaveWebPageLists(&error));
        QCOMPARE(readBytes(path(ListFile)), utf8FromWindows1252(lists));
        QCOMPARE(readBytes(path(DetailFile)), saved);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<QByteArray>("details");

        // Odd lines must all come back unchanged: UTF-8 names, four fields, no separator, an empty
        // name, and two fields with no trailing separator. So must the detail lines, which include
        // a duplicated line and one with an empty address.
        QTest::newRow("written by this program")
            << QByteArray("Dash-Board|@|Gauges|@||@|\r\n"
                          "Caf\xc3\xa9|@|Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e|@|/x/cafe.bmp|@|\r\n"
                          "Four|@|a|@|b|@|c|@|\r\n"
                          "No separator\r\n"
                          "|@|Without a name|@||@|\r\n"
                          "Two fields|@|no trailing separator\r\n")
            << QByteArray("Dash-Board|@|http://a/\r\n"
                          "Caf\xc3\xa9|@|http://b/\xc3\xa9\r\n"
                          "Caf\xc3\xa9|@|http://b/\xc3\xa9\r\n"
                          "No separator|@|http://c/\r\n"
                          "|@|http://d/\r\n"
                          "Two fields|@|\r\n");
        // With an empty detail file read, the saved detail file is empty too.
        QTest::newRow("lists without pages") << NewsAndSport << QByteArray();
        QTest::newRow("no lists") << QByteArray() << QByteArray();
    }

    // Loading and then saving with no edit in between must reproduce both files byte for byte.
    void roundTrip()
    {
        QFETCH(QByteArray, lists);
        QFETCH(QByteArray, details);

        putFiles(lists, details);
        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());
        QString error;
        QVERIFY2(store.SaveWebPageLists(&error), qPrintable(error));
        QCOMPARE(readBytes(path(ListFile)), lists);
        QCOMPARE(readBytes(path(DetailFile)), details);
    }

    // Lists whose names are the same up to the first hyphen keep their own pages.
    void hyphenatedNames_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        QTest::newRow("same text before the hyphen") << "Dash-Board" << "Dash-Cam";
        QTest::newRow("shortened name of the other list") << "Dash-Board" << "Das";
        QTest::newRow("hyphen second") << "A-B" << "A-C";
        QTest::newRow("no name and a hyphen") << "" << "-";
    }

    void hyphenatedNames()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);

        // Not loaded: the folder holds no files, so the save creates both.
        ListStore store(m_dir->path());
        QCOMPARE(store.addList(first, QStringLiteral("One"), QString()), 0);
        QCOMPARE(store.addList(second, QStringLiteral("Two"), QString()), 1);
        QVERIFY(store.addPage(0, QStringLiteral("http://one/")));
        QVERIFY(store.addPage(1, QStringLiteral("http://two/")));
        // The reload succeeds, which shows that this call also wrote the list file; the edits rows
        // show that addList leaves the list file out of date.
        QVERIFY(store.SaveWebPageListDetails());
        // A new file is spelt as the Windows program's list dialog spelt it.
        QCOMPARE(readBytes(path(QStringLiteral("WebPageListDtl.INI"))),
                 first.toUtf8() + "|@|http://one/\r\n" + second.toUtf8() + "|@|http://two/\r\n");

        ListStore reloaded(m_dir->path());
        QVERIFY(reloaded.LoadWebPageLists());
        // Each page comes back under its own list, even though the two names agree up to the
        // hyphen, or one equals the other's short name.
        QCOMPARE(treeOf(reloaded), treeOf(store));
    }

    // Which list a detail line joins: the first of its full name; failing that, as the
    // Windows program wrote them, the first of its list name; failing both, none.
    void detailLineOwner_data()
    {
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("owner");

        const QByteArray dashBoard = "Dash-Board|@|Gauges|@||@|\r\n";
        // With dashBoard alone, "Das" reaches list 0 through its short name. When a list named
        // "Das" exists, as in the fourth row, the full name wins and list 1 gets the page. Between
        // two lists whose short names match, the first one wins.
        QTest::newRow("shortened name") << dashBoard << QByteArray("Das") << 0;
        QTest::newRow("full name, other letter case") << dashBoard << QByteArray("dash-BOARD") << 0;
        QTest::newRow("another part of the name") << dashBoard << QByteArray("Dash") << -1;
        QTest::newRow("full name before shortened name")
            << dashBoard + "Das|@|Other|@||@|\r\n" << QByteArray("Das") << 1;
        QTest::newRow("first of two shortened names")
            << dashBoard + "Dash-Cam|@|Videos|@||@|\r\n" << QByteArray("Das") << 0;
    }

    void detailLineOwner()
    {
        QFETCH(QByteArray, lists);
        QFETCH(QByteArray, line);
        QFETCH(int, owner);

        // The detail file holds one page, filed under the row's name; an owner of -1 means that no
        // list may get it.
        putFiles(lists, line + "|@|http://page/\r\n");
        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());
        // Checks every list, so the page must land in exactly one list, and only in the expected
        // one.
        for (int list = 0; list < store.lists().size(); ++list) {
            const QStringList pages = list == owner ? QStringList{"http://page/"} : QStringList{};
            QCOMPARE(store.lists().at(list).pages, pages);
        }
    }

    // The list dialog's Save: a name held changes that list, in place, however often.
    void saveListByFullName()
    {
        putFiles("A|@|First|@||@|\r\nDash-Board|@|Gauges|@||@|\r\nZ|@|Last|@||@|\r\n",
                 "Dash-Board|@|http://a/\r\n");
        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());

        // Each call lands on index 1, whatever the case of the name. The list keeps its place
        // between A and Z, and the last call's spelling and description are what remain.
        QCOMPARE(store.saveList(QStringLiteral("Dash-Board"), QStringLiteral("Gauges"), QString()), 1);
        QCOMPARE(store.saveList(QStringLiteral("DASH-BOARD"), QStringLiteral("Meters"), QString()), 1);
        QCOMPARE(store.saveList(QStringLiteral("Dash-Board"), QStringLiteral("Meters"), QString()), 1);
        const QStringList tree{"L A - First", "L Dash-Board - Meters", "P http://a/", "L Z - Last"};
        QCOMPARE(treeOf(store), tree);

        // Only the detail save is called, yet the list file's bytes below carry the new
        // description, so that save also wrote the list file.
        QVERIFY(store.SaveWebPageListDetails());
        QCOMPARE(readBytes(path(ListFile)), QByteArray("A|@|First|@||@|\r\n"
                                                       "Dash-Board|@|Meters|@||@|\r\n"
                                                       "Z|@|Last|@||@|\r\n"));
        ListStore reloaded(m_dir->path());
        QVERIFY(reloaded.LoadWebPageLists());
        QCOMPARE(treeOf(reloaded), tree);
    }

    void renameKeepsPages_data()
    {
        QTest::addColumn<QString>("name");

        QTest::newRow("plain name") << "Papers";
        QTest::newRow("name with a hyphen") << "Daily-News";
        QTest::newRow("only the letter case") << "NEWS";
    }

    void renameKeepsPages()
    {
        QFETCH(QString, name);

        putFiles(NewsAndSport, NewsPages);
        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());
        // Renaming the list, even if only its letter case changes, marks the list file out of
        // date, since list lines carry the name.
        QVERIFY(store.renameList(0, name));
        QVERIFY(store.listFileOutOfDate());

        // As at the program's close: only the detail save is asked for.
        QVERIFY(store.SaveWebPageListDetails());
        QVERIFY(!store.listFileOutOfDate());
        ListStore reloaded(m_dir->path());
        QVERIFY(reloaded.LoadWebPageLists());
        QCOMPARE(reloaded.lists().at(0).name, name);
        QCOMPARE(pagesOf(reloaded, name), (QStringList{"http://a/", "http://b/"}));
        QCOMPARE(treeOf(reloaded), treeOf(store));
    }

    void edits_data()
    {
        // accepted is what the lambda returns, which is the edit's result, sometimes joined with a
        // check of the returned index. changes is the count of changed signals, and tree is what
        // the store holds, both after the edit and after a reload.
        QTest::addColumn<StoreEdit>("edit");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("changes");
        QTest::addColumn<bool>("listFileOutOfDate");
        QTest::addColumn<QStringList>("tree");

        const QStringList base = NewsAndSportTree;
        const QStringList films = base + QStringList{"L Films - Reviews"};
        QTest::newRow("add a list")
            << StoreEdit([](ListStore &s) { return s.addList("Films", "Reviews", "") == 2; })
            << true << 1 << true << films;
        // addList gives a negative index for a name that is already held in another letter case,
        // and for a name that holds the separator; neither emits changed.
        QTest::newRow("add a list of a name held")
            << StoreEdit([](ListStore &s) { return s.addList("NEWS", "Again", "") >= 0; })
            << false << 0 << false << base;
        QTest::newRow("add a list with a separator in its name")
            << StoreEdit([](ListStore &s) { return s.addList("A|@|B", "x", "") >= 0; })
            << false << 0 << false << base;
        QTest::newRow("save a new list")
            << StoreEdit([](ListStore &s) { return s.saveList("Films", "Reviews", "") == 2; })
            << true << 1 << true << films;
        // saveList with a held name in other case changes that list in place and takes the given
        // spelling, "news". When nothing differs, as in the next row, it still succeeds but emits
        // nothing.
        QTest::newRow("save a list held, changed")
            << StoreEdit([](ListStore &s) { return s.saveList("news", "Papers", "") == 0; })
            << true << 1 << true
            << QStringList{"L news - Papers", "P http://a/", "P http://b/", "L Sport - Scores"};
        QTest::newRow("save a list held, unchanged")
            << StoreEdit([](ListStore &s) { return s.saveList("News", "Daily", "") == 0; })
            << true << 0 << false << base;
        QTest::newRow("save a list with a line break in its description")
            << StoreEdit([](ListStore &s) { return s.saveList("News", "a\nb", "") >= 0; })
            << false << 0 << false << base;
        QTest::newRow("rename")
            << StoreEdit([](ListStore &s) { return s.renameList(0, "Papers"); })
            << true << 1 << true
            << QStringList{"L Papers - Daily", "P http://a/", "P http://b/", "L Sport - Scores"};
        QTest::newRow("rename to its own name")
            << StoreEdit([](ListStore &s) { return s.renameList(0, "News"); })
            << true << 0 << false << base;
        QTest::newRow("rename to the name of another list")
            << StoreEdit([](ListStore &s) { return s.renameList(1, "news"); })
            << false << 0 << false << base;
        QTest::newRow("rename a list that is not there")
            << StoreEdit([](ListStore &s) { return s.renameList(2, "Films"); })
            << false << 0 << false << base;
        QTest::newRow("describe")
            << StoreEdit([](ListStore &s) { return s.setListDescription(1, "Results"); })
            << true << 1 << true
            << QStringList{"L News - Daily", "P http://a/", "P http://b/", "L Sport - Results"};
        QTest::newRow("describe ending in the separator's start")
            << StoreEdit([](ListStore &s) { return s.setListDescription(1, "Results|@"); })
            << false << 0 << false << base;
        QTest::newRow("give an icon")
            << StoreEdit([](ListStore &s) {
                   return s.setListIcon(1, "/nowhere/sport.bmp")
                       && s.lists().at(1).iconPath == "/nowhere/sport.bmp";
               })
            << true << 1 << true << base;
        QTest::newRow("delete")
            << StoreEdit([](ListStore &s) { return s.deleteList(0); })
            << true << 1 << true << QStringList{"L Sport - Scores"};
        QTest::newRow("delete a list that is not there")
            << StoreEdit([](ListStore &s) { return s.deleteList(-1); })
            << false << 0 << false << base;
        // Page edits touch only the detail file, so listFileOutOfDate stays false, unlike the
        // edits of a list's name, description or icon.
        QTest::newRow("add a page")
            << StoreEdit([](ListStore &s) { return s.addPage(1, "http://s/"); })
            << true << 1 << false << base + QStringList{"P http://s/"};
        QTest::newRow("add a page held, in other letter case")
            << StoreEdit([](ListStore &s) { return s.addPage(0, "HTTP://A/"); })
            << false << 0 << false << base;
        QTest::newRow("add an empty page")
            << StoreEdit([](ListStore &s) { return s.addPage(1, "  "); })
            << false << 0 << false << base;
        QTest::newRow("add a page with a line break")
            << StoreEdit([](ListStore &s) { return s.addPage(1, "http://s/\r\npath"); })
            << true << 1 << false << base + QStringList{"P http://s/path"};
        QTest::newRow("remove a page")
            << StoreEdit([](ListStore &s) { return s.removePage(0, 0); })
            << true << 1 << false << QStringList{"L News - Daily", "P http://b/", "L Sport - Scores"};
        QTest::newRow("remove a page that is not there")
            << StoreEdit([](ListStore &s) { return s.removePage(0, 2); })
            << false << 0 << false << base;
        // setPages, unlike addPage, keeps duplicates. Setting the pages a list already has emits
        // no changed.
        QTest::newRow("set pages")
            << StoreEdit([](ListStore &s) { return s.setPages(1, {"http://x/", "http://x/"}); })
            << true << 1 << false << base + QStringList{"P http://x/", "P http://x/"};
        QTest::newRow("set the pages a list has")
            << StoreEdit([](ListStore &s) { return s.setPages(0, {"http://a/", "http://b/"}); })
            << true << 0 << false << base;
        QTest::newRow("empty a list")
            << StoreEdit([](ListStore &s) { return s.setPages(0, {}); })
            << true << 1 << false << QStringList{"L News - Daily", "L Sport - Scores"};
    }

    // Runs one edit on the NewsAndSport store, then checks its result, the signals, the flag and
    // the tree. It then saves as at close and reloads.
    void edits()
    {
        QFETCH(StoreEdit, edit);
        QFETCH(bool, accepted);
        QFETCH(int, changes);
        QFETCH(bool, listFileOutOfDate);
        QFETCH(QStringList, tree);

        putFiles(NewsAndSport, NewsPages);
        ListStore store(m_dir->path());
        // The spy is made before the load, so it can show that loading emits nothing.
        QSignalSpy changed(&store, &ListStore::changed);
        QVERIFY(store.LoadWebPageLists());
        QCOMPARE(changed.count(), 0); // loading is not a change

        QCOMPARE(edit(store), accepted);
        QCOMPARE(changed.count(), changes);
        QCOMPARE(store.listFileOutOfDate(), listFileOutOfDate);
        QCOMPARE(treeOf(store), tree);

        // What the close of the program writes brings the change back on the next start.
        QVERIFY(store.SaveWebPageListDetails());
        ListStore reloaded(m_dir->path());
        QVERIFY(reloaded.LoadWebPageLists());
        QCOMPARE(treeOf(reloaded), tree);
        // The count is unchanged after the save, so saving emits no changed signal.
        QCOMPARE(changed.count(), changes);
    }

    void isListField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("field");

        // A field may hold "|" and "@" apart, but not the separator, a line break, or a trailing
        // "|@". A field "a|@" followed by the separator gives "a|@|@|", which has the separator
        // one character early.
        QTest::newRow("plain") << "Daily news" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("bar and at sign apart") << "a|b@c|" << true;
        QTest::newRow("ends in a bar") << "a|" << true;
        QTest::newRow("starts with the separator's end") << "@|a" << true;
        QTest::newRow("separator") << "a|@|b" << false;
        QTest::newRow("ends in the separator's start") << "a|@" << false;
        QTest::newRow("line feed") << "a\nb" << false;
        QTest::newRow("carriage return") << "a\rb" << false;
    }

    void isListField()
    {
        QFETCH(QString, text);
        QFETCH(bool, field);
        QCOMPARE(ListStore::isListField(text), field);

        // What the test claims is a field comes back from the files as it went in.
        if (field) {
            // name, description and icon are all set to text, so every true row is checked in all
            // three places, the empty text included.
            ListStore store(m_dir->path());
            QVERIFY(store.addList(text, text, text) == 0);
            QVERIFY(store.SaveWebPageLists());
            ListStore reloaded(m_dir->path());
            QVERIFY(reloaded.LoadWebPageLists());
            QCOMPARE(reloaded.lists().size(), 1);
            const WebPageList &list = reloaded.lists().at(0);
            QCOMPARE(list.name, text);
            QCOMPARE(list.description, text);
            QCOMPARE(list.iconPath, text);
        }
    }

    // Damaged files are read as far as they are readable; what is readable survives a
    // save.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<QStringList>("newsPages");

        const QByteArray news = "News|@|Daily|@||@|\r\n";
        const QByteArray junk = garbage(64 * 1024);
        QTest::newRow("binary garbage")
            << junk + "\r\n" + news + junk << junk + "\r\nNews|@|http://a/\r\n" + junk
            << QStringList{"http://a/"};

        // Made of 'x' only, so QString::fromLatin1 gives the exact page expected back from the
        // UTF-8 read.
        const QByteArray longLine(10 * 1024 * 1024, 'x');
        QTest::newRow("a 10 MB line in each file")
            << longLine + "\r\n" + news
            << "News|@|http://a/\r\nNews|@|" + longLine + "\r\nNews|@|http://b/\r\n"
            << QStringList{"http://a/", QString::fromLatin1(longLine), "http://b/"};

        QByteArray gone;
        // Every one of these lines names "Gone", which is absent from the list file. The News
        // pages on either side must still be found.
        for (int i = 0; i < 100000; ++i)
            gone += "Gone|@|http://gone.example/" + QByteArray::number(i) + "\r\n";
        QTest::newRow("100,000 lines of a list that is not there")
            << news << "News|@|http://a/\r\n" + gone + "News|@|http://b/\r\n"
            << QStringList{"http://a/", "http://b/"};

        QTest::newRow("an icon that is not a picture")
            << "Icon|@|Bad|@|%1/icon.bmp|@|\r\n" + news
            << QByteArray("News|@|http://a/\r\n") << QStringList{"http://a/"};
    }

    void badInput()
    {
        QFETCH(QByteArray, lists);
        QFETCH(QByteArray, details);
        QFETCH(QStringList, newsPages);

        QVERIFY(writeBytes(path(QStringLiteral("icon.bmp")), "not a picture\r\n"));
        lists.replace("%1", m_dir->path().toUtf8());
        putFiles(lists, details);
        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());
        QCOMPARE(pagesOf(store, QStringLiteral("News")), newsPages);
        // No row gives a readable picture, so every list, the garbage ones included, must have
        // imageIndex 0.
        for (const WebPageList &list : store.lists())
            QCOMPARE(list.imageIndex, 0);

        QString error;
        QVERIFY2(store.SaveWebPageLists(&error), qPrintable(error));
        ListStore reloaded(m_dir->path());
        QVERIFY(reloaded.LoadWebPageLists());
        // Whatever was read as lists, garbage lines included, survives the save and reload in the
        // same number.
        QCOMPARE(reloaded.lists().size(), store.lists().size());
        QCOMPARE(pagesOf(reloaded, QStringLiteral("News")), newsPages);
    }

    void missingFiles()
    {
        ListStore store(m_dir->path());
        // Without a list file there are no lists, whatever the detail file holds.
        QVERIFY(writeBytes(path(DetailFile), NewsPages));
        // Without the list file, loading fails and leaves no lists, even though a detail file is
        // there.
        QVERIFY(!store.LoadWebPageLists());
        QVERIFY(store.lists().isEmpty());

        // Saving with no lists writes an empty detail file.
        QVERIFY(store.SaveWebPageListDetails());
        QCOMPARE(readBytes(path(DetailFile)), QByteArray());

        QVERIFY(QFile::remove(path(DetailFile)));
        QVERIFY(writeBytes(path(ListFile), NewsAndSport));
        // A missing detail file does not make loading fail; the lists simply have no pages.
        QVERIFY(store.LoadWebPageLists());
        QCOMPARE(treeOf(store), (QStringList{"L News - Daily", "L Sport - Scores"}));
    }

    void fileNamesInAnyLetterCase()
    {
        const QString listName = QStringLiteral("webpagelist.ini");
        const QString detailName = QStringLiteral("WEBPAGELISTDTL.INI");
        QVERIFY(writeBytes(path(listName), NewsAndSport));
        QVERIFY(writeBytes(path(detailName), NewsPages));

        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());
        QCOMPARE(treeOf(store), NewsAndSportTree);

        // The writer replaces the files that are there, under their own spelling.
        QVERIFY(store.addPage(1, QStringLiteral("http://s/")));
        QVERIFY(store.SaveWebPageLists());
        QStringList names{detailName, listName};
        // The folder holds only the two files in their own spellings, with no file added in the
        // store's spelling. QDir::Name sorts case-sensitively here, so the upper-case name comes
        // first.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files, QDir::Name), names);
        QCOMPARE(readBytes(path(listName)), NewsAndSport);
        // The new page is added after the lines already held, and the list file's bytes stay the
        // same.
        QCOMPARE(readBytes(path(detailName)), NewsPages + "Sport|@|http://s/\r\n");
    }

    // A detail file written while the list file could not be would name lists that the
    // next start does not know: it is not written either.
    void failedSave()
    {
        putFiles(NewsAndSport, NewsPages);
        ListStore store(m_dir->path());
        QVERIFY(store.LoadWebPageLists());
        QVERIFY(store.renameList(0, QStringLiteral("Papers")));

        QVERIFY(QFile::remove(path(ListFile)));
        // Writing the list file now fails, because a folder has its name.
        QVERIFY(QDir().mkdir(path(ListFile))); // a folder where the file belongs
        QString error;
        // The detail file is left as it was, and the flag and the renamed list's pages stay in
        // memory for a later try.
        QVERIFY(!store.SaveWebPageListDetails(&error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBytes(path(DetailFile)), NewsPages);
        QVERIFY(store.listFileOutOfDate());
        QCOMPARE(pagesOf(store, QStringLiteral("Papers")), (QStringList{"http://a/", "http://b/"}));

        // Once the list file can be written, both are.
        QVERIFY(QDir().rmdir(path(ListFile)));
        // With the folder removed, the same call writes both files, and the reload matches the
        // store.
        QVERIFY2(store.SaveWebPageListDetails(&error), qPrintable(error));
        ListStore reloaded(m_dir->path());
        QVERIFY(reloaded.LoadWebPageLists());
        QCOMPARE(treeOf(reloaded), treeOf(store));
    }

    void loadListIcon_data()
    {
        // kind says how loadListIcon makes the file. An invalid size means that no icon is
        // expected; otherwise color is the expected pixel at 0,0.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("color");

        const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
        QTest::newRow("bitmap") << "red.bmp" << "bmp 16" << QSize(16, 16) << red;
        QTest::newRow("bitmap, extension in capitals") << "RED.BMP" << "bmp 16" << QSize(16, 16) << red;
        // A 32 x 20 bitmap comes back as 16 x 10: both sides are halved, so the longer one fits
        // 16.
        QTest::newRow("bitmap larger than an icon") << "wide.bmp" << "bmp 32x20" << QSize(16, 10) << red;
        QTest::newRow("icon file: the 16 x 16 of its pictures")
            << "two-sizes.ico" << "fixture" << QSize(16, 16) << blue;
        QTest::newRow("icon file, extension in capitals")
            << "TWO-SIZES.ICO" << "fixture" << QSize(16, 16) << blue;
        // These rows expect no icon: text in a .bmp, a bitmap named .ico, a valid PNG, no file at
        // all, and a named pipe.
        QTest::newRow("not a picture") << "text.bmp" << "text" << QSize() << QRgb(0);
        QTest::newRow("bitmap named as an icon") << "red.ico" << "bmp 16" << QSize() << QRgb(0);
        QTest::newRow("picture of another kind") << "red.png" << "png" << QSize() << QRgb(0);
        QTest::newRow("missing") << "missing.bmp" << "none" << QSize() << QRgb(0);
        // Opened the ordinary way, a pipe nobody writes to would hold the program up.
        QTest::newRow("a pipe") << "pipe.bmp" << "fifo" << QSize() << QRgb(0);
    }

    void loadListIcon()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QFETCH(QRgb, color);

        // "none" and any other kind make no file.
        if (kind == QLatin1String("bmp 16"))
            picture(name, QSize(16, 16), Qt::red, "BMP");
        else if (kind == QLatin1String("bmp 32x20"))
            picture(name, QSize(32, 20), Qt::red, "BMP");
        else if (kind == QLatin1String("png"))
            picture(name, QSize(16, 16), Qt::red, "PNG");
        else if (kind == QLatin1String("fixture"))
            QVERIFY(writeBytes(path(name), fixture(QStringLiteral("two-sizes.ico"))));
        else if (kind == QLatin1String("text"))
            QVERIFY(writeBytes(path(name), "News|@|Daily|@||@|\r\n"));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);

        ListStore store(m_dir->path());
        // LoadListIcon returns the icon's index, or -1 when it gives no picture; listIcon(-1) must
        // then be a null image.
        const int index = store.LoadListIcon(path(name));
        const QImage icon = store.listIcon(index);
        if (!size.isValid()) {
            QCOMPARE(index, -1);
            QVERIFY(icon.isNull());
            return;
        }
        // The first icon read gets FirstIconIndex. Index 0, the no-picture index, stays null, and
        // so does the index after, since only one icon was read.
        QCOMPARE(index, ListStore::FirstIconIndex);
        QCOMPARE(icon.size(), size);
        QCOMPARE(icon.pixel(0, 0), color);
        QVERIFY(store.listIcon(0).isNull());
        QVERIFY(store.listIcon(index + 1).isNull());
    }

    // A path is read once: the same path, blanks around it or not, keeps its icon and
    // index, also for the lists of a later load.
    void loadListIconOnce()
    {
        // The first load of each path is kept. After the red file is redrawn blue, the same path,
        // blanks and all, still gives red at the same index. The missing path stays -1, even once
        // its file exists.
        const QString red = picture(QStringLiteral("red.bmp"), QSize(16, 16), Qt::red, "BMP");
        const QString missing = path(QStringLiteral("missing.bmp"));
        ListStore store(m_dir->path());
        QCOMPARE(store.LoadListIcon(red), ListStore::FirstIconIndex);
        QCOMPARE(store.LoadListIcon(missing), -1);

        picture(QStringLiteral("red.bmp"), QSize(16, 16), Qt::blue, "BMP");
        picture(QStringLiteral("missing.bmp"), QSize(16, 16), Qt::blue, "BMP");
        QCOMPARE(store.LoadListIcon(QStringLiteral("  ") + red + QStringLiteral(" ")),
                 ListStore::FirstIconIndex);
        QCOMPARE(store.listIcon(ListStore::FirstIconIndex).pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(store.LoadListIcon(missing), -1);

        // Two lists, A and B, that name the same icon path; both, and a second load, get the index
        // already held.
        const QByteArray line = "|@|x|@|" + red.toUtf8() + "|@|\r\n";
        putFiles("A" + line + "B" + line, QByteArray());
        QVERIFY(store.LoadWebPageLists());
        QCOMPARE(store.lists().at(0).imageIndex, ListStore::FirstIconIndex);
        QCOMPARE(store.lists().at(1).imageIndex, ListStore::FirstIconIndex);
        QVERIFY(store.LoadWebPageLists());
        QCOMPARE(store.lists().at(1).imageIndex, ListStore::FirstIconIndex);

        const QString other = picture(QStringLiteral("other.bmp"), QSize(16, 16), Qt::green, "BMP");
        // A new path takes the next index, FirstIconIndex + 1, and its own picture.
        QVERIFY(store.setListIcon(1, other));
        QCOMPARE(store.lists().at(1).imageIndex, ListStore::FirstIconIndex + 1);
        QCOMPARE(store.listIcon(ListStore::FirstIconIndex + 1).pixel(0, 0), qRgb(0, 255, 0));
    }

    void iconTableFull()
    {
        const QString red = picture(QStringLiteral("red.bmp"), QSize(16, 16), Qt::red, "BMP");
        const QString blue = picture(QStringLiteral("blue.bmp"), QSize(16, 16), Qt::blue, "BMP");
        ListStore store(m_dir->path());
        // The red path and MaxIconPaths - 1 missing paths fill the table, since failed paths take
        // room too.
        QCOMPARE(store.LoadListIcon(red), ListStore::FirstIconIndex);
        // Paths that give no picture take room in the table as well.
        for (int i = 1; i < ListStore::MaxIconPaths; ++i)
            QCOMPARE(store.LoadListIcon(path(QStringLiteral("missing%1.bmp").arg(i))), -1);

        // A new path finds no room, gets -1, and leaves the next index empty, while red, which is
        // already held, keeps its index.
        QCOMPARE(store.LoadListIcon(blue), -1);
        QVERIFY(store.listIcon(ListStore::FirstIconIndex + 1).isNull());
        QCOMPARE(store.LoadListIcon(red), ListStore::FirstIconIndex);
    }
};

KAVIMO_TEST_MAIN(ListStoreTest)
#include "tst_ListStore.moc"
