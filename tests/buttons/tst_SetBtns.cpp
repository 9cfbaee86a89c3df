// "Assign Web Pages to Buttons": fields filled by typing and by dropping pages dragged
// from each page of the side panel, each drop built from its source view's own drag
// data; Save, Cancel and showing again.

#include "ComponentFixture.h"
#include "FixedClock.h"
#include "TestMain.h"
#include "app/HistoryPage.h"
#include "app/store/HistoryStore.h"
#include "browser/OpenPagesModel.h"
#include "buttons/TSetBtns1.h"
#include "buttons/store/ButtonStore.h"
#include "common/LineFile.h"
#include "lists/ListTilesModel.h"
#include "lists/store/ListStore.h"
#include "panel/FavoritesPage.h"
#include "panel/OfflinePage.h"
#include "panel/WebPagesPage.h"
#include "panel/store/OfflineStore.h"
#include "panel/store/ShortcutFile.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Drags data over field and drops it there, as a drag from another window would; true
// when the field took the drop.
bool dropOn(QWidget *field, const QMimeData *data)
{
    // All three events are delivered at the field's centre, allowing either copy or move.
    const QPoint at = field->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(field, &enter);
    // A refused enter ends the drag, as it would for a real one.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(field, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(field, &drop);
    // What was dropped is copied, never taken from where it came.
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

// Asks the view's model for the drag data of the given items, as the view does when a drag starts.
// The returned pointer owns that data.
std::unique_ptr<QMimeData> dragOf(const QAbstractItemView *view, const QModelIndexList &items)
{
    return std::unique_ptr<QMimeData>(view->model()->mimeData(items));
}

} // namespace

// Tests the assign dialog's fields against drags from every side-panel page, and its Save, Cancel,
// Help and layout.
class TestSetBtns : public QObject
{
    Q_OBJECT

    // The dialog and every page of the side panel, over one program folder.
    struct Setup : ComponentFixture
    {
        // The history page is given a fixed clock instead of the real time.
        FixedClock clock;
        ButtonStore buttons{dir.path()};
        TSetBtns1 dialog{frame, workspace, settings, buttons, prompter};

        WebPagesPage webPages{workspace};
        ListStore lists{dir.path()};
        // Two tile models share one list store: the first shows the lists, and the second is
        // opened on one list to show its pages.
        ListTilesModel listTiles{lists, QIcon(), QIcon()};
        ListTilesModel pageTiles{lists, QIcon(), QIcon()};
        QListView listView;
        QListView pageView;
        FavoritesPage favorites{frame, settings, prompter, dir.filePath(QStringLiteral("Favorites"))};
        // Offline pages live under WebPages in the test folder, which the "%1/WebPages/..." rows
        // of the data table rely on.
        OfflineStore offline{dir.filePath(QStringLiteral("WebPages"))};
        OfflinePage offlinePage{frame, offline};
        HistoryStore history;
        HistoryPage historyPage{frame, history, prompter, clock};

        Setup()
        {
            // addList returns the list's id, which both addPage and openList take.
            const int list = lists.addList(QStringLiteral("News"), QStringLiteral("Daily papers"), QString());
            lists.addPage(list, QStringLiteral("http://list.example/a"));
            lists.addPage(list, QStringLiteral("HTTP://CAPS.EXAMPLE/"));
            listView.setModel(&listTiles);
            pageTiles.openList(list);
            pageView.setModel(&pageTiles);

            const QString home = favorites.favoritesFolder();
            // A subfolder to drag, alongside one shortcut written here and one copied from a
            // Windows-made file.
            QDir(home).mkdir(QStringLiteral("News"));
            ShortcutFile::write(home + QLatin1String("/Fav.url"), QStringLiteral("http://fav.example/"));
            QFile::copy(QStringLiteral(KAVIMO_FIXTURES "/favorites/Windows Favorite.url"), home + QLatin1String("/Windows Favorite.url"));

            QDir().mkpath(offline.folder());
            // An empty .htm file is enough to be listed. load() is called after it exists, so the
            // page appears as row 0.
            QFile(offline.folder() + QLatin1String("/saved page.htm")).open(QIODevice::WriteOnly);
            offline.load();

            history.AddHistoryDay(QStringLiteral("12/12/26"));
            // The entry's title holds " - " several times before its address and time.
            history.AddHistoryEntry(QStringLiteral("Title - with - dashes - http://h.example/x - 12/12/26 10:11:12"));
        }

        QModelIndex favorite(const QString &name)
        {
            QModelIndex item;
            // The favorites page fills its list later, so this waits until the name appears. It
            // returns an invalid index if the name never shows.
            const bool listed = QTest::qWaitFor([&] { return (item = favorites.itemNamed(name)).isValid(); });
            return listed ? item : QModelIndex();
        }

        // The drag data of an item of a side-panel page, as its view makes it.
        std::unique_ptr<QMimeData> dragFrom(const QString &source, const QString &item)
        {
            // "list" drags the first list tile and ignores item. "list page" and "offline" take
            // item as a row number.
            if (source == QLatin1String("list"))
                return dragOf(&listView, {listTiles.index(0)});
            if (source == QLatin1String("list page"))
                return dragOf(&pageView, {pageTiles.index(item.toInt())});
            if (source == QLatin1String("favorite")) {
                const QModelIndex name = favorite(item);
                // The name column and column 2 of the same row are dragged together, as a row
                // selection gives.
                return dragOf(favorites.PTShellList1, {name, name.siblingAtColumn(2)});
            }
            if (source == QLatin1String("offline"))
                return dragOf(offlinePage.TreeView4, {offlinePage.TreeView4->model()->index(item.toInt(), 0)});
            // Any other source is history: an empty item drags the day itself, and otherwise the
            // entry at that row under the day.
            const QModelIndex day = historyPage.TreeView5->model()->index(0, 0);
            return dragOf(historyPage.TreeView5, {item.isEmpty() ? day : historyPage.TreeView5->model()->index(item.toInt(), 0, day)});
        }
    };

private slots:
    void dropsFromThePagesOfTheSidePanel_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("item");
        // An empty address means the drop is taken but leaves the field empty.
        QTest::addColumn<QString>("address"); // "%1" is the program folder
        QTest::newRow("a list's page") << QStringLiteral("list page") << QStringLiteral("0") << QStringLiteral("http://list.example/a");
        // Taken as the address it is, not as the caption of a window.
        QTest::newRow("a list's page in capitals") << QStringLiteral("list page") << QStringLiteral("1") << QStringLiteral("HTTP://CAPS.EXAMPLE/");
        QTest::newRow("a list") << QStringLiteral("list") << QString() << QString();
        QTest::newRow("a favorite") << QStringLiteral("favorite") << QStringLiteral("Fav.url") << QStringLiteral("http://fav.example/");
        QTest::newRow("a favorite made on Windows") << QStringLiteral("favorite") << QStringLiteral("Windows Favorite.url")
                                                    << QStringLiteral("http://www.example.org/caf\u00e9");
        QTest::newRow("a favorites folder") << QStringLiteral("favorite") << QStringLiteral("News") << QString();
        QTest::newRow("an offline page") << QStringLiteral("offline") << QStringLiteral("0") << QStringLiteral("%1/WebPages/saved page.htm");
        // The address, though the title holds dashes of its own.
        QTest::newRow("a history entry") << QStringLiteral("history") << QStringLiteral("0") << QStringLiteral("http://h.example/x");
        QTest::newRow("a history day") << QStringLiteral("history") << QString() << QString();
    }

    void dropsFromThePagesOfTheSidePanel()
    {
        QFETCH(QString, source);
        QFETCH(QString, item);
        QFETCH(QString, address);
        Setup s;
        // The field starts with text, which shows that a taken drop replaces it.
        QLineEdit *field = s.dialog.Edit(9);
        field->setText(QStringLiteral("text replaced by the drop"));
        const std::unique_ptr<QMimeData> drag = s.dragFrom(source, item);
        QVERIFY(dropOn(field, drag.get()));
        // "%1" becomes the test folder's path.
        QCOMPARE(field->text(), address.contains(QLatin1String("%1")) ? address.arg(s.dir.path()) : address);
        QVERIFY(s.frame.opened.isEmpty()); // a drop opens nothing by itself
    }

    void aDroppedTileGivesItsOwnWindowsPageAndBringsItForward()
    {
        Setup s;
        // Both windows share the caption "Same", and the first is brought forward.
        TChildWin1 *first = s.open(QStringLiteral("Same"), QStringLiteral("http://one.example/"));
        TChildWin1 *second = s.open(QStringLiteral("Same"), QStringLiteral("http://two.example/"));
        s.workspace.showWindow(first);

        // Row 1 is the second window's tile.
        const std::unique_ptr<QMimeData> drag = dragOf(s.webPages.TileList1, {s.workspace.tiles()->index(1, 0)});
        QVERIFY(dropOn(s.dialog.Edit(1), drag.get()));
        QCOMPARE(s.dialog.Edit(1)->text(), QStringLiteral("http://two.example/"));
        // The field gets the second window's address, and that window is brought forward. No
        // lookup by caption is made, and such a lookup could not tell the two windows apart.
        QCOMPARE(s.workspace.activeBrowserWindow(), second);
        QVERIFY(s.frame.shownByCaption.isEmpty());
    }

    void aTileWhoseWindowClosedGivesTheCurrentPage()
    {
        Setup s;
        s.open(QStringLiteral("Stays"), QStringLiteral("http://stays.example/"));
        TChildWin1 *gone = s.open(QStringLiteral("Gone"), QStringLiteral("http://gone.example/"));
        // The drag data is made while "Gone" is still open, and its window closes before the drop.
        const std::unique_ptr<QMimeData> drag = dragOf(s.webPages.TileList1, {s.workspace.tiles()->index(1, 0)});
        s.workspace.closeWindow(gone);
        QTRY_COMPARE(s.workspace.browserWindows().size(), 1);
        // This becomes the frame's current page address once it is asked to show a window.
        s.frame.shown.address = QStringLiteral("http://current.example/");

        QVERIFY(dropOn(s.dialog.Edit(2), drag.get()));
        // With its window gone, the tile's caption is passed to the frame, and the field takes the
        // frame's current address.
        QCOMPARE(s.frame.shownByCaption, QStringList{QStringLiteral("Gone")});
        QCOMPARE(s.dialog.Edit(2)->text(), QStringLiteral("http://current.example/"));
    }

    void otherDragsAreRefused()
    {
        Setup s;
        QLineEdit *field = s.dialog.Edit(3);
        field->setText(QStringLiteral("typed"));
        // Plain text, a file URL and a payload of the page type with unparsable bytes are all
        // refused, and the typed text stays.
        QMimeData text;
        text.setText(QStringLiteral("http://elsewhere.example/"));
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(s.dir.filePath(QStringLiteral("Favorites/Fav.url")))});
        QMimeData forged;
        forged.setData(QStringLiteral("application/x-kavimo-page"), QByteArray("\xff{not json", 10));
        for (const QMimeData *data : {&text, &files, &forged})
            QVERIFY(!dropOn(field, data));
        QCOMPARE(field->text(), QStringLiteral("typed"));
    }

    void saveWritesTheFieldsAndReloadsTheBar()
    {
        Setup s;
        s.dialog.show();
        // Typed with blanks at both ends, which the file keeps.
        QTest::keyClicks(s.dialog.Edit(1), QStringLiteral("  http://typed.example/  "));
        s.dialog.Edit(2)->setText(QStringLiteral("   ")); // blank: no line
        s.dialog.Edit(34)->setText(QStringLiteral("http://a.example/##b"));
        QTest::mouseClick(s.dialog.OKBtn1, Qt::LeftButton);
        QCOMPARE(LineFile::read(s.buttons.path()),
                 (QStringList{QStringLiteral("1##  http://typed.example/  "), QStringLiteral("34##http://a.example/##b")}));
        // Save asked the frame once to reload the bar.
        QCOMPARE(s.frame.buttonLoads, 1);
        QVERIFY(s.dialog.isVisible()); // Save leaves the dialog open

        // Cancel hides it; what was typed since stays for the next showing, except in
        // the fields the file has lines for.
        s.dialog.Edit(1)->setText(QStringLiteral("unsaved one"));
        s.dialog.Edit(5)->setText(QStringLiteral("unsaved five"));
        QTest::mouseClick(s.dialog.CancelBtn, Qt::LeftButton);
        QVERIFY(!s.dialog.isVisible());
        QCOMPARE(s.frame.buttonLoads, 1);
        // Showing again refills field 1 from the file. Field 5 has no line in the file, so it
        // keeps its unsaved text.
        s.dialog.show();
        QCOMPARE(s.dialog.Edit(1)->text(), QStringLiteral("  http://typed.example/  "));
        QCOMPARE(s.dialog.Edit(5)->text(), QStringLiteral("unsaved five"));

        QTest::mouseClick(s.dialog.HelpBtn, Qt::LeftButton);
        // Help asks the frame for this page.
        QCOMPARE(s.frame.helpPages, QStringList{QStringLiteral("assigning_buttons_to_web_sites.htm")});
    }

    void aFailedSaveSaysSoAndLeavesTheBar()
    {
        Setup s;
        // A folder with the file's name makes the write fail. The failure shows one error and does
        // not reload the bar.
        QVERIFY(QDir(s.dir.path()).mkdir(QStringLiteral("WebButtons.Ini")));
        s.dialog.Edit(1)->setText(QStringLiteral("http://a.example/"));
        s.dialog.OKBtn1Click();
        QCOMPARE(s.prompter.errors.size(), 1);
        QCOMPARE(s.frame.buttonLoads, 0);
    }

    void theFieldsStandInTwoColumns()
    {
        Setup s;
        s.dialog.show();
        // The dialog has a fixed size and title.
        QCOMPARE(s.dialog.size(), QSize(580, 558));
        QCOMPARE(s.dialog.windowTitle(), QStringLiteral("Assign Web Pages to Buttons"));
        // Numbers outside 1 to 34 give no field.
        QVERIFY(s.dialog.Edit(0) == nullptr && s.dialog.Edit(35) == nullptr);
        s.dialog.SetButtonEdit(35, QStringLiteral("nowhere")); // does nothing
        for (int n = 1; n <= 34; ++n) {
            QLineEdit *edit = s.dialog.Edit(n);
            QCOMPARE(edit->width(), 225);
            QVERIFY(s.dialog.rect().contains(edit->geometry()));
            // Fields 1 and 18 start the two columns, with 17 fields in each. Every other field
            // sits below the one before it.
            if (n != 1 && n != 18)
                QVERIFY(edit->y() > s.dialog.Edit(n - 1)->y());
        }
        // The second column starts more than one field width to the right of the first.
        QVERIFY(s.dialog.Edit(18)->x() > s.dialog.Edit(17)->x() + 225);
    }
};

KAVIMO_TEST_MAIN(TestSetBtns)
#include "tst_SetBtns.moc"
