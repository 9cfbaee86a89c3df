// Page lists made of a folder of a bookmarks file or of an address list, and written
// out again: over real list files, with the folder chosen by the test or in the dialog.

#include "BookmarkFixtures.h"
#include "FakeFrame.h"
#include "ListFiles.h"
#include "ScriptedPrompter.h"
#include "TestMain.h"
#include "settings/store/Settings.h"
#include "lists/BookmarkFolderDialog.h"
#include "lists/ListTilesModel.h"
#include "lists/ListTransfer.h"
#include "lists/ListsPage.h"
#include "lists/store/ListStore.h"
#include "panel/store/BookmarkFile.h"

#include <QAction>
#include <QDropEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

using namespace ListFiles;

namespace {

// The title of a folder, searched for in a tree.
const Bookmark *folderTitled(const Bookmark &folder, const QString &title)
{
    // A depth-first search over folders only, in child order: each folder is checked before its
    // own subfolders and before its later siblings. The root's own title is never matched.
    for (const Bookmark &entry : folder.children) {
        if (entry.kind != Bookmark::Kind::Folder)
            continue;
        if (entry.title == title)
            return &entry;
        if (const Bookmark *found = folderTitled(entry, title))
            return found;
    }
    // Returns null when no folder has the title; tests use that as the chooser picking nothing.
    return nullptr;
}

} // namespace

// Each test builds its own Setup, so every test starts from freshly written list files with no
// state shared between tests.
class TestListTransfer : public QObject
{
    Q_OBJECT

    struct Setup
    {
        // Members are built in declaration order, so dir exists before the constructor body writes
        // into it. The pointers are then filled in dependence order: the page needs the store, and
        // the transfer needs both.
        QTemporaryDir dir;
        FakeFrame frame;
        Settings settings;
        ScriptedPrompter prompter;
        std::unique_ptr<ListStore> store;
        std::unique_ptr<ListsPage> page;
        std::unique_ptr<ListTransfer> transfer;
        QString folderWanted; // the folder the chooser picks
        QStringList choices;  // the files the chooser was shown

        Setup()
        {
            // The fixture list files must be on disk before the store reads them.
            write(dir.path(), Lists, Details);
            store = std::make_unique<ListStore>(dir.path());
            store->LoadWebPageLists();
            page = std::make_unique<ListsPage>(frame, settings, *store, prompter);
            transfer = std::make_unique<ListTransfer>(frame, *page, *store, settings, prompter);
            // Stands in for the folder dialog. It records the file name it was shown and returns
            // the folder titled folderWanted, or null; nothingIsMadeOf expects a null choice to
            // make no list and show no message.
            transfer->setFolderChooser([this](const Bookmark &root, const QString &fileName) {
                choices << fileName;
                return folderTitled(root, folderWanted);
            });
        }

        // The lists as the files hold them, read by a store of their own.
        QStringList saved() const
        {
            // A second store reads the directory again, so the check sees what reached the files
            // and not the first store's memory.
            ListStore again(dir.path());
            again.LoadWebPageLists();
            QStringList out;
            // One string per list, as "title: pages joined by spaces"; with an empty description
            // the title ends in " - ", as the expected values show.
            for (const WebPageList &list : again.lists())
                out << list.title() + QStringLiteral(": ") + list.pages.join(QLatin1Char(' '));
            return out;
        }
    };

private slots:
    void aFolderBecomesAList_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("saved");
        // The number of links in the folder that were not taken as pages and that the message
        // reports.
        QTest::addColumn<int>("skipped");
        QTest::newRow("dashboards")
            << QStringLiteral("Dashboards")
            << QStringLiteral("Dashboards - : https://grafana.example/d/one?from=now-1h&to=now https://status.example/") << 0;
        // The folder's description becomes the list's description; two of its links are skipped
        // and only one page is kept.
        QTest::newRow("with a description, and links that are no pages")
            << QStringLiteral("Bookmarks Toolbar")
            << QStringLiteral("Bookmarks Toolbar - Add bookmarks to this folder to see them displayed on the Bookmarks "
                              "Toolbar: https://news.example/")
            << 2;
        QTest::newRow("non-ASCII")
            << QStringLiteral("Ελληνικά")
            << QStringLiteral("Ελληνικά - : https://el.example/ https://jp.example/ https://party.example/") << 0;
    }
    void aFolderBecomesAList()
    {
        QFETCH(QString, folder);
        QFETCH(QString, saved);
        QFETCH(int, skipped);
        Setup s;
        s.folderWanted = folder;
        s.prompter.fileName = BookmarkFixtures::path(QStringLiteral("nested.html"));
        // The prompter supplies the file; the chooser is then shown only the file's base name,
        // once.
        s.frame.action(QStringLiteral("ImportList1"))->trigger();
        QCOMPARE(s.prompter.fileTitles, QStringList{QStringLiteral("Import List")});
        QCOMPARE(s.choices, QStringList{QStringLiteral("nested.html")});
        // The three fixture lists plus the new one.
        QCOMPARE(s.store->lists().size(), 4);
        QCOMPARE(s.saved().constLast(), saved);
        QCOMPARE(s.prompter.informations.size(), 1);
        const QString told = s.prompter.informations.first();
        QVERIFY2(told.startsWith(QStringLiteral("The Web Page List \"%1\" was made of ").arg(folder)), qPrintable(told));
        // The skipped count appears in the message only when something was skipped.
        QCOMPARE(told.contains(QStringLiteral("%1 were skipped:").arg(skipped)), skipped > 0);
        QVERIFY(s.prompter.errors.isEmpty());
    }

    void anAddressListBecomesAListNamedAfterTheFile()
    {
        Setup s;
        // importFile returns the index of the new list: 3, after the three fixture lists. An
        // address list has no folders, so the chooser is never asked, and an address given twice
        // is kept twice.
        QCOMPARE(s.transfer->importFile(BookmarkFixtures::path(QStringLiteral("addresses.txt"))), 3);
        QVERIFY(s.choices.isEmpty());
        QCOMPARE(s.saved().constLast(),
                 QStringLiteral("addresses - : https://grafana.example/d/one https://status.example/ https://grafana.example/d/one"));
        // The lists read before are kept as they were.
        QCOMPARE(s.saved().first(), QStringLiteral("News - Daily papers: http://news.example/ http://paper.example/ http://third.example/"));
        // A name taken gets a number.
        QCOMPARE(s.transfer->importFile(BookmarkFixtures::path(QStringLiteral("addresses.txt"))), 4);
        // The second import finds "addresses" taken, so the new list at index 4 gets " (2)".
        QCOMPARE(s.store->lists().at(4).name, QStringLiteral("addresses (2)"));
    }

    void listNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("listName");
        QTest::newRow("free") << QStringLiteral("Wall") << QStringLiteral("Wall");
        // Names clash regardless of case, so "NEWS" takes a number because "News" exists.
        QTest::newRow("taken in another case") << QStringLiteral("NEWS") << QStringLiteral("NEWS (2)");
        // No field may hold the separator, and the expected names show the '@' removed: "a|@|b"
        // becomes "a|b", and a trailing "|@" becomes "a|".
        QTest::newRow("separator inside") << QStringLiteral("a|@|b") << QStringLiteral("a|b");
        QTest::newRow("separator's start at the end") << QStringLiteral("a|@") << QStringLiteral("a|");
        QTest::newRow("line breaks") << QStringLiteral("one\ntwo") << QStringLiteral("one two");
        QTest::newRow("empty") << QString() << QStringLiteral("New List");
        // Cut to 50 characters.
        QTest::newRow("long") << QString(80, QLatin1Char('x')) << QString(50, QLatin1Char('x'));
        // "News" plus 60 y's is 64 characters and is cut to 50; the cut name no longer equals
        // "News", so it takes no number.
        QTest::newRow("long and taken") << QStringLiteral("News") + QString(60, QLatin1Char('y'))
                                        << QStringLiteral("News") + QString(46, QLatin1Char('y'));
    }
    void listNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, listName);
        Setup s;
        QCOMPARE(ListTransfer::freeListName(name, *s.store), listName);
        // Whatever goes in, the result is a valid list field of at most 50 characters.
        QVERIFY(ListStore::isListField(listName));
        QVERIFY(listName.size() <= 50);
    }

    void aLongNameTakenStaysWithinItsLength()
    {
        Setup s;
        const QString name = QString(50, QLatin1Char('z'));
        QVERIFY(s.store->addList(name, QString(), QString()) >= 0);
        const QString free = ListTransfer::freeListName(name + QStringLiteral("zzz"), *s.store);
        // The 53-character name is cut to the 50 z's already taken, so room is made for " (2)": 46
        // z's plus 4 characters keeps the length at 50.
        QCOMPARE(free, QString(46, QLatin1Char('z')) + QStringLiteral(" (2)"));
    }

    void nothingIsMadeOf_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("told");
        QTest::newRow("a web page") << BookmarkFixtures::path(QStringLiteral("not-bookmarks.html"))
                                    << QStringLiteral("\"not-bookmarks.html\" is not a bookmarks file: no list was made.");
        QTest::newRow("folders without pages") << BookmarkFixtures::path(QStringLiteral("empty.html"))
                                               << QStringLiteral("\"empty.html\" holds no web pages: no list was made.");
        // The chooser finds no folder by that title and returns null, so nothing is made and no
        // message is shown.
        QTest::newRow("the user choosing none") << BookmarkFixtures::path(QStringLiteral("nested.html")) << QString();
    }
    void nothingIsMadeOf()
    {
        QFETCH(QString, file);
        QFETCH(QString, told);
        Setup s;
        s.folderWanted = QStringLiteral("no such folder");
        // The list file's bytes are kept so the test can show that a failed import writes nothing.
        const QByteArray before = readBytes(s.dir.filePath(QStringLiteral("WebPageList.Ini")));
        QCOMPARE(s.transfer->importFile(file), -1);
        QCOMPARE(s.store->lists().size(), 3);
        QCOMPARE(readBytes(s.dir.filePath(QStringLiteral("WebPageList.Ini"))), before);
        QCOMPARE(s.prompter.informations, told.isEmpty() ? QStringList() : QStringList{told});
    }

    // Exported and imported again: the same pages in the same order, the same description;
    // bookmarks keep each page's own time too.
    void theRoundTripKeepsTheList_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("description");
        // The seconds expected for each of the four pages after the import.
        QTest::addColumn<QList<int>>("seconds");
        QTest::newRow("bookmarks") << QStringLiteral("News.html") << QStringLiteral("Daily papers")
                                   << QList<int>{10, 0, 30, 20};
        // An address list carries neither a description nor times, so they come back empty and
        // zero.
        QTest::newRow("address list") << QStringLiteral("News.txt") << QString() << QList<int>{0, 0, 0, 0};
    }
    void theRoundTripKeepsTheList()
    {
        QFETCH(QString, file);
        QFETCH(QString, description);
        QFETCH(QList<int>, seconds);
        Setup s;
        // A repeated address, a query with '&' and a non-ASCII host and path must all survive the
        // file format and come back the same.
        QVERIFY(s.store->setPages(0, {QStringLiteral("http://news.example/?a=1&b=2"), QStringLiteral("http://paper.example/"),
                                      QStringLiteral("http://news.example/?a=1&b=2"), QStringLiteral("https://日本.example/ページ")}));
        // The same page twice, each with a time of its own.
        for (const auto &[page, time] : {std::pair{0, 10}, {2, 30}, {3, 20}})
            QVERIFY(s.store->setPageSeconds(0, page, time));
        const QString path = s.dir.filePath(file);
        QVERIFY(s.transfer->exportList(0, path));
        // Only the bookmarks file writes the 30-second time of page 2, as one attribute; the
        // address list has no place for it.
        QCOMPARE(readBytes(path).count("KAVIMO_SECONDS=\"30\""), seconds.at(2) ? 1 : 0);
        QCOMPARE(s.prompter.informations.constLast(),
                 QStringLiteral("The Web Page List \"News\" with 4 pages was exported to %1.").arg(path));
        const int list = s.transfer->importFile(path);
        QCOMPARE(list, 3);
        QVERIFY(s.choices.isEmpty()); // one folder: nothing to choose
        // "News" is taken by list 0, so the imported copy is named "News (2)".
        QCOMPARE(s.store->lists().at(list).name, QStringLiteral("News (2)"));
        QCOMPARE(s.store->lists().at(list).description, description);
        QCOMPARE(s.store->lists().at(list).pages, s.store->lists().at(0).pages);
        // The import wrote the times with the lists.
        ListStore again(s.dir.path());
        again.LoadWebPageLists();
        QList<int> imported;
        for (int page = 0; page < 4; ++page)
            imported << again.pageSeconds(list, page);
        QCOMPARE(imported, seconds);
    }

    void exportTheCurrentListOrTheTileChosen()
    {
        Setup s;
        s.prompter.fileName = s.dir.filePath(QStringLiteral("out"));
        s.frame.action(QStringLiteral("ExportList1"))->trigger();
        // With no current list, export only informs and never asks for a path.
        QCOMPARE(s.prompter.informations, QStringList{QStringLiteral("Click a list on the Lists page first, then export it.")});
        QVERIFY(s.prompter.suggestedPaths.isEmpty());

        s.store->setCurrentList(QStringLiteral("News"));
        s.frame.action(QStringLiteral("ExportList1"))->trigger();
        // The suggested file is named after the list with .html; the answer "out" has no extension
        // and is read back as out.html.
        QVERIFY(s.prompter.suggestedPaths.constLast().endsWith(QStringLiteral("/News.html")));
        BookmarkFile::Contents read = BookmarkFile::read(s.dir.filePath(QStringLiteral("out.html")));
        QCOMPARE(read.root.children.size(), 1);
        const Bookmark &folder = read.root.children.first();
        QCOMPARE(folder.title, QStringLiteral("News"));
        QCOMPARE(folder.description, QStringLiteral("Daily papers"));
        QCOMPARE(folder.children.size(), 3);
        // A page with no title of its own is exported with its address as its title.
        QCOMPARE(folder.children.at(2).title, QStringLiteral("http://third.example/"));
        QCOMPARE(folder.children.at(2).address, QStringLiteral("http://third.example/"));

        // The popup menu exports the chosen tile's list, Dash-Board. The answer ends in .txt, so
        // an address list is written: a "# name - description" header, then one address per CRLF
        // line.
        s.page->TileList2->setCurrentIndex(s.page->model()->index(2, 0));
        s.prompter.fileName = s.dir.filePath(QStringLiteral("gauges.txt"));
        s.page->PopupMenu1->findChild<QAction *>(QStringLiteral("ExportList2"))->trigger();
        QVERIFY(s.prompter.suggestedPaths.constLast().endsWith(QStringLiteral("/Dash-Board.html")));
        QCOMPARE(readBytes(s.dir.filePath(QStringLiteral("gauges.txt"))),
                 QByteArray("# Dash-Board - Gauges\r\nhttp://gauges.example/\r\n"));
    }

    void aFileDroppedOnThePageBecomesAList()
    {
        Setup s;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(BookmarkFixtures::path(QStringLiteral("crlf-addresses.txt")))});
        QWidget *viewport = s.page->TileList2->viewport();
        // The drag must be accepted on enter, or the view would not deliver the drop.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        // QTRY_COMPARE polls the event loop, so the import may finish after the drop returns; the
        // file's CRLF line ends do not reach the addresses.
        QTRY_COMPARE(s.saved().constLast(), QStringLiteral("crlf-addresses - : https://crlf.example/a https://crlf.example/b"));
        // The page's model shows the new list as its last tile, with an empty description.
        QCOMPARE(rowsOf(*s.page->model()).constLast(), QStringLiteral("crlf-addresses - "));
    }

    void theDialogOffersFoldersWithPages()
    {
        const BookmarkFile::Contents contents = BookmarkFile::read(BookmarkFixtures::path(QStringLiteral("nested.html")));
        Settings settings;
        BookmarkFolderDialog dialog(contents.root, QStringLiteral("nested.html"), settings);
        QStringList shown;
        // Each shown row reads as title, the count column, and "+" when the row can be selected.
        for (QTreeWidgetItemIterator it(dialog.TreeView1); *it; ++it)
            shown << QStringLiteral("%1 %2 %3").arg((*it)->text(0), (*it)->text(1),
                                                    ((*it)->flags() & Qt::ItemIsSelectable) ? QStringLiteral("+") : QStringLiteral("-"));
        QCOMPARE(shown, (QStringList{QStringLiteral("nested.html 6 +"), QStringLiteral("Bookmarks Toolbar 3 +"),
                                     QStringLiteral("Dashboards 2 +"), QStringLiteral("Ελληνικά 3 +")}));
        // The first folder with pages is chosen to begin with.
        QCOMPARE(dialog.chosen(), &contents.root);
        QVERIFY(dialog.choose(QStringLiteral("Ελληνικά")));
        QCOMPARE(dialog.chosen()->title, QStringLiteral("Ελληνικά"));
        QCOMPARE(BookmarkFolderDialog::folders(contents.root).size(), 4);

        // empty.html has no folder with pages: the choice fails, nothing is chosen and OK stays
        // disabled.
        const BookmarkFile::Contents empty = BookmarkFile::read(BookmarkFixtures::path(QStringLiteral("empty.html")));
        BookmarkFolderDialog none(empty.root, QStringLiteral("empty.html"), settings);
        QVERIFY(!none.choose(QStringLiteral("Empty folder")));
        QVERIFY(!none.chosen());
        QVERIFY(!none.findChild<QPushButton *>(QStringLiteral("OKBtn"))->isEnabled());
    }
};

// Defines main for this test class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
KAVIMO_TEST_MAIN(TestListTransfer)
#include "tst_ListTransfer.moc"
