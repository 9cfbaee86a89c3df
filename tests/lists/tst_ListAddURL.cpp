// "Add Web Pages to Web Page Play List": favorites dropped into a list's pages, pages
// deleted, the list saved, and the pages of the lists written when the dialog closes.

#include "ComponentFixture.h"
#include "TestMain.h"
#include "common/LineFile.h"
#include "lists/TListAddURL1.h"
#include "lists/store/ListStore.h"
#include "panel/FavoritesPage.h"
#include "panel/store/ShortcutFile.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The tests of the add-pages dialog, TListAddURL1, which works on a ListStore in a temporary
// folder next to a Favorites page whose drags it accepts.
class TestListAddURL : public QObject
{
    Q_OBJECT

    struct Setup : ComponentFixture
    {
        // The store is declared before the dialog, which is built with a reference to it, since
        // members are built in the order they are declared.
        ListStore store{dir.path()};
        TListAddURL1 dialog{frame, store, settings, prompter};
        // The favorites folder lies inside the temporary folder, so the shortcuts written below
        // are the only favorites there.
        FavoritesPage favorites{frame, settings, prompter, dir.filePath(QStringLiteral("Favorites"))};

        Setup()
        {
            // Three lists are made: News with one page, Dash-Board with none, and Dash-Cam with
            // one. Saving them leaves the store unmodified, which later tests check.
            store.addList(QStringLiteral("News"), QStringLiteral("Daily papers"), QString());
            store.addList(QStringLiteral("Dash-Board"), QStringLiteral("Screens"), QString());
            store.addList(QStringLiteral("Dash-Cam"), QStringLiteral("Roads"), QString());
            store.addPage(0, QStringLiteral("http://news.example/"));
            store.addPage(2, QStringLiteral("http://cam.example/"));
            QVERIFY(store.SaveWebPageLists());

            const QString home = favorites.favoritesFolder();
            // B keeps a capital in its address. "C same as news" is the News page in capitals, and
            // "Folder" is a folder, not a shortcut.
            ShortcutFile::write(home + QLatin1String("/A.url"), QStringLiteral("http://a.example/"));
            ShortcutFile::write(home + QLatin1String("/B.url"), QStringLiteral("http://B.example/"));
            ShortcutFile::write(home + QLatin1String("/C same as news.url"), QStringLiteral("HTTP://NEWS.EXAMPLE/"));
            QFile::copy(QStringLiteral(KAVIMO_FIXTURES "/favorites/Windows Favorite.url"), home + QLatin1String("/Windows Favorite.url"));
            QDir(home).mkdir(QStringLiteral("Folder"));
        }

        QStringList pageBox() const
        {
            QStringList pages;
            for (int i = 0; i < dialog.ListBox1->count(); ++i)
                pages << dialog.ListBox1->item(i)->text();
            return pages;
        }

        // The drag data of the favorites named, as the Favorites list makes it.
        std::unique_ptr<QMimeData> favoritesDrag(const QStringList &names)
        {
            // The Favorites view may list its files only after a while, so each name is waited
            // for. A name that never appears makes the whole drag null. Column 0 and column 2 of
            // each row go into the drag.
            QModelIndexList items;
            for (const QString &name : names) {
                QModelIndex item;
                if (!QTest::qWaitFor([&] { return (item = favorites.itemNamed(name)).isValid(); }))
                    return nullptr;
                items << item << item.siblingAtColumn(2);
            }
            return std::unique_ptr<QMimeData>(favorites.PTShellList1->model()->mimeData(items));
        }

        bool drop(const QMimeData *data)
        {
            // Enter then drop at the centre of the page box, as a real drag does. If the enter
            // event is refused, nothing is dropped and false is returned.
            QWidget *target = dialog.ListBox1->viewport();
            const QPoint at = target->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &dropped);
            return dropped.isAccepted();
        }
    };

private slots:
    void showingListsTheListsAndTheFirstListsPages()
    {
        Setup s;
        // The action shows the dialog with the first list current, so its pages and name appear.
        s.frame.action(QStringLiteral("AddWebPages1"))->trigger();
        QVERIFY(s.dialog.isVisible());
        QCOMPARE(s.dialog.ListView1->count(), 3);
        QCOMPARE(s.dialog.ListView1->item(1)->text(), s.store.listName(1));
        QCOMPARE(s.dialog.windowTitle(), QStringLiteral("Add Web Pages to Web Page Play List - News"));
        QCOMPARE(s.pageBox(), QStringList{QStringLiteral("http://news.example/")});

        // Two lists share one list name: each shows its own pages.
        s.dialog.ListView1->setCurrentRow(2);
        QCOMPARE(s.pageBox(), QStringList{QStringLiteral("http://cam.example/")});
        s.dialog.ListView1->setCurrentRow(1);
        QVERIFY(s.pageBox().isEmpty());
        QCOMPARE(s.dialog.windowTitle(), QStringLiteral("Add Web Pages to Web Page Play List - ") + s.store.listName(1));
    }

    // The dialog says where the pages come from, above the pane they are dropped into.
    void theDialogSaysFavoritesAreDraggedIntoTheLowerPane()
    {
        Setup s;
        s.dialog.show();
        auto *lower = s.dialog.findChild<QLabel *>(QStringLiteral("Label2"));
        QVERIFY(lower && lower->isVisible());
        QCOMPARE(lower->text(), QStringLiteral("Drag Favorite Web Sites on to Bottom List to Add URLs to List Selected Above"));
        // The label must lie between the list of lists above and the page box below.
        QVERIFY(lower->geometry().top() >= s.dialog.ListView1->geometry().bottom());
        QVERIFY(lower->geometry().bottom() <= s.dialog.ListBox1->geometry().top());
        auto *upper = s.dialog.findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(upper && upper->isVisible());
        QCOMPARE(upper->text(), QStringLiteral("Select Web Page List to Add Pages."));
    }

    void droppedFavoritesAreAddedOnce()
    {
        Setup s;
        s.dialog.show();
        // Five favorites are dragged: three shortcuts, a folder and a shortcut copied from the
        // fixtures.
        const auto drag = s.favoritesDrag({QStringLiteral("A.url"), QStringLiteral("Folder"), QStringLiteral("B.url"),
                                           QStringLiteral("C same as news.url"), QStringLiteral("Windows Favorite.url")});
        QVERIFY(drag);
        QVERIFY(s.drop(drag.get()));
        // The folder adds nothing; an address already there in other letter case neither.
        QCOMPARE(s.pageBox(), (QStringList{QStringLiteral("http://news.example/"), QStringLiteral("http://a.example/"),
                                           QStringLiteral("http://B.example/"), QStringLiteral("http://www.example.org/caf\u00e9")}));
        // A favorite dropped again is not added a second time, so the count stays at 4.
        QVERIFY(s.drop(s.favoritesDrag({QStringLiteral("A.url")}).get()));
        QCOMPARE(s.pageBox().size(), 4);

        // Dropping is only a working copy: the list changes on Save.
        QCOMPARE(s.store.lists().at(0).pages, QStringList{QStringLiteral("http://news.example/")});
        // Dropping changes only the page box; the store stays unmodified.
        QVERIFY(!s.store.isModified());
    }

    void onlyFavoritesAreTaken()
    {
        Setup s;
        s.dialog.show();
        QMimeData text;
        text.setText(QStringLiteral("http://text.example/"));
        // Plain text is refused at the enter event. Handed to dropFavorites directly, it adds no
        // page, so the count is 0.
        QVERIFY(!s.drop(&text));
        QCOMPARE(s.dialog.dropFavorites(&text), 0);
        QCOMPARE(s.pageBox(), QStringList{QStringLiteral("http://news.example/")});
    }

    void deletingAPageAsksFirst()
    {
        Setup s;
        s.dialog.show();
        s.dialog.ListBox1->setCurrentRow(0);
        // The dialog must be active and the box must have focus for the Delete key to reach the
        // box.
        s.dialog.activateWindow();
        s.dialog.ListBox1->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&s.dialog));
        // With "no" as the answer, the question is asked and the page stays. With "yes", the page
        // goes.
        s.prompter.answer = false;
        QTest::keyClick(s.dialog.ListBox1, Qt::Key_Delete);
        QCOMPARE(s.prompter.questions, QStringList{QStringLiteral("Do You want to Delete the Web Page from List - http://news.example/ ?")});
        QCOMPARE(s.pageBox().size(), 1);
        s.prompter.answer = true;
        QTest::keyClick(s.dialog.ListBox1, Qt::Key_Delete);
        QVERIFY(s.pageBox().isEmpty());
    }

    void saveGivesTheListItsPagesAndClosingWritesThem()
    {
        Setup s;
        s.dialog.show();
        // The page is dropped into the third list, which already has one page, so Save appends to
        // it.
        s.dialog.ListView1->setCurrentRow(2); // "Dash-Cam"
        QVERIFY(s.drop(s.favoritesDrag({QStringLiteral("A.url")}).get()));
        QTest::mouseClick(s.dialog.OKBtn1, Qt::LeftButton);
        QCOMPARE(s.store.lists().at(2).pages, (QStringList{QStringLiteral("http://cam.example/"), QStringLiteral("http://a.example/")}));
        QVERIFY(s.dialog.isVisible()); // Save leaves the dialog open
        QVERIFY(s.store.isModified());

        // Cancel closes the dialog and writes the lists to WebPageListDtl.Ini. The store is then
        // unmodified again.
        QTest::mouseClick(s.dialog.CancelBtn, Qt::LeftButton);
        QVERIFY(!s.dialog.isVisible());
        QVERIFY(!s.store.isModified());
        QVERIFY(LineFile::read(s.dir.filePath(QStringLiteral("WebPageListDtl.Ini"))).contains(QStringLiteral("Dash-Cam|@|http://a.example/")));

        // An empty page box leaves the list without pages.
        s.dialog.show();
        s.dialog.ListView1->setCurrentRow(0);
        // The box is emptied and Save is called directly. This gives the first list no pages at
        // all.
        s.dialog.ListBox1->clear();
        s.dialog.OKBtn1Click();
        QVERIFY(s.store.lists().at(0).pages.isEmpty());
    }

    void cancelDiscardsTheDroppedFavorites()
    {
        Setup s;
        s.dialog.show();
        QVERIFY(s.drop(s.favoritesDrag({QStringLiteral("B.url")}).get()));
        // The dropped B is discarded without a question. Showing the dialog again reloads the box
        // from the store.
        s.dialog.reject(); // Escape or the close box
        QVERIFY(!s.dialog.isVisible());
        QCOMPARE(s.store.lists().at(0).pages, QStringList{QStringLiteral("http://news.example/")});
        s.dialog.show();
        QCOMPARE(s.pageBox(), QStringList{QStringLiteral("http://news.example/")});
        // The FakeFrame records each help page asked for, so the page the Help button names can be
        // compared.
        s.dialog.HelpBtnClick();
        QCOMPARE(s.frame.helpPages, QStringList{QStringLiteral("creating_and_using_favorite_list.htm")});
    }

    void withoutListsNothingCanBeSaved()
    {
        // No Setup here, so the store has no lists at all.
        QTemporaryDir dir;
        FakeFrame frame;
        Settings settings;
        ScriptedPrompter prompter;
        ListStore store(dir.path());
        TListAddURL1 dialog(frame, store, settings, prompter);
        dialog.show();
        QCOMPARE(dialog.ListView1->count(), 0);
        QVERIFY(!dialog.OKBtn1->isEnabled());
        // With no list to save into, calling the click directly shows no message to the user.
        dialog.OKBtn1Click();
        QVERIFY(prompter.informations.isEmpty());
    }
};

KAVIMO_TEST_MAIN(TestListAddURL)
#include "tst_ListAddURL.moc"
