// The Favorites page over a Favorites folder of its own: browsing its folders, opening
// favorites, and "Add to Favorites" with its names and its question before replacing a
// favorite of another page.

#include "FakeFrame.h"
#include "FileBytes.h"
#include "ScriptedPrompter.h"
#include "TestMain.h"
#include "settings/store/Settings.h"
#include "common/LineFile.h"
#include "panel/FavoritesModel.h"
#include "panel/FavoritesPage.h"
#include "panel/store/ShortcutFile.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>

namespace {

// Returns the address ReadShortcutURL finds in the favorite at path and ignores whether the read
// succeeded, so the tests judge a favorite only by the address it yields.
QString addressIn(const QString &path)
{
    QString address;
    ShortcutFile::ReadShortcutURL(path, address);
    return address;
}

} // namespace

// Drives a real FavoritesPage against a fake frame and a scripted prompter; each test builds its
// own Favorites folder inside a fresh temporary directory.
class TestFavoritesPage : public QObject
{
    Q_OBJECT

    struct Setup
    {
        // Declared first so that it is destroyed last, after the page has let go of the folder;
        // QTemporaryDir removes the whole directory on destruction.
        QTemporaryDir dir;
        // Initialised from dir, which works only because dir is declared above it; this only names
        // the folder, and the page is left to create it when it is missing.
        QString home = dir.filePath(QStringLiteral("Favorites"));
        // The frame, settings and prompter are declared before page, so they are built before it
        // and outlive it.
        FakeFrame frame;
        Settings settings;
        ScriptedPrompter prompter;
        // Held by pointer so the page is built in the constructor body, after the folder has been
        // filled; tester comes after it, so the tester is destroyed before the model it watches.
        std::unique_ptr<FavoritesPage> page;
        std::unique_ptr<QAbstractItemModelTester> tester;

        // The Favorites folder holds a folder "News" and a favorite "Search".
        explicit Setup(bool fill = true)
        {
            // With fill false the folder does not exist yet, which lets a test check that the page
            // makes it.
            if (fill) {
                QDir().mkpath(home + QLatin1String("/News"));
                ShortcutFile::write(home + QLatin1String("/Search.url"), QStringLiteral("http://search.example/"));
            }
            page = std::make_unique<FavoritesPage>(frame, settings, prompter, home);
            // For as long as it lives, the tester checks the model's structure and signals and
            // reports any breach as a QtTest failure of the running test.
            tester = std::make_unique<QAbstractItemModelTester>(page->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            page->resize(300, 400);
            // Shown so that the list lays out its columns and viewport; the tests that measure
            // widths or click on rows depend on that.
            page->show();
        }

        // The item named name in the folder shown, once the list has read it.
        QModelIndex item(const QString &name)
        {
            QModelIndex found;
            // The list reads the folder after the fact, so this polls with the default qWaitFor
            // timeout and gives an invalid index if the name never appears.
            const bool shown = QTest::qWaitFor([&] {
                found = page->itemNamed(name);
                return found.isValid();
            });
            return shown ? found : QModelIndex();
        }

        void setCurrentPage(const QString &title, const QString &address)
        {
            // These are the title and address that Add to Favorites takes as the current page; a
            // default-constructed frame has neither.
            frame.shown = {title, address};
        }

        // Triggers the frame's action by its object name, so the same handler runs as from the
        // button or menu.
        void addFavorite() { frame.action(QStringLiteral("TAddFavBtn"))->trigger(); }
    };

private slots:
    void theFolderIsMadeAndShownWithItsTypes()
    {
        // No fill, so the Favorites folder must be created by the page itself.
        Setup s(false);
        QVERIFY(QFileInfo(s.home).isDir());
        QCOMPARE(s.page->shownFolder(), s.home);
        QVERIFY(s.frame.action(QStringLiteral("TAddFavBtn"))->isEnabled());

        // These items are made after the page exists, so item() finding them shows that the list
        // follows changes on disk.
        QVERIFY(QDir(s.home).mkdir(QStringLiteral("Sites")));
        // The extension is upper case here, and the type column is still expected to read
        // "Internet Shortcut".
        ShortcutFile::write(s.home + QLatin1String("/Daily.URL"), QStringLiteral("http://daily.example/"));
        const QModelIndex folder = s.item(QStringLiteral("Sites"));
        const QModelIndex favorite = s.item(QStringLiteral("Daily.URL"));
        QVERIFY(folder.isValid() && favorite.isValid());
        QCOMPARE(folder.siblingAtColumn(FavoritesModel::TypeColumn).data().toString(), QStringLiteral("File Folder"));
        QCOMPARE(favorite.siblingAtColumn(FavoritesModel::TypeColumn).data().toString(), QStringLiteral("Internet Shortcut"));
        // A favorite is shown by its name, without the extension.
        QCOMPARE(favorite.data().toString(), QStringLiteral("Daily"));

        // A single click puts the item's displayed name in the heading: "Daily" for Daily.URL, and
        // the plain name for a folder.
        s.page->PTShellList1Click(favorite);
        QCOMPARE(s.page->Label1->text(), QStringLiteral("Daily"));
        s.page->PTShellList1Click(folder);
        QCOMPARE(s.page->Label1->text(), QStringLiteral("Sites"));
    }

    // After a change of font the name keeps the room; the type takes what it needs, up
    // to a third of the list.
    void theNameTakesTheRoom_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("width");
        // Each row sets a font size and a page width; the larger font makes the type text wider
        // than a third of the narrow list.
        QTest::newRow("usual font, panel width") << 9 << 240;
        QTest::newRow("large font, panel width") << 20 << 240;
        QTest::newRow("large font, wide panel") << 20 << 700;
    }

    void theNameTakesTheRoom()
    {
        QFETCH(int, points);
        QFETCH(int, width);
        Setup s;
        QVERIFY(s.item(QStringLiteral("Search.url")).isValid());
        QFont font = s.page->PTShellList1->font();
        font.setPointSize(points);
        s.page->PTShellList1->setFont(font); // as the colour scheme sets the program font
        s.page->resize(width, 400);
        // The resize and relayout are not immediate, so the width is polled until the list has
        // caught up with the page.
        QTRY_COMPARE(s.page->PTShellList1->width(), width - 6);
        const QHeaderView *header = s.page->PTShellList1->horizontalHeader();
        const int list = s.page->PTShellList1->viewport()->width();
        const int name = header->sectionSize(FavoritesModel::NameColumn);
        const int type = header->sectionSize(FavoritesModel::TypeColumn);
        // Worked case: with a viewport 231 pixels wide, type may be at most 77, and name must then
        // be at least 231 − type − 1; the one pixel of slack allows for integer rounding.
        QVERIFY2(type <= list / 3, qPrintable(QStringLiteral("type %1 of %2").arg(type).arg(list)));
        QVERIFY2(name >= list - type - 1, qPrintable(QStringLiteral("name %1 of %2").arg(name).arg(list)));
        // Where there is room, the type shows whole.
        const int typeText = QFontMetrics(font).horizontalAdvance(FavoritesModel::ShortcutType);
        // The whole-text check only applies when a third of the list leaves room to spare beyond
        // the text, so the large font in a narrow panel may cut the type.
        if (list / 3 > typeText + 12)
            QVERIFY2(type >= typeText, qPrintable(QStringLiteral("type %1, text %2").arg(type).arg(typeText)));
    }

    // The heading names the item clicked in the folder shown, and goes with that folder.
    void theHeadingGoesWithItsFolder()
    {
        Setup s;
        const QModelIndex news = s.item(QStringLiteral("News"));
        s.page->PTShellList1Click(news);
        QCOMPARE(s.page->Label1->text(), QStringLiteral("News"));
        // The double click enters News, and the heading is cleared because the item it named is
        // not in the new folder.
        s.page->PTShellList1DblClick(news);
        QCOMPARE(s.page->Label1->text(), QString());
        // Home from inside News is a change of folder, so the heading stays empty.
        s.page->FavHomeBtnClick();
        QCOMPARE(s.page->Label1->text(), QString());
        s.page->PTShellList1Click(s.item(QStringLiteral("Search.url")));
        QCOMPARE(s.page->Label1->text(), QStringLiteral("Search"));
        s.page->FavHomeBtnClick(); // the same folder: the heading stays
        QCOMPARE(s.page->Label1->text(), QStringLiteral("Search"));
    }

    void gridLinesFollowTheOption()
    {
        Setup s;
        // The option only switches the table's own grid drawing on and off.
        s.page->setGridLines(true);
        QVERIFY(s.page->PTShellList1->showGrid());
        s.page->setGridLines(false);
        QVERIFY(!s.page->PTShellList1->showGrid());
    }

    void foldersAreWalkedWithinTheFavorites()
    {
        Setup s;
        // Entering a folder changes only the shown folder; nothing is sent to the frame to open.
        s.page->PTShellList1DblClick(s.item(QStringLiteral("News")));
        QCOMPARE(s.page->shownFolder(), s.home + QLatin1String("/News"));
        QVERIFY(s.frame.opened.isEmpty()); // a folder opens no page

        // The new folder goes into the folder shown, which is News at this point, not the
        // Favorites root.
        s.page->FavAddFldrBtnClick();
        QVERIFY(QFileInfo(s.home + QLatin1String("/News/New Folder")).isDir());
        s.page->FavAddFldrBtnClick(); // there already: nothing happens
        QVERIFY(s.prompter.errors.isEmpty());

        // Up from News returns to the root; the second Up checks that the root acts as a floor.
        s.page->FavUpBtnClick();
        QCOMPARE(s.page->shownFolder(), s.home);
        s.page->FavUpBtnClick(); // never above the Favorites folder
        QCOMPARE(s.page->shownFolder(), s.home);

        s.page->showFolder(s.home + QLatin1String("/News/New Folder"));
        s.page->FavHomeBtnClick();
        QCOMPARE(s.page->shownFolder(), s.home);
        // The temporary directory is the parent of the Favorites folder, so showing it is expected
        // to land back on the Favorites folder instead.
        s.page->showFolder(s.dir.path());
        QCOMPARE(s.page->shownFolder(), s.home);
    }

    void aDoubleClickOpensTheFavoritesPage()
    {
        Setup s;
        // KAVIMO_FIXTURES gives the test data directory; the copied file is expected to open with
        // the second address compared below.
        QVERIFY(QFile::copy(QStringLiteral(KAVIMO_FIXTURES "/favorites/Windows Favorite.url"),
                            s.home + QLatin1String("/Windows Favorite.url")));
        // The key is written in lower case, and the test expects that this file opens nothing.
        QVERIFY(writeBytes(s.home + QLatin1String("/Lower.url"), "[InternetShortcut]\r\nurl=http://lower.example/\r\n"));
        QVERIFY(writeBytes(s.home + QLatin1String("/Page.htm"), "<title>Not a favorite</title>"));

        const QModelIndex search = s.item(QStringLiteral("Search.url"));
        // The row has to lie fully inside the viewport before the mouse events are sent, or the
        // clicks would miss it.
        QTRY_VERIFY(s.page->PTShellList1->viewport()->rect().contains(s.page->PTShellList1->visualRect(search)));
        const QPoint at = s.page->PTShellList1->visualRect(search).center();
        // Real mouse events, so the double click reaches the page through the view's own signals
        // and not through a direct call.
        QTest::mouseClick(s.page->PTShellList1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(s.page->PTShellList1->viewport(), Qt::LeftButton, {}, at);
        s.page->PTShellList1DblClick(s.item(QStringLiteral("Windows Favorite.url")));
        // No address, or a file that is no favorite: nothing opens, nothing is run.
        s.page->PTShellList1DblClick(s.item(QStringLiteral("Lower.url")));
        s.page->PTShellList1DblClick(s.item(QStringLiteral("Page.htm")));
        // Only two addresses are opened, in this order: Search through the mouse and the copied
        // favorite through the direct call.
        QCOMPARE(s.frame.opened, (QStringList{QStringLiteral("http://search.example/"),
                                              QStringLiteral("http://www.example.org/caf\u00e9")}));
    }

    void addToFavoritesWritesTheCurrentPage_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("file");
        // Favorites are written with the extension ".Url"; a slash in the title becomes an
        // underscore while a colon is kept, and a title that is only the address gives the host
        // name.
        QTest::newRow("titled") << QStringLiteral("Daily News") << QStringLiteral("http://news.example/")
                                << QStringLiteral("Daily News.Url");
        QTest::newRow("a title with slashes") << QStringLiteral("Sport/Weather: today") << QStringLiteral("http://sport.example/")
                                              << QStringLiteral("Sport_Weather: today.Url");
        QTest::newRow("no title of its own") << QStringLiteral("https://host.example/a/b") << QStringLiteral("https://host.example/a/b")
                                             << QStringLiteral("host.example.Url");
    }

    void addToFavoritesWritesTheCurrentPage()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, file);
        Setup s;
        // The page is put in a toolbox behind another item, so the test can see the page bring
        // itself forward when the action runs.
        QToolBox pager;
        pager.addItem(new QWidget, QStringLiteral("Web Pages"));
        pager.addItem(s.page.get(), QStringLiteral("Favorites"));
        s.setCurrentPage(title, address);

        s.addFavorite();
        QCOMPARE(pager.currentWidget(), s.page.get()); // the Favorites page comes forward
        const QString path = s.home + QLatin1Char('/') + file;
        // The file has to match, line for line, what ShortcutFile::lines builds for that address.
        QCOMPARE(LineFile::read(path), ShortcutFile::lines(address));
        QVERIFY(s.item(file).isValid()); // and shows the new favorite
        QVERIFY(s.prompter.questions.isEmpty());
        QVERIFY(s.prompter.errors.isEmpty());
        // The toolbox is destroyed before s and would delete the widgets it holds, so the page is
        // taken out and unparented first to leave its deletion to the unique_ptr alone.
        pager.removeItem(1);
        s.page->setParent(nullptr);
    }

    void aSelectedFolderTakesTheFavorite()
    {
        Setup s;
        s.setCurrentPage(QStringLiteral("Page"), QStringLiteral("http://page.example/"));
        // With a folder row selected, the new favorite is expected to go inside that folder and
        // not into the one shown.
        s.page->PTShellList1->selectRow(s.item(QStringLiteral("News")).row());
        s.addFavorite();
        QCOMPARE(addressIn(s.home + QLatin1String("/News/Page.Url")), QStringLiteral("http://page.example/"));
        QVERIFY(!QFile::exists(s.home + QLatin1String("/Page.Url")));

        // A selected favorite is no folder: the favorite goes into the folder shown.
        s.page->PTShellList1->selectRow(s.item(QStringLiteral("Search.url")).row());
        s.addFavorite();
        QCOMPARE(addressIn(s.home + QLatin1String("/Page.Url")), QStringLiteral("http://page.example/"));
    }

    void aFavoriteOfAnotherPageIsReplacedOnlyWhenTheUserSays_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("kept");
        // Columns: the page's address, the scripted answer, whether a question is expected, and
        // the address the file should hold afterwards; the same address never asks.
        QTest::newRow("same page: replaced quietly") << QStringLiteral("http://search.example/") << false << false
                                                      << QStringLiteral("http://search.example/");
        QTest::newRow("another page, Yes") << QStringLiteral("http://other.example/") << true << true
                                           << QStringLiteral("http://other.example/");
        QTest::newRow("another page, No") << QStringLiteral("http://other.example/") << false << true
                                          << QStringLiteral("http://search.example/");
    }

    void aFavoriteOfAnotherPageIsReplacedOnlyWhenTheUserSays()
    {
        QFETCH(QString, address);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QString, kept);
        Setup s;
        // Named "Search.url" on disk: the favorite "Search" is that same file.
        s.setCurrentPage(QStringLiteral("Search"), address);
        // The prompter gives this answer to any question, and it records each question text.
        s.prompter.answer = answer;
        s.addFavorite();
        QCOMPARE(s.prompter.questions.size(), asked ? 1 : 0);
        if (asked) {
            // The question has to name both the address already stored and the new one.
            QVERIFY(s.prompter.questions.first().contains(QStringLiteral("http://search.example/")));
            QVERIFY(s.prompter.questions.first().contains(QStringLiteral("http://other.example/")));
        }
        QCOMPARE(addressIn(s.home + QLatin1String("/Search.url")), kept);
        // Whatever the answer, no second file such as a numbered copy is made next to Search.url.
        QCOMPARE(QDir(s.home).entryList(QDir::Files), QStringList{QStringLiteral("Search.url")});
    }

    void withoutAPageOrAPlaceNothingIsWrittenAndTheUserIsTold()
    {
        Setup s;
        // No current page has been set, so the user gets one information message and no file is
        // written.
        s.addFavorite();
        QCOMPARE(s.prompter.informations.size(), 1);
        QCOMPARE(QDir(s.home).entryList(QDir::Files), QStringList{QStringLiteral("Search.url")});

        // A folder in the way of the favorite's file.
        QVERIFY(QDir(s.home).mkdir(QStringLiteral("Blocked.Url")));
        s.setCurrentPage(QStringLiteral("Blocked"), QStringLiteral("http://blocked.example/"));
        // Called directly with the Favorites folder; it returns false and reports exactly one
        // error.
        QVERIFY(!s.page->WriteShortcutFile(s.home));
        QCOMPARE(s.prompter.errors.size(), 1);
    }
};

KAVIMO_TEST_MAIN(TestFavoritesPage)
#include "tst_FavoritesPage.moc"
