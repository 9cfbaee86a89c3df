// The Lists page: over a recording frame and real list files, then placed in the frame.

#include "FakeBrowserControl.h"
#include "FakeFrame.h"
#include "FrameFixture.h"
#include "ListFiles.h"
#include "ScriptedPrompter.h"
#include "TestMain.h"
#include "settings/store/Settings.h"
#include "browser/TChildWin1.h"
#include "lists/ListTilesModel.h"
#include "lists/ListsPage.h"
#include "lists/store/ListStore.h"
#include "panel/WebPagesPage.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>
#include <QToolButton>

#include <memory>

using namespace ListFiles;

// Each slot builds its own Setup or FrameFixture, so no test sees the files, lists or windows of
// another.
class TestListsPage : public QObject
{
    Q_OBJECT

    // The page in a side pager of two pages, over the three lists of ListFiles.
    struct Setup
    {
        // Temporary folder for the list files; it is a member made before the constructor body, so
        // write() has a folder to fill.
        QTemporaryDir dir;
        FakeFrame frame;
        Settings settings;
        ScriptedPrompter prompter;
        // Held by pointer so it can be built in the constructor body, only after write() has put
        // the list files in dir.
        std::unique_ptr<ListStore> store;
        QToolBox pager; // owns the pages, and goes before the store
        // Owned by pager once addItem runs, so Setup never deletes it.
        ListsPage *page = nullptr;

        // Defaults are the three lists of ListFiles; two empty byte arrays give a store with no
        // lists at all, as addWithNoListsOnlyShowsThePage uses.
        explicit Setup(const QByteArray &lists = Lists, const QByteArray &details = Details)
        {
            write(dir.path(), lists, details);
            store = std::make_unique<ListStore>(dir.path());
            // The lists are loaded before the page is built, so its model holds the three list
            // tiles from the start.
            store->LoadWebPageLists();
            page = new ListsPage(frame, settings, *store, prompter);
            // A blank first page keeps Lists from being the current page, so the tests of the add
            // command can see it brought forward.
            pager.addItem(new QWidget, QStringLiteral("Web Pages"));
            pager.addItem(page, QStringLiteral("Lists"));
            // Shown so that focus and key clicks such as Delete reach the tile view.
            pager.show();
        }

        QListView *tiles() const { return page->TileList2; }
        QModelIndex tile(int row) const { return page->model()->index(row, 0); }
        QStringList shown() const { return rowsOf(*page->model()); }
        // Finds a popup action by object name, such as "Back1" or "DeleteWebPage1", not by its
        // text.
        QAction *popup(const char *name) const
        {
            return page->PopupMenu1->findChild<QAction *>(QLatin1String(name));
        }
    };

private slots:
    void showsTheListsAndTheirModelIsSound()
    {
        Setup s;
        // The tester runs its consistency checks on the model and reports any failure through
        // QtTest.
        QAbstractItemModelTester tester(s.page->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // News, Sport, Dash-Board is not alphabetical, so the tiles keep the order in which the
        // lists are read.
        QCOMPARE(s.shown(), (QStringList{"News - Daily papers", "Sport - Scores", "Dash-Board - Gauges"}));
        QCOMPARE(s.tiles()->toolTip(), QStringLiteral("Double Click to show Web Sites for List. Right "
                                                      "Click for Menu to go back or Start Drag of WebSite."));
        QStringList popup;
        for (QAction *action : s.page->PopupMenu1->actions())
            popup << action->text();
        // The texts are compared in the menu's own order.
        QCOMPARE(popup, (QStringList{"Back", "Start Drag to Select URL Tile.", "Delete Web Page from List"}));
    }

    void clickOnAListMakesItTheCurrentList_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("currentList");
        // Row 1 is the Sport tile, so the current list becomes "Sport".
        QTest::newRow("plain name") << 1 << QStringLiteral("Sport");
        // Known by the text before its hyphen less one character, as the lookups take it.
        QTest::newRow("name with a hyphen") << 2 << QStringLiteral("Das");
    }

    void clickOnAListMakesItTheCurrentList()
    {
        QFETCH(int, row);
        QFETCH(QString, currentList);
        Setup s;
        // News is made current first, so each row's click must change it.
        s.store->setCurrentList(QStringLiteral("News"));
        s.page->TileList2Click(s.tile(row));
        QCOMPARE(s.store->currentList(), currentList);
        QCOMPARE(s.page->OpenListIndex, row);
        // The lookup takes the upper-case form, so "DAS" finds the Dash-Board tile at row 2.
        QCOMPARE(s.store->FindListTile(currentList.toUpper()), row);
        // The label shows the whole tile text, not the shortened list name.
        QCOMPARE(s.page->ListsLabel->text(), s.tile(row).data().toString());

        // A click on a page changes neither.
        s.page->TileList2DblClick(s.tile(0));
        // After the double click the view holds News's pages, so tile(1) is a page; the current
        // list keeps the clicked one and OpenListIndex keeps the 0 the double click set.
        s.page->TileList2Click(s.tile(1));
        QCOMPARE(s.store->currentList(), currentList);
        QCOMPARE(s.page->OpenListIndex, 0);
    }

    void doubleClickShowsAListsPagesAndBackReturns()
    {
        Setup s;
        // A list without pages stays closed.
        s.page->TileList2DblClick(s.tile(1));
        // Sport has no pages, so the three list tiles stay shown, yet OpenListIndex still records
        // row 1.
        QCOMPARE(s.shown().size(), 3);
        QCOMPARE(s.page->OpenListIndex, 1);

        s.page->TileList2DblClick(s.tile(0));
        QCOMPARE(s.page->OpenListIndex, 0);
        // News's three pages, in file order, replace the list tiles.
        QCOMPARE(s.shown(), (QStringList{"http://news.example/", "http://paper.example/", "http://third.example/"}));
        // TagRole is how page tiles are told apart from list tiles.
        QCOMPARE(s.tile(0).data(ListTilesModel::TagRole).toInt(), ListTilesModel::PageTileTag);

        // Back returns the view to the three list tiles.
        s.popup("Back1")->trigger();
        QCOMPARE(s.shown().size(), 3);
        QCOMPARE(s.tile(0).data(ListTilesModel::TagRole).toInt(), ListTilesModel::ListTileTag);
    }

    void doubleClickOnAPageOpensItAndMakesItHome()
    {
        Setup s;
        // Dash-Board, row 2, holds one page, which becomes tile 0 once the list is open.
        s.page->TileList2DblClick(s.tile(2));
        s.page->TileList2DblClick(s.tile(0));
        QCOMPARE(s.frame.opened, QStringList{QStringLiteral("http://gauges.example/")});
        QCOMPARE(s.frame.homePage, QStringLiteral("http://gauges.example/"));
    }

    void deleteAPage_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("yes");
        // Four rows: the popup command or the Delete key, each answered yes and no.
        QTest::newRow("command, yes") << false << true;
        QTest::newRow("command, no") << false << false;
        QTest::newRow("Delete key, yes") << true << true;
        QTest::newRow("Delete key, no") << true << false;
    }

    void deleteAPage()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, yes);
        Setup s;
        // Counts the store's change signals; only a yes may emit one.
        QSignalSpy changed(s.store.get(), &ListStore::changed);
        s.page->TileList2DblClick(s.tile(0));
        s.tiles()->setCurrentIndex(s.tile(1));
        // The scripted prompter gives this answer to the next question.
        s.prompter.answer = yes;
        if (byKey) {
            // Focus is given so the key click goes to the view's own key handling.
            s.tiles()->setFocus();
            QTest::keyClick(s.tiles(), Qt::Key_Delete);
        } else {
            s.popup("DeleteWebPage1")->trigger();
        }
        // Exactly one question is asked, and it names the selected address.
        QCOMPARE(s.prompter.questions,
                 QStringList{QStringLiteral("Do You want to Delete the Web Page from List - http://paper.example/ ?")});
        const QStringList kept = yes ? QStringList{"http://news.example/", "http://third.example/"}
                                     : QStringList{"http://news.example/", "http://paper.example/", "http://third.example/"};
        QCOMPARE(s.shown(), kept);
        // The store's first list must match what the view shows after the answer.
        QCOMPARE(s.store->lists().at(0).pages, kept);
        QCOMPARE(changed.size(), yes ? 1 : 0);
    }

    void deleteLeavesListsAlone()
    {
        Setup s;
        s.tiles()->setCurrentIndex(s.tile(0));
        // With list tiles shown, neither the command nor the key asks anything or removes a list.
        s.popup("DeleteWebPage1")->trigger();
        QTest::keyClick(s.tiles(), Qt::Key_Delete);
        QVERIFY(s.prompter.questions.isEmpty());
        QCOMPARE(s.store->lists().size(), 3);
    }

    void addToCurrentList_data()
    {
        QTest::addColumn<QString>("currentList");
        QTest::addColumn<QString>("currentURL");
        QTest::addColumn<QStringList>("pages");
        const QStringList news{"http://news.example/", "http://paper.example/", "http://third.example/"};
        // Four cases: a new page is appended, an address already held in another letter case is
        // not added again, an unknown list changes nothing, and an empty address adds nothing.
        QTest::newRow("a new page") << "News" << "http://new.example/a"
                                    << (news + QStringList{"http://new.example/a"});
        // "news" still finds the News list, so list names are matched without regard to case.
        QTest::newRow("held in another letter case") << "news" << "HTTP://Paper.Example/" << news;
        QTest::newRow("no such list") << "Gone" << "http://new.example/a" << news;
        QTest::newRow("no page yet") << "News" << "" << news;
    }

    void addToCurrentList()
    {
        QFETCH(QString, currentList);
        QFETCH(QString, currentURL);
        QFETCH(QStringList, pages);
        Setup s;
        s.store->setCurrentList(currentList);
        s.frame.shown.address = currentURL;
        // The add command is the frame's action, found by its object name.
        QAction *add = s.frame.action(QStringLiteral("TAddListBtn"));
        QVERIFY(add->isEnabled());
        add->trigger();
        // The Lists page comes forward in any case.
        QCOMPARE(s.pager.currentWidget(), s.page);
        QCOMPARE(s.store->lists().at(0).pages, pages);
        // A second trigger leaves the pages as they were, since the page is then already held or
        // still cannot be added.
        add->trigger();
        QCOMPARE(s.store->lists().at(0).pages, pages);
    }

    void addWithNoListsOnlyShowsThePage()
    {
        // Empty byte arrays give a store with no lists to add to.
        Setup s{QByteArray(), QByteArray()};
        s.store->setCurrentList(QStringLiteral("News"));
        s.frame.shown.address = QStringLiteral("http://new.example/");
        s.frame.action(QStringLiteral("TAddListBtn"))->trigger();
        QCOMPARE(s.pager.currentWidget(), s.page);
        QVERIFY(s.store->lists().isEmpty());
    }

    void smallButtonsOpenTheListDialogsWhileTheyCan()
    {
        Setup s;
        QAction *run = s.frame.action(QStringLiteral("RunList1"));
        QSignalSpy triggered(run, &QAction::triggered);
        QVERIFY(!s.page->TListRunBtn->isEnabled()); // nobody opens the dialog yet
        // Enabling the frame's action enables the small button as well, so the button follows its
        // action.
        run->setEnabled(true);
        QVERIFY(s.page->TListRunBtn->isEnabled());
        // One click triggers the frame's action exactly once.
        s.page->TListRunBtn->click();
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(s.page->TListRunBtn->toolTip(), QStringLiteral("Run Web Page List"));
        QCOMPARE(s.page->TListMainBtn->toolTip(), QStringLiteral("Create and Maintain Web Page Lists"));
        QCOMPARE(s.page->TListAddBtn->toolTip(), QStringLiteral("Add Web Pages to Web Page List"));
    }

    void aDraggedTileCarriesItsAddress()
    {
        Setup s;
        // The caller owns the QMimeData that mimeData returns, hence the unique_ptr.
        std::unique_ptr<QMimeData> list(s.page->model()->mimeData({s.tile(2)}));
        QCOMPARE(list->text(), QStringLiteral("Dash-Board - Gauges"));
        // A list tile carries only its text, with no URL.
        QVERIFY(!list->hasUrls());
        s.page->TileList2DblClick(s.tile(2));
        std::unique_ptr<QMimeData> page(s.page->model()->mimeData({s.tile(0)}));
        QCOMPARE(page->text(), QStringLiteral("http://gauges.example/"));
        // A page tile carries its address both as text and as a URL.
        QCOMPARE(page->urls(), QList<QUrl>{QUrl(QStringLiteral("http://gauges.example/"))});
    }

    // In the frame: start-up fills the page and sets the current list; the toolbar adds
    // the active window's page; the pages are written at exit.
    void inTheFrame()
    {
        // The fake engine lets the test build browser windows without a real web engine.
        FrameFixture f(FrameFixture::Engine::Fake);
        f.writeOptions({});
        QVERIFY(write(f.folder(), Lists, Details));
        TKavimo1 &frame = f.start();
        auto *page = frame.findChild<ListsPage *>();
        QVERIFY(page);
        QCOMPARE(page->TileList2->objectName(), QStringLiteral("TileList2"));
        QCOMPARE(page->TileList2->model()->rowCount(), 3);
        // After start-up the first list, News, is current.
        QCOMPARE(f.program().context().lists.currentList(), QStringLiteral("News"));
        // Loading at start-up does not count as a change.
        QVERIFY(!f.program().context().lists.isModified());
        for (const char *command : {"TAddListBtn", "CreateList1", "RunList1", "AutoCollect1"})
            QVERIFY2(frame.action(QLatin1String(command))->isEnabled(), command);

        frame.OpenWebPage(QStringLiteral("http://surfed.example/"));
        // The fake control reports a page with title "Surfed" and that address, so the add command
        // has an address to take from the active window.
        qobject_cast<FakeBrowserControl *>(frame.browserWindows().constLast()->control())
            ->load(QStringLiteral("Surfed"), QStringLiteral("http://surfed.example/"));
        frame.action(QStringLiteral("TAddListBtn"))->trigger();
        QVERIFY(f.program().context().lists.isModified());
        QCOMPARE(frame.AdvOfficePager1->currentWidget(), page);

        frame.close();
        // The file keeps the News lines, gets the new News page after them and before the
        // Dash-Board line, and has no Sport line since Sport has no pages.
        QCOMPARE(readBytes(f.folder() + QStringLiteral("/WebPageListDtl.Ini")),
                 Details.left(Details.indexOf("Dash")) + "News|@|http://surfed.example/\r\n"
                     + "Dash-Board|@|http://gauges.example/\r\n");
    }

    // Pages are put in another order by dragging them within the open list; the order is
    // a change, written when the program closes. The Web Pages page's "Back" returns this
    // page to the lists.
    void movedPagesAreWrittenAtExit()
    {
        FrameFixture f(FrameFixture::Engine::Fake);
        f.writeOptions({});
        QVERIFY(write(f.folder(), Lists, Details));
        TKavimo1 &frame = f.start();
        auto *page = frame.findChild<ListsPage *>();
        // InternalMove with MoveAction makes a drag reorder tiles within the view instead of
        // copying them.
        QCOMPARE(page->TileList2->dragDropMode(), QAbstractItemView::InternalMove);
        QCOMPARE(page->TileList2->defaultDropAction(), Qt::MoveAction);
        page->TileList2DblClick(page->model()->index(0, 0));
        // Moving row 2 to before row 0 makes the third page first: third, news, paper.
        QVERIFY(page->model()->moveRow({}, 2, {}, 0));
        QCOMPARE(rowsOf(*page->model()),
                 (QStringList{"http://third.example/", "http://news.example/", "http://paper.example/"}));
        QVERIFY(f.program().context().lists.isModified());

        // The Back action on the Web Pages page's popup returns this page to the lists.
        frame.webPagesPage()->PopupMenu1->findChild<QAction *>(QStringLiteral("Back1"))->trigger();
        // -1 means no list is open, so the list tiles are shown again.
        QCOMPARE(page->model()->openedList(), -1);
        frame.close();
        // The new order reaches the file only when the frame closes.
        QCOMPARE(readBytes(f.folder() + QStringLiteral("/WebPageListDtl.Ini")),
                 QByteArray("News|@|http://third.example/\r\nNews|@|http://news.example/\r\n"
                            "News|@|http://paper.example/\r\nDash-Board|@|http://gauges.example/\r\n"));
    }
};

KAVIMO_TEST_MAIN(TestListsPage)
#include "tst_ListsPage.moc"
