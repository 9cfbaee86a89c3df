// The Web Pages tiles over the workspace: a tile brings its own window forward, tiles
// move together with the address box list and the tabs, and a tile goes only with its
// window.

#include "ComponentFixture.h"
#include "TestMain.h"
#include "browser/AddressBox.h"
#include "browser/OpenPagesModel.h"
#include "panel/WebPagesPage.h"
#include "ui/PageDrag.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QListView>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

class TestWebPagesPage : public QObject
{
    Q_OBJECT

    struct Setup : ComponentFixture
    {
        // The workspace, frame and settings come from ComponentFixture. The page and address box
        // are built over that same workspace, so all three lists follow its windows.
        WebPagesPage page{workspace};
        AddressBox addressBox{frame, workspace, settings};
        // Both the open pages model and the tiles model are watched. A move or removal that breaks
        // the model contract fails the test.
        QAbstractItemModelTester pagesTester{workspace.pages(), QAbstractItemModelTester::FailureReportingMode::QtTest};
        QAbstractItemModelTester tilesTester{workspace.tiles(), QAbstractItemModelTester::FailureReportingMode::QtTest};

        Setup() { page.show(); }

        QModelIndex tile(int row) const { return workspace.tiles()->index(row, 0); }
        // Finds a popup command by its object name, so a test does not depend on the command's
        // caption.
        QAction *popup(const char *name) const { return page.PopupMenu1->findChild<QAction *>(QLatin1String(name)); }

        // The texts of the tiles, the address box entries and the tab captions are compared
        // against one expected order.
        QStringList tiles() const
        {
            QStringList texts;
            for (int row = 0; row < workspace.tiles()->rowCount(); ++row)
                texts << tile(row).data().toString();
            return texts;
        }
        QStringList addressBoxEntries() const
        {
            QStringList texts;
            for (int i = 0; i < addressBox.count(); ++i)
                texts << addressBox.itemText(i);
            return texts;
        }
        QStringList tabs() const
        {
            QStringList texts;
            for (int i = 0; i < workspace.AdvOfficeMDITabSet1->count(); ++i)
                texts << workspace.AdvOfficeMDITabSet1->tabText(i);
            return texts;
        }
    };

private slots:
    // Two pages share one title. Only a tile that keeps its own window can bring the second window
    // forward instead of the first.
    void aTileBringsItsOwnWindowForward()
    {
        Setup s;
        // Two windows with pages of one title: each tile has its own window.
        TChildWin1 *first = s.open(QStringLiteral("Same"), QStringLiteral("http://one.example/"));
        TChildWin1 *second = s.open(QStringLiteral("Same"), QStringLiteral("http://two.example/"));
        s.open(QStringLiteral("Other"), QStringLiteral("http://other.example/"));

        QTest::mouseClick(s.page.TileList1->viewport(), Qt::LeftButton, {}, s.page.TileList1->visualRect(s.tile(1)).center());
        QCOMPARE(s.workspace.activeBrowserWindow(), second);
        QCOMPARE(s.page.TileList1->currentIndex().row(), 1);

        s.page.TileList1Click(s.tile(0));
        QCOMPARE(s.workspace.activeBrowserWindow(), first);
        // Bringing the first window forward also moves the address box entry and the current tab
        // to row 0.
        QCOMPARE(s.addressBox.currentIndex(), 0);
        QCOMPARE(s.workspace.AdvOfficeMDITabSet1->currentIndex(), 0);
    }

    void aTileWhoseWindowClosedIsGoneAndClicksDoNothing()
    {
        Setup s;
        TChildWin1 *a = s.open(QStringLiteral("A"), QStringLiteral("http://a.example/"));
        TChildWin1 *b = s.open(QStringLiteral("B"), QStringLiteral("http://b.example/"));
        // A persistent index follows the model. After the tile is removed it becomes invalid,
        // which is the case the click handler must ignore.
        const QPersistentModelIndex stale = s.tile(1);
        qobject_cast<QMdiSubWindow *>(b->parentWidget())->close();
        QCOMPARE(s.tiles(), QStringList{QStringLiteral("A")});
        s.page.TileList1Click(stale);
        // Row 5 is past the one remaining tile, so the index is invalid and the click changes
        // nothing.
        s.page.TileList1Click(s.workspace.tiles()->index(5, 0));
        QCOMPARE(s.workspace.activeBrowserWindow(), a);
    }

    // "before" is the row the tile lands in front of, counted before the move. Moving row 0 before
    // 3 among three tiles puts A last. Moving row 1 before 3 puts B last, giving A C B.
    void movingATileMovesItsEntryAndTabWithIt_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("before");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first to the end") << 0 << 3 << QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")};
        QTest::newRow("last to the front") << 2 << 0 << QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("middle down one") << 1 << 3 << QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")};
    }

    void movingATileMovesItsEntryAndTabWithIt()
    {
        QFETCH(int, from);
        QFETCH(int, before);
        QFETCH(QStringList, order);
        Setup s;
        QList<TChildWin1 *> windows;
        for (const char *title : {"A", "B", "C"})
            windows << s.open(QLatin1String(title), QStringLiteral("http://%1.example/").arg(QLatin1String(title)));
        // A window still loading its first page has a tab and no tile; it stays last.
        TChildWin1 *loading = s.open(QString(), QStringLiteral("http://loading.example/"));

        QVERIFY(s.workspace.tiles()->moveRow({}, from, {}, before));
        QCOMPARE(s.tiles(), order);
        QCOMPARE(s.addressBoxEntries(), order);
        QCOMPARE(s.tabs(), order + QStringList{QStringLiteral("http://loading.example/")});
        for (int row = 0; row < order.size(); ++row) {
            // windowOfTile and TileIndex must stay inverse to each other after the move.
            TChildWin1 *window = s.workspace.tiles()->windowOfTile(row);
            QCOMPARE(window->pageCaption(), order.at(row));
            QCOMPARE(s.workspace.tiles()->TileIndex(window), row);
        }
        // In the pages model the loading window stays at row 3, after the three titled windows.
        QCOMPARE(s.workspace.pages()->rowOf(loading), 3);

        // The tabs still bring forward the window they name.
        QTabBar *tabs = s.workspace.AdvOfficeMDITabSet1;
        // Clicking the first tab after the reorder must activate the window that tab now names,
        // not the one that was first before.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(s.workspace.activeBrowserWindow()->pageCaption(), order.at(0));
    }

    void aMoveOntoItselfIsRefused()
    {
        Setup s;
        s.open(QStringLiteral("A"), QStringLiteral("http://a.example/"));
        s.open(QStringLiteral("B"), QStringLiteral("http://b.example/"));
        // Moving row 0 before itself or before row 1 leaves it where it is. Row 3 is past the end
        // of two tiles. All three are refused, and the order is unchanged.
        QVERIFY(!s.workspace.tiles()->moveRow({}, 0, {}, 0));
        QVERIFY(!s.workspace.tiles()->moveRow({}, 0, {}, 1));
        QVERIFY(!s.workspace.tiles()->moveRow({}, 0, {}, 3));
        QCOMPARE(s.tiles(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }

    void deletingATileClosesItsWindow()
    {
        Setup s;
        s.open(QStringLiteral("A"), QStringLiteral("http://a.example/"));
        QPointer<TChildWin1> b = s.open(QStringLiteral("B"), QStringLiteral("http://b.example/"));
        s.page.TileList1->setCurrentIndex(s.tile(1));
        // The Delete key reaches the tile list only when its window is active and the list has
        // focus.
        s.page.activateWindow();
        s.page.TileList1->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&s.page));
        QTest::keyClick(s.page.TileList1, Qt::Key_Delete);
        // The tile and the tab disappear at once. The window object itself goes later, so a
        // QPointer and QTRY_VERIFY wait for it.
        QCOMPARE(s.tiles(), QStringList{QStringLiteral("A")});
        QCOMPARE(s.tabs(), QStringList{QStringLiteral("A")});
        QTRY_VERIFY(b.isNull());
        QCOMPARE(s.workspace.browserWindows().size(), 1);
    }

    // A right click selects a tile and opens the tile menu the Lists page has too.
    void rightClickOpensTheTileMenu()
    {
        Setup s;
        s.open(QStringLiteral("A"), QStringLiteral("http://a.example/"));
        TChildWin1 *b = s.open(QStringLiteral("B"), QStringLiteral("http://b.example/"));
        s.page.TileList1Click(s.tile(0));
        QStringList items;
        for (QAction *action : s.page.PopupMenu1->actions())
            items << action->text();
        QCOMPARE(items, (QStringList{"Back", "Start Drag to Select URL Tile.", "Delete Web Page from List"}));
        QVERIFY(!s.popup("DeleteWebPage1")->isEnabled()); // no list to delete from here

        const QPoint at = s.page.TileList1->visualRect(s.tile(1)).center();
        // The press and release move the current tile to row 1. QTest mouse calls send no context
        // menu event, so one is sent to the viewport directly.
        QTest::mousePress(s.page.TileList1->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(s.page.TileList1->viewport(), Qt::RightButton, {}, at);
        QCOMPARE(s.page.TileList1->currentIndex().row(), 1);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, s.page.TileList1->viewport()->mapToGlobal(at));
        QApplication::sendEvent(s.page.TileList1->viewport(), &menu);
        QTRY_VERIFY(s.page.PopupMenu1->isVisible());
        s.page.PopupMenu1->hide();

        // Start Drag drags the selected tile, its window with it.
        s.popup("StartDrag1")->trigger();
        // The Start Drag command leaves its QDrag as a child of the tile list, and the test reads
        // the dragged data from it.
        auto *drag = s.page.TileList1->findChild<QDrag *>();
        QVERIFY(drag);
        const std::optional<PageDrag> page = PageDrag::read(drag->mimeData());
        QVERIFY(page);
        QCOMPARE(page->texts, QStringList{QStringLiteral("B")});
        QCOMPARE(page->window, PageDrag::windowKey(b));
    }

    void backIsTheListsPages()
    {
        Setup s;
        QSignalSpy back(&s.page, &WebPagesPage::backRequested);
        s.popup("Back1")->trigger();
        QCOMPARE(back.size(), 1);
    }

    void aDraggedTileCarriesItsWindow()
    {
        Setup s;
        s.open(QStringLiteral("A"), QStringLiteral("http://a.example/"));
        TChildWin1 *b = s.open(QStringLiteral("B"), QStringLiteral("http://b.example/"));
        // The model's mime data for a tile, built without any mouse drag.
        std::unique_ptr<QMimeData> data(s.page.TileList1->model()->mimeData({s.tile(1)}));
        const std::optional<PageDrag> drag = PageDrag::read(data.get());
        QVERIFY(drag);
        QCOMPARE(drag->source, PageDrag::Source::WebPageTile);
        QCOMPARE(drag->texts, QStringList{QStringLiteral("B")});
        QCOMPARE(drag->window, PageDrag::windowKey(b));
        // The plain text carries the page's address, for drop targets that only read text.
        QCOMPARE(data->text(), QStringLiteral("http://b.example/"));
        // Only tiles of this program move in the list.
        QVERIFY(s.workspace.tiles()->canDropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
        QMimeData text;
        text.setText(QStringLiteral("http://c.example/"));
        QVERIFY(!s.workspace.tiles()->canDropMimeData(&text, Qt::MoveAction, 0, 0, {}));
    }
};

KAVIMO_TEST_MAIN(TestWebPagesPage)
#include "tst_WebPagesPage.moc"
