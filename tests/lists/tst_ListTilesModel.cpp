/*
 * Tests ListTilesModel, a list model over a ListStore. When no list is open it shows one tile per
 * web page list: the text is "name - description", and the icon is the list's own or the green
 * fallback. After openList it shows one tile per page of that list, each with the yellow page
 * icon, and Back returns to the lists. Each test gets a fresh temporary directory holding two list
 * files, a store over it, the model and a QAbstractItemModelTester. The store is loaded only after
 * the model and tester exist, so both must follow the store's signals. The tests then edit the
 * store directly and check that the rows, roles and signals of the model follow.
 */
#include "FileBytes.h"
#include "TestMain.h"

#include "lists/store/ListStore.h"
#include "lists/ListTilesModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using StoreEdit = std::function<void(ListStore &)>;
// QFETCH needs a registered metatype for each column type, so this lets a data row carry a store
// edit as a value.
Q_DECLARE_METATYPE(StoreEdit)

namespace {

// Solid 16x16 fills serve as the fallback list and page icons, so a tile's icon can be told apart
// by the colour of one pixel.
QPixmap filled(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

// The texts of the model's rows, in order.
QStringList rowsOf(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.index(row, 0).data().toString();
    return rows;
}

// The colour of the top-left pixel of a row's picture.
QRgb pictureColor(const QModelIndex &index)
{
    // Every icon in these tests is a solid fill, so the pixel at (0, 0) of the 16-pixel rendering
    // is enough to tell which icon a tile shows.
    return index.data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage().pixel(0, 0);
}

// Red comes from the red.bmp written in init, green is the fallback for a list without an icon,
// and yellow is the page icon.
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Yellow = qRgb(255, 255, 0);

// The display texts of the three lists in the order of the list file; the third name keeps its own
// hyphen before the " - " joiner.
const QStringList ListRows{"News - Daily", "Sport - Scores", "Dash-Board - Gauges"};

} // namespace

class ListTilesModelTest : public QObject
{
    Q_OBJECT

private:
    // Valid only after init has made m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ListStore> m_store;
    std::unique_ptr<ListTilesModel> m_model;
    // Holds a pointer to the model and checks its consistency on every change; QtTest reporting
    // makes a broken invariant fail the running test.
    std::unique_ptr<QAbstractItemModelTester> m_tester;

private slots:
    // News has a red icon and two pages, Sport no pages, Dash-Board one page; the
    // model shows lists without an icon green and pages yellow.
    void init()
    {
        // A new directory for each test function, so one test's store edits never reach the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Written as a real image file because the list file stores a path to it, and the picture
        // must load to show as red.
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(path(QStringLiteral("red.bmp")), "BMP"));
        // One list per CRLF line, with fields split by "|@|": name, description, icon path and an
        // empty last field. Only News has an icon.
        QVERIFY(writeBytes(path(QStringLiteral("WebPageList.Ini")),
                           "News|@|Daily|@|" + path(QStringLiteral("red.bmp")).toUtf8()
                               + "|@|\r\nSport|@|Scores|@||@|\r\nDash-Board|@|Gauges|@||@|\r\n"));
        // One page per line as "name|@|address", kept in file order: News gets two pages,
        // Dash-Board one and Sport none.
        QVERIFY(writeBytes(path(QStringLiteral("WebPageListDtl.Ini")),
                           "News|@|http://a/\r\nNews|@|http://b/\r\nDash-Board|@|http://g/\r\n"));

        // Nothing is read here; the lists arrive through LoadWebPageLists at the end of init.
        m_store = std::make_unique<ListStore>(m_dir->path());
        // The model is built before the load, so its first rows must come from the store's load
        // signal.
        m_model = std::make_unique<ListTilesModel>(*m_store, QIcon(filled(Qt::green)),
                                                   QIcon(filled(Qt::yellow)));
        // Attached before the load so the tester also checks the signals the load emits.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(m_store->LoadWebPageLists());
    }

    void cleanup()
    {
        // Torn down in reverse order of dependence: the tester watches the model, and the model
        // watches the store. The old temporary directory goes when the next init replaces m_dir.
        m_tester.reset();
        m_model.reset();
        m_store.reset();
    }

    void listTiles()
    {
        ListTilesModel &model = *m_model;
        QCOMPARE(&model.store(), m_store.get());
        // -1 means no list is open and the list tiles are shown.
        QCOMPARE(model.openedList(), -1);
        QCOMPARE(rowsOf(model), ListRows);

        const QStringList names{"News", "Sport", "Das"};
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex tile = model.index(row);
            // Every list tile carries the list tag, its own row as ListRole, -1 as PageRole and an
            // empty address; it can be dragged, but it takes no drop.
            QCOMPARE(tile.data(ListTilesModel::TagRole).toInt(), ListTilesModel::ListTileTag);
            QCOMPARE(tile.data(ListTilesModel::ListRole).toInt(), row);
            QCOMPARE(tile.data(ListTilesModel::PageRole).toInt(), -1);
            QCOMPARE(tile.data(ListTilesModel::ListNameRole).toString(), names.at(row));
            QCOMPARE(tile.data(ListTilesModel::AddressRole).toString(), QString());
            QCOMPARE(model.listOf(tile), row);
            QCOMPARE(model.pageOf(tile), -1);
            QCOMPARE(model.flags(tile), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        // News shows its own red picture, while Sport has an empty icon path and falls back to
        // green.
        QCOMPARE(pictureColor(model.index(0)), Red);
        QCOMPARE(pictureColor(model.index(1)), Green);
        QCOMPARE(model.listOf(QModelIndex()), -1);

        // A new icon and a new title show at once.
        QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(m_store->setListIcon(1, path(QStringLiteral("red.bmp"))));
        QVERIFY(m_store->setListDescription(1, QStringLiteral("Results")));
        QCOMPARE(dataChanged.count(), 2);
        QCOMPARE(pictureColor(model.index(1)), Red);
        QCOMPARE(model.index(1).data().toString(), QStringLiteral("Sport - Results"));
    }

    void openAndBack()
    {
        ListTilesModel &model = *m_model;
        // Opening a list and going back each reset the model; the count checks that refused opens
        // emit nothing.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        // A double click on a list without pages changes nothing.
        QVERIFY(!model.openList(1));
        QVERIFY(!model.openList(3));
        QVERIFY(!model.openList(-1));
        QCOMPARE(model.openedList(), -1);
        QCOMPARE(rowsOf(model), ListRows);
        QCOMPARE(reset.count(), 0);

        QVERIFY(model.openList(0));
        QCOMPARE(model.openedList(), 0);
        QCOMPARE(rowsOf(model), (QStringList{"http://a/", "http://b/"}));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex tile = model.index(row);
            // Each page tile carries the page tag, the index of the opened list, its own row as
            // page index, the list's name and an address equal to its text.
            QCOMPARE(tile.data(ListTilesModel::TagRole).toInt(), ListTilesModel::PageTileTag);
            QCOMPARE(tile.data(ListTilesModel::ListRole).toInt(), 0);
            QCOMPARE(tile.data(ListTilesModel::PageRole).toInt(), row);
            QCOMPARE(tile.data(ListTilesModel::ListNameRole).toString(), QStringLiteral("News"));
            QCOMPARE(tile.data(ListTilesModel::AddressRole).toString(), tile.data().toString());
            QCOMPARE(model.listOf(tile), 0);
            QCOMPARE(model.pageOf(tile), row);
            QCOMPARE(pictureColor(tile), Yellow);
        }

        model.Back();
        QCOMPARE(model.openedList(), -1);
        QCOMPARE(rowsOf(model), ListRows);
        // Two resets so far: one for the open and one for this Back.
        QCOMPARE(reset.count(), 2);
        // Back with no list open does nothing and emits no reset.
        model.Back();
        QCOMPARE(reset.count(), 2);
    }

    void followsStore_data()
    {
        // opened is -1 to stay at the lists level, or else the list opened before the edit;
        // openedAfter is the expected openedList once the edit is done.
        QTest::addColumn<int>("opened");
        QTest::addColumn<StoreEdit>("edit");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("openedAfter");

        QTest::newRow("lists: add a list")
            << -1 << StoreEdit([](ListStore &s) { s.addList("Films", "Reviews", ""); })
            << ListRows + QStringList{"Films - Reviews"} << -1;
        QTest::newRow("lists: delete a list")
            << -1 << StoreEdit([](ListStore &s) { s.deleteList(1); })
            << QStringList{"News - Daily", "Dash-Board - Gauges"} << -1;
        QTest::newRow("lists: rename a list")
            << -1 << StoreEdit([](ListStore &s) { s.renameList(0, "Papers"); })
            << QStringList{"Papers - Daily", "Sport - Scores", "Dash-Board - Gauges"} << -1;
        // Sport gains a page, but list tiles show no page data, so the rows stay as they were.
        QTest::newRow("lists: add a page")
            << -1 << StoreEdit([](ListStore &s) { s.addPage(1, "http://s/"); })
            << ListRows << -1;
        QTest::newRow("lists: reload")
            << -1 << StoreEdit([](ListStore &s) { s.LoadWebPageLists(); }) << ListRows << -1;

        // With Dash-Board (list 2) open, only edits to its own pages change the rows. Removing its
        // last page leaves it open with no rows.
        QTest::newRow("pages: add a page to the open list")
            << 2 << StoreEdit([](ListStore &s) { s.addPage(2, "http://x/"); })
            << QStringList{"http://g/", "http://x/"} << 2;
        QTest::newRow("pages: remove the last page of the open list")
            << 2 << StoreEdit([](ListStore &s) { s.removePage(2, 0); }) << QStringList{} << 2;
        QTest::newRow("pages: set the pages of the open list")
            << 2 << StoreEdit([](ListStore &s) { s.setPages(2, {"http://y/", "http://z/"}); })
            << QStringList{"http://y/", "http://z/"} << 2;
        QTest::newRow("pages: add a page to another list")
            << 2 << StoreEdit([](ListStore &s) { s.addPage(0, "http://x/"); })
            << QStringList{"http://g/"} << 2;
        QTest::newRow("pages: set the pages of another list")
            << 2 << StoreEdit([](ListStore &s) { s.setPages(0, {}); })
            << QStringList{"http://g/"} << 2;
        QTest::newRow("pages: add a list")
            << 2 << StoreEdit([](ListStore &s) { s.addList("Films", "Reviews", ""); })
            << QStringList{"http://g/"} << 2;
        QTest::newRow("pages: rename the open list")
            << 2 << StoreEdit([](ListStore &s) { s.renameList(2, "Gauges"); })
            << QStringList{"http://g/"} << 2;
        // Deleting list 0 shifts the open list from 2 to 1, and its pages stay shown.
        QTest::newRow("pages: delete a list before the open one")
            << 2 << StoreEdit([](ListStore &s) { s.deleteList(0); })
            << QStringList{"http://g/"} << 1;
        // Deleting the open list falls back to the lists level and shows the two lists that
        // remain.
        QTest::newRow("pages: delete the open list")
            << 2 << StoreEdit([](ListStore &s) { s.deleteList(2); })
            << QStringList{"News - Daily", "Sport - Scores"} << -1;
        // A reload returns to the lists level even while a list is open.
        QTest::newRow("pages: reload")
            << 2 << StoreEdit([](ListStore &s) { s.LoadWebPageLists(); }) << ListRows << -1;
    }

    void followsStore()
    {
        QFETCH(int, opened);
        QFETCH(StoreEdit, edit);
        QFETCH(QStringList, rows);
        QFETCH(int, openedAfter);

        ListTilesModel &model = *m_model;
        if (opened >= 0)
            QVERIFY(model.openList(opened));
        edit(*m_store);
        QCOMPARE(model.openedList(), openedAfter);
        QCOMPARE(rowsOf(model), rows);
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex tile = model.index(row);
            // At the lists level a tile's list is its row; with a list open every tile belongs to
            // that list, and its address is its text.
            QCOMPARE(model.listOf(tile), openedAfter < 0 ? row : openedAfter);
            QCOMPARE(tile.data(ListTilesModel::AddressRole).toString(),
                     openedAfter < 0 ? QString() : rows.at(row));
        }
    }

    // A page tile dragged within the open list moves its page in the store, which counts
    // as a change; the lists themselves keep the order of the list file.
    void movingPagesReordersTheOpenList_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("before"); // the row it is dropped before, counted before the move
        QTest::addColumn<QStringList>("order");
        const QStringList pages{"http://a/", "http://b/", "http://c/"};
        // Worked example: with rows a, b, c, moving row 0 before row 3 (the end) gives b, c, a.
        QTest::newRow("first to the end") << 0 << 3 << QStringList{"http://b/", "http://c/", "http://a/"};
        QTest::newRow("last to the front") << 2 << 0 << QStringList{"http://c/", "http://a/", "http://b/"};
        // Moving row 1 before row 3 gives a, c, b. The last three rows leave the order unchanged:
        // dropped onto itself (1), just after itself (2), or past the end (4 of 3 rows).
        QTest::newRow("middle down one") << 1 << 3 << QStringList{"http://a/", "http://c/", "http://b/"};
        QTest::newRow("onto itself") << 1 << 1 << pages;
        QTest::newRow("just after itself") << 1 << 2 << pages;
        QTest::newRow("past the end") << 0 << 4 << pages;
    }

    void movingPagesReordersTheOpenList()
    {
        QFETCH(int, from);
        QFETCH(int, before);
        QFETCH(QStringList, order);
        ListTilesModel &model = *m_model;
        const QStringList pages{"http://a/", "http://b/", "http://c/"};
        // Gives News three pages before opening it, so there is room to move pages both ways.
        QVERIFY(m_store->setPages(0, pages));
        QVERIFY(model.openList(0));
        // The drag data of a page tile is accepted as a move at every row tried here, including
        // past the end, so only moveRow decides whether anything moves.
        QVERIFY(model.canDropMimeData(std::unique_ptr<QMimeData>(model.mimeData({model.index(from)})).get(),
                                      Qt::MoveAction, before, 0, {}));
        // With a list open, the root takes drops between tiles; at the lists level it takes none.
        QCOMPARE(model.flags({}), Qt::ItemIsDropEnabled);
        QSignalSpy changed(m_store.get(), &ListStore::changed);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        // A persistent index is carried along by rowsMoved, so afterwards it must still point at
        // the dragged page.
        const QPersistentModelIndex dragged = model.index(from);

        // moveRow returns true only when the order actually changes; a move that changes nothing
        // emits neither changed nor rowsMoved.
        QCOMPARE(model.moveRow({}, from, {}, before), order != pages);
        QCOMPARE(rowsOf(model), order);
        QCOMPARE(m_store->lists().at(0).pages, order);
        QCOMPARE(changed.size(), order != pages ? 1 : 0);
        QCOMPARE(moved.size(), order != pages ? 1 : 0);
        // The tile moved with its page.
        QCOMPARE(dragged.data().toString(), pages.at(from));
        // After the move, the tile's PageRole equals its new row.
        QCOMPARE(dragged.data(ListTilesModel::PageRole).toInt(), dragged.row());
    }

    void listsAndForeignDropsDoNotMove()
    {
        ListTilesModel &model = *m_model;
        // At the lists level the root is not drop-enabled, so list tiles cannot be reordered by a
        // drop.
        QCOMPARE(model.flags({}), Qt::NoItemFlags);
        const std::unique_ptr<QMimeData> list(model.mimeData({model.index(0)}));
        QVERIFY(!model.canDropMimeData(list.get(), Qt::MoveAction, 2, 0, {}));
        QVERIFY(!model.moveRow({}, 0, {}, 2));
        QCOMPARE(rowsOf(model), ListRows);

        // After News is opened, both plain text and a list tile's drag data are refused, and the
        // two pages keep their order.
        QVERIFY(model.openList(0));
        QMimeData text;
        text.setText(QStringLiteral("http://elsewhere/"));
        QVERIFY(!model.canDropMimeData(&text, Qt::MoveAction, 0, 0, {}));
        QVERIFY(!model.dropMimeData(list.get(), Qt::MoveAction, 0, 0, {}));
        QCOMPARE(rowsOf(model), (QStringList{"http://a/", "http://b/"}));
    }
};

// Defines main for this test class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
KAVIMO_TEST_MAIN(ListTilesModelTest)
#include "tst_ListTilesModel.moc"
