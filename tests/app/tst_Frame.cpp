// The main frame driven through its own widgets: start-up, shutdown, the toolbar and
// menu commands, the address box and the History page. Browser windows use the fake
// control; the real engine is exercised in tests/browser.

#include "FakeBrowserControl.h"
#include "FileBytes.h"
#include "FrameFixture.h"
#include "ModelText.h"
#include "TestMain.h"
#include "app/HistoryModel.h"
#include "app/HistoryPage.h"
#include "browser/AddressBox.h"
#include "browser/OpenPagesModel.h"
#include "panel/OfflinePage.h"
#include "panel/WebPagesPage.h"
#include "browser/FindBar.h"
#include "browser/TChildWin1.h"
#include "common/LineFile.h"
#include "common/LocaleText.h"
#include "lists/store/ListStore.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QString PageA = QStringLiteral("http://a.example/");
const QString PageB = QStringLiteral("http://b.example/");
const QString PageC = QStringLiteral("http://c.example/");
const QString PageD = QStringLiteral("http://d.example/");
const QString LastOne = QStringLiteral("http://last.example/");
const QString Search = QStringLiteral("http://search.example/");

// A day of an earlier session, as a History.Ini of that time holds it.
const QByteArray EarlierHistory = "## EARLIER DAY\r\nOld - http://old.example/ - earlier\r\n";

FakeBrowserControl *fakeOf(TChildWin1 *window)
{
    return qobject_cast<FakeBrowserControl *>(window->control());
}

QStringList captions(const TKavimo1 &frame)
{
    QStringList list;
    for (TChildWin1 *window : frame.browserWindows())
        list << window->windowTitle();
    return list;
}

// Opens address in a new window and plays its load, so the window has a title.
TChildWin1 *openLoaded(TKavimo1 &frame, const QString &title, const QString &address)
{
    frame.OpenWebPage(address);
    TChildWin1 *window = frame.browserWindows().constLast();
    fakeOf(window)->load(title, address);
    return window;
}

void activateWindowOf(TKavimo1 &frame, TChildWin1 *window)
{
    frame.workspace()->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
}

// The lines of a file the program wrote, read byte by byte so that a line ending in
// anything but CR LF shows as a difference; an empty list when one does.
QStringList crlfLines(const QString &path)
{
    const QByteArray bytes = readBytes(path);
    if (!bytes.endsWith("\r\n") || bytes.count('\n') != bytes.count("\r\n"))
        return {};
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// Sets line 3 (the search page) of an Options.INI written by the fixture.
bool setSearchPage(const QString &path, const QString &page)
{
    QStringList lines = LineFile::read(path);
    if (lines.size() != 36)
        return false;
    lines[2] = page;
    return LineFile::write(path, lines);
}

QImage imageOf(const QIcon &icon, const QSize &size)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

QString todayText(const FrameFixture &f)
{
    return LocaleText::shortDate(f.clock.time.date()).toUpper();
}

// Opens the History page and unfolds it, so every node can be clicked.
QPoint historyNodeCenter(TKavimo1 &frame, const QModelIndex &index)
{
    frame.AdvOfficePager1->setCurrentIndex(5);
    frame.historyPage()->TreeView5->expandAll();
    frame.historyPage()->TreeView5->scrollTo(index);
    return frame.historyPage()->TreeView5->visualRect(index).center();
}

} // namespace

class TestFrame : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ start-up

    void startPages_data()
    {
        QTest::addColumn<QStringList>("startPages");
        QTest::addColumn<QString>("lastPage");
        QTest::addColumn<QString>("searchPage");
        QTest::addColumn<QStringList>("opened");

        QTest::newRow("start pages in order")
            << QStringList{PageA, PageB, PageC, PageD} << QString() << QString()
            << QStringList{PageA, PageB, PageC, PageD};
        QTest::newRow("no first start page: last page, search page, the others")
            << QStringList{QString(), PageB, PageC, PageD} << LastOne << Search
            << QStringList{LastOne, Search, PageB, PageC, PageD};
        QTest::newRow("last page only when the first start page is empty")
            << QStringList{PageA} << LastOne << QString() << QStringList{PageA};
        QTest::newRow("a start page equal to the last page in another case is skipped")
            << QStringList{QString(), PageB, LastOne.toUpper(), PageD} << LastOne << QString()
            << QStringList{LastOne, PageB, PageD};
        QTest::newRow("the first start page equal to the last page is skipped")
            << QStringList{LastOne, PageB} << LastOne << QString() << QStringList{PageB};
        QTest::newRow("compared with the last page as read, while the first windows come up")
            << QStringList{PageA, PageB, QString(), LastOne.toUpper()} << LastOne << Search
            << QStringList{Search, PageA, PageB};
        QTest::newRow("equal start pages open twice")
            << QStringList{PageA, PageA} << QString() << QString() << QStringList{PageA, PageA};
        QTest::newRow("search page only") << QStringList{} << QString() << Search << QStringList{Search};
        QTest::newRow("nothing to open") << QStringList{} << QString() << QString() << QStringList{};
    }

    void startPages()
    {
        QFETCH(QStringList, startPages);
        QFETCH(QString, lastPage);
        QFETCH(QString, searchPage);
        QFETCH(QStringList, opened);
        FrameFixture f;
        f.writeOptions(startPages, lastPage);
        if (!searchPage.isEmpty())
            QVERIFY(setSearchPage(f.folder() + QStringLiteral("/Options.INI"), searchPage));
        TKavimo1 &frame = f.start();
        QCOMPARE(captions(frame), opened);
        // Each window was asked for its page.
        for (TChildWin1 *window : frame.browserWindows())
            QCOMPARE(fakeOf(window)->calls.filter(QStringLiteral("navigate ")).size(), 1);
        for (const char *folder : {"WebPages", "Temp", "EMailAttachments"})
            QVERIFY2(QFileInfo(f.folder() + QLatin1Char('/') + QLatin1String(folder)).isDir(), folder);
        QCOMPARE(frame.AdvOfficePager1->currentIndex(), 2);
        QCOMPARE(frame.AdvOfficePager1->itemText(2), QStringLiteral("Favorites"));
    }

    void firstStartInAnEmptyFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FrameFixture f(FrameFixture::Engine::Fake, dir.path());
        TKavimo1 &frame = f.start();
        QCOMPARE(captions(frame),
                 QStringList({Settings::DefaultSearchPage,
                              QUrl::fromLocalFile(dir.path() + QStringLiteral("/Help/Welcome.htm")).toString()}));
        // Only the three folders and the database (with its journal while it is open)
        // appear, beside the pictures the fixture put there.
        const QDir folder(dir.path());
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QCOMPARE(folder.entryList(all, QDir::Name),
                 QStringList({"Bmps", "EMailAttachments", "FileCnfg.db", "FileCnfg.db-shm", "FileCnfg.db-wal",
                              "Temp", "WebPages"}));
        for (const char *name : {"WebPages", "Temp", "EMailAttachments"})
            QVERIFY(QDir(folder.filePath(QLatin1String(name))).isEmpty(all));

        frame.close();
        const QStringList lines = crlfLines(folder.filePath(QStringLiteral("Options.INI")));
        QCOMPARE(lines.size(), 36);
        // The welcome page is the program's own: kept relative to the program folder.
        QCOMPARE(lines.at(0), QStringLiteral("Help/Welcome.htm"));
        QCOMPARE(lines.at(2), Settings::DefaultSearchPage);
        // Nothing was browsed, so there is no history to keep.
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("History.Ini"))));
        QVERIFY(f.prompter.errors.isEmpty());
        QVERIFY(f.prompter.informations.isEmpty());
    }

    void startupAddsTodayToTheKeptHistory()
    {
        FrameFixture f;
        f.writeOptions({});
        QVERIFY(writeBytes(f.folder() + QStringLiteral("/History.Ini"), EarlierHistory));
        f.clock.time = QDateTime(QDate(2027, 3, 4), QTime(14, 5, 6));
        TKavimo1 &frame = f.start();
        const QString today = LocaleText::shortDate(QDate(2027, 3, 4)).toUpper();
        QCOMPARE(treeOf(*frame.historyPage()->model()),
                 QStringList({"D EARLIER DAY", "P Old - http://old.example/ - earlier", "D " + today}));
        QCOMPARE(frame.historyPage()->model()->store().todayDay(), 1);
        QVERIFY(frame.historyPage()->HistoryLabel->text().isEmpty());
    }

    // ------------------------------------------------------------ shutdown

    void shutdown_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("browse");

        QTest::newRow("close, nothing browsed") << "close" << false;
        QTest::newRow("File > Exit, a page browsed") << "Exit1" << true;
        QTest::newRow("F12, nothing browsed") << "F12" << false;
        QTest::newRow("F12, a page browsed") << "F12" << true;
    }

    void shutdown()
    {
        QFETCH(QString, how);
        QFETCH(bool, browse);
        FrameFixture f;
        f.writeOptions({PageA});
        const QString historyPath = f.folder() + QStringLiteral("/History.Ini");
        QVERIFY(writeBytes(historyPath, EarlierHistory));
        const QDateTime oldTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
        {
            QFile file(historyPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(oldTime, QFileDevice::FileModificationTime));
        }
        TKavimo1 &frame = f.start();
        if (browse)
            fakeOf(frame.browserWindows().at(0))->load(QStringLiteral("Page A"), PageA);
        QCOMPARE(f.program().context().history.isModified(), browse);

        frame.move(37, 41);
        frame.resize(1010, 690);
        QTRY_COMPARE(frame.pos(), QPoint(37, 41));
        QTRY_COMPARE(frame.size(), QSize(1010, 690));

        if (how == QLatin1String("close")) {
            QVERIFY(frame.close());
        } else if (how == QLatin1String("Exit1")) {
            QCOMPARE(frame.action(QStringLiteral("Exit1"))->shortcut(), QKeySequence(Qt::Key_F12));
            frame.action(QStringLiteral("Exit1"))->trigger();
        } else {
            frame.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&frame));
            QTest::keyClick(&frame, Qt::Key_F12);
        }
        QVERIFY(!frame.isVisible());

        const QStringList options = crlfLines(f.folder() + QStringLiteral("/Options.INI"));
        QCOMPARE(options.size(), 36);
        QCOMPARE(options.mid(4, 4), QStringList({"37", "41", "690", "1010"}));
        QCOMPARE(options.at(0), PageA);

        if (browse) {
            const QStringList history = crlfLines(historyPath);
            QCOMPARE(history, QStringList({"## EARLIER DAY", "Old - http://old.example/ - earlier",
                                           "## " + todayText(f),
                                           "Page A - " + PageA + " - " + frame.historyPage()->NowText()}));
        } else {
            QCOMPARE(readBytes(historyPath), EarlierHistory);
            QCOMPARE(QFileInfo(historyPath).lastModified().toUTC(), oldTime);
        }
        QVERIFY(f.prompter.errors.isEmpty());
    }

    void frameGoesWhileAClosedWindowAwaitsDeletion()
    {
        // A closed window is deleted later; the frame may go first and must not hear of it.
        QPointer<TChildWin1> window;
        {
            FrameFixture f;
            f.writeOptions({PageA});
            TKavimo1 &frame = f.start();
            window = frame.browserWindows().at(0);
            QVERIFY(window->parentWidget()->close());
            QVERIFY(frame.browserWindows().isEmpty());
            QVERIFY(!window.isNull());
        }
        QVERIFY(window.isNull());
    }

    // ------------------------------------------------------------ damaged surroundings

    void unwritableProgramFolder_data()
    {
        QTest::addColumn<bool>("underAFile");
        QTest::newRow("under a regular file") << true;
        QTest::newRow("under /proc/self") << false;
    }

    void unwritableProgramFolder()
    {
        QFETCH(bool, underAFile);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString folder = QStringLiteral("/proc/self/kavimo-program");
        if (underAFile) {
            QVERIFY(writeBytes(dir.filePath(QStringLiteral("plain")), "not a folder"));
            folder = dir.filePath(QStringLiteral("plain/program"));
        }
        FrameFixture f(FrameFixture::Engine::Fake, folder);
        TKavimo1 &frame = f.start();
        QVERIFY(frame.isVisible());
        QCOMPARE(frame.browserWindows().size(), 2); // search page and welcome page
        QCOMPARE(frame.AdvOfficePager1->currentIndex(), 2);
        QTRY_COMPARE(f.prompter.informations.size(), 1);
        QVERIFY2(f.prompter.informations.constFirst().contains(folder),
                 qPrintable(f.prompter.informations.constFirst()));
        QCoreApplication::processEvents();
        QCOMPARE(f.prompter.informations.size(), 1);

        // Browsing still works and closing says nothing more.
        fakeOf(frame.browserWindows().at(0))->load(QStringLiteral("Page A"), PageA);
        QVERIFY(frame.close());
        QCoreApplication::processEvents();
        QVERIFY(f.prompter.errors.isEmpty());
        QCOMPARE(f.prompter.informations.size(), 1);
        if (underAFile)
            QCOMPARE(readBytes(dir.filePath(QStringLiteral("plain"))), QByteArray("not a folder"));
    }

    void damagedOptionsFile_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<bool>("keepFirstLines");
        QTest::addColumn<QStringList>("opened");

        QByteArray garbage;
        for (int i = 0; i < 4096; ++i)
            garbage += char((i * 151 + 7) % 256);

        // The first four lines (start page, last page, search page, picture) are whole.
        QTest::newRow("cut after the fourth line") << QByteArray() << true << QStringList{PageA};
        QTest::newRow("binary garbage after the fourth line") << garbage << true << QStringList{PageA};
        QTest::newRow("binary garbage throughout") << garbage << false << QStringList{};
    }

    void damagedOptionsFile()
    {
        QFETCH(QByteArray, damage);
        QFETCH(bool, keepFirstLines);
        QFETCH(QStringList, opened);
        FrameFixture f;
        const QString path = f.folder() + QStringLiteral("/Options.INI");
        f.writeOptions({PageA, PageB});
        QByteArray bytes;
        if (keepFirstLines) {
            const QList<QByteArray> lines = readBytes(path).split('\n');
            for (int i = 0; i < 4; ++i)
                bytes += lines.at(i) + '\n';
        }
        QVERIFY(writeBytes(path, bytes + damage));

        TKavimo1 &frame = f.start();
        QVERIFY(frame.isVisible());
        if (keepFirstLines)
            QCOMPARE(captions(frame), opened);
        // The last start-up steps ran.
        QCOMPARE(frame.AdvOfficePager1->currentIndex(), 2);
        QCOMPARE(frame.historyPage()->model()->store().todayDay(), 0);

        QVERIFY(frame.close());
        QVERIFY(f.prompter.errors.isEmpty());
        const QStringList lines = crlfLines(path);
        QCOMPARE(lines.size(), 36);
        if (keepFirstLines) {
            QCOMPARE(lines.at(0), PageA);
            QCOMPARE(lines.at(2), QString()); // the search page as read, not the default
        }
        QCOMPARE(lines.mid(4, 4), QStringList({QString::number(frame.x()), QString::number(frame.y()),
                                               QString::number(frame.height()),
                                               QString::number(frame.width())}));
    }

    // ------------------------------------------------------------ address box

    void enterOnTheAddressBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("searchPage");
        QTest::addColumn<QString>("opened"); // the new window's address; empty: none
        QTest::addColumn<int>("shown");      // the window brought forward, -1 for a new one or none

        const QString search = QStringLiteral("http://search.example/");
        QTest::newRow("an address, Return") << "http://typed.example/x?y=1" << int(Qt::Key_Return) << search
                                            << "http://typed.example/x?y=1" << -1;
        QTest::newRow("an address, keypad Enter") << "www.typed.example" << int(Qt::Key_Enter) << search
                                                  << "www.typed.example" << -1;
        QTest::newRow("a host and port") << "localhost:8080" << int(Qt::Key_Return) << search << "localhost:8080" << -1;
        QTest::newRow("localhost") << "localhost" << int(Qt::Key_Return) << search << "localhost" << -1;
        QTest::newRow("a local path with a blank") << "/tmp/My Page.htm" << int(Qt::Key_Return) << search
                                                   << "/tmp/My Page.htm" << -1;
        QTest::newRow("an open window's title") << "Page A" << int(Qt::Key_Return) << search << QString() << 0;
        QTest::newRow("an open window's title in another case") << "PAGE A" << int(Qt::Key_Return) << search
                                                                << QString() << 0;
        QTest::newRow("words are looked up") << "hello world" << int(Qt::Key_Return) << search
                                             << search + "?q=hello%20world" << -1;
        QTest::newRow("blanks around words") << "  two words " << int(Qt::Key_Return) << search
                                             << search + "?q=two%20words" << -1;
        QTest::newRow("one word") << "kavimo" << int(Qt::Key_Return) << search << search + "?q=kavimo" << -1;
        QTest::newRow("a search page with a query of its own")
            << "cats & dogs" << int(Qt::Key_Return) << "http://search.example/find?lang=en"
            << "http://search.example/find?lang=en&q=cats%20%26%20dogs" << -1;
        QTest::newRow("a search page ending in its query")
            << "cats" << int(Qt::Key_Return) << "http://search.example/?q=" << "http://search.example/?q=cats" << -1;
        QTest::newRow("no search page") << "cats" << int(Qt::Key_Return) << QString()
                                        << Settings::DefaultSearchPage + "?q=cats" << -1;
        QTest::newRow("nothing typed") << "   " << int(Qt::Key_Return) << search << QString() << -1;
    }

    void enterOnTheAddressBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, searchPage);
        QFETCH(QString, opened);
        QFETCH(int, shown);
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        f.settings.SearchPage = searchPage;
        const QList<TChildWin1 *> windows{openLoaded(frame, QStringLiteral("Page A"), PageA),
                                          openLoaded(frame, QStringLiteral("Page B"), PageB)};
        const QString lastPage = f.settings.LastPage;
        frame.CMBADDR->lineEdit()->clear();
        // Keys go where the keyboard focus of the address box lives: the combo box,
        // which hands them to its line edit.
        QTest::keyClicks(frame.CMBADDR, typed);
        QCOMPARE(frame.CMBADDR->currentText(), typed);
        QTest::keyClick(frame.CMBADDR, Qt::Key(key));
        QCOMPARE(frame.browserWindows().size(), opened.isEmpty() ? 2 : 3);
        QVERIFY(f.prompter.errors.isEmpty());
        if (!opened.isEmpty()) {
            // Every window opened has a page to show.
            QCOMPARE(frame.browserWindows().at(2)->windowTitle(), opened);
            QCOMPARE(frame.activeBrowserWindow(), frame.browserWindows().at(2));
            QCOMPARE(fakeOf(frame.browserWindows().at(2))->calls.filter(QStringLiteral("navigate ")).size(), 1);
        } else if (shown >= 0) {
            QCOMPARE(frame.activeBrowserWindow(), windows.at(shown));
            QCOMPARE(f.frame().currentPage().address, PageA);
        }
        QVERIFY(!f.settings.LastPage.isEmpty());
        if (opened.isEmpty())
            QCOMPARE(f.settings.LastPage, shown >= 0 ? PageA : lastPage);
    }

    void aWindowWithoutItsPageKeepsLastPage()
    {
        // The activation of a window whose page has not arrived yet leaves LastPage, so
        // that Options.INI keeps the last page really seen.
        FrameFixture f;
        f.writeOptions({}, LastOne);
        TKavimo1 &frame = f.start();
        f.settings.SearchPage = Search;
        f.settings.StartPage1 = PageD;
        QCOMPARE(f.settings.LastPage, LastOne);
        frame.OpenWebPage(PageA);
        TChildWin1 *opened = frame.browserWindows().constLast();
        activateWindowOf(frame, frame.browserWindows().constFirst());
        activateWindowOf(frame, opened);
        QCOMPARE(frame.activeBrowserWindow(), opened);
        QCOMPARE(f.frame().currentPage().address, QString());
        QCOMPARE(f.settings.LastPage, LastOne);
        QVERIFY(frame.close());
        QCOMPARE(crlfLines(f.folder() + QStringLiteral("/Options.INI")).value(1), LastOne);
    }

    void choosingTheSecondOfTwoEqualTitles()
    {
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        TChildWin1 *first = openLoaded(frame, QStringLiteral("Same Title"), PageA);
        TChildWin1 *second = openLoaded(frame, QStringLiteral("Same Title"), PageB);
        openLoaded(frame, QStringLiteral("Page C"), PageC);

        for (TChildWin1 *chosen : {second, first}) {
            frame.CMBADDR->showPopup();
            QAbstractItemView *list = frame.CMBADDR->view();
            QTRY_VERIFY(list->isVisible());
            list->setCurrentIndex(list->model()->index(frame.workspace()->tiles()->TileIndex(chosen), 0));
            QTest::keyClick(list, Qt::Key_Return);
            QTRY_COMPARE(frame.activeBrowserWindow(), chosen);
            QCOMPARE(f.frame().currentPage().address, chosen == first ? PageA : PageB);
        }
        QCOMPARE(frame.browserWindows().size(), 3);
    }

    void choosingAnEntryBringsItsWindowForward()
    {
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        TChildWin1 *a = openLoaded(frame, QStringLiteral("Page A"), PageA);
        TChildWin1 *b = openLoaded(frame, QStringLiteral("Page B"), PageB);
        QCOMPARE(frame.activeBrowserWindow(), b);
        QCOMPARE(frame.CMBADDR->count(), 2);

        frame.CMBADDR->showPopup();
        QAbstractItemView *list = frame.CMBADDR->view();
        QTRY_VERIFY(list->isVisible());
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(frame.activeBrowserWindow(), a);
        QCOMPARE(frame.browserWindows().size(), 2);
        QCOMPARE(f.frame().currentPage().address, PageA);
        QCOMPARE(frame.CMBADDR->currentText(), QStringLiteral("Page A"));
    }

    void goButton_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");

        QTest::newRow("http address") << "http://go.example/" << "http://go.example/";
        QTest::newRow("www address") << "www.go.example" << "www.go.example";
        QTest::newRow("an address that is not a title") << PageA << PageA;
        QTest::newRow("a title in another case opens its page") << "pAGE a" << PageA;
        QTest::newRow("the active window's title") << "Page B" << PageB;
        // Words that are no address are looked up on the search page.
        QTest::newRow("other text") << "no such window" << Search + "?q=no%20such%20window";
        QTest::newRow("a part of a title") << "Page" << Search + "?q=Page";
    }

    void goButton()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        f.settings.SearchPage = Search;
        openLoaded(frame, QStringLiteral("Page A"), PageA);
        openLoaded(frame, QStringLiteral("Page B"), PageB);
        QCOMPARE(f.frame().currentPage().address, PageB);
        frame.CMBADDR->setEditText(text);
        QTest::mouseClick(frame.toolButton(QStringLiteral("TGoBtn")), Qt::LeftButton);
        QCOMPARE(frame.browserWindows().size(), 3);
        QCOMPARE(frame.browserWindows().at(2)->windowTitle(), opened);
    }

    // ------------------------------------------------------------ toolbar and menu commands

    void switchButton()
    {
        FrameFixture f;
        f.writeOptions({PageA});
        TKavimo1 &frame = f.start();
        QToolButton *button = frame.toolButton(QStringLiteral("TSwitchBtn"));
        const QImage on = QImage(f.folder() + QStringLiteral("/Bmps/BulbOn.Bmp")).convertToFormat(QImage::Format_ARGB32);
        const QImage off = QImage(f.folder() + QStringLiteral("/Bmps/BulbOff.Bmp")).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!on.isNull() && !off.isNull() && on != off);
        QCOMPARE(imageOf(button->icon(), on.size()), on);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(imageOf(button->icon(), off.size()), off);
        QVERIFY(!frame.workspace()->opensInNewWindow());
        QPointer<TChildWin1> replaced = frame.browserWindows().at(0);
        frame.OpenWebPage(PageB);
        QCOMPARE(captions(frame), QStringList{PageB});
        QTRY_VERIFY(replaced.isNull());

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(imageOf(button->icon(), on.size()), on);
        QVERIFY(frame.workspace()->opensInNewWindow());
        frame.OpenWebPage(PageC);
        QCOMPARE(captions(frame), QStringList({PageB, PageC}));
    }

    void commandsOpenTheirPage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("opened");

        // Help and F1 show the help window, which the help window's own tests check.
        QTest::newRow("New") << "TNewWinBtn" << QKeySequence() << "http://start.example/";
        QTest::newRow("Home") << "THomeBtn" << QKeySequence() << "http://home.example/";
        QTest::newRow("Find") << "TSearchBtn" << QKeySequence() << "http://search.example/";
        QTest::newRow("Ctrl+N") << QString() << QKeySequence(Qt::CTRL | Qt::Key_N) << "http://start.example/";
    }

    void commandsOpenTheirPage()
    {
        QFETCH(QString, button);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, opened);
        FrameFixture f;
        f.writeOptions({PageA});
        TKavimo1 &frame = f.start();
        f.settings.StartPage1 = QStringLiteral("http://start.example/");
        frame.setHomePage(QStringLiteral("http://home.example/"));
        f.settings.SearchPage = QStringLiteral("http://search.example/");
        if (keys.isEmpty()) {
            QTest::mouseClick(frame.toolButton(button), Qt::LeftButton);
        } else {
            frame.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&frame));
            QTest::keySequence(&frame, keys);
        }
        QCOMPARE(captions(frame), QStringList({PageA, opened}));
        QCOMPARE(frame.activeBrowserWindow(), frame.browserWindows().at(1));
    }

    void openFile_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("a file chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    void openFile()
    {
        QFETCH(bool, chosen);
        FrameFixture f;
        f.writeOptions({});
        const QString path = f.folder() + QStringLiteral("/WebPages/Saved Page.htm");
        TKavimo1 &frame = f.start();
        QVERIFY(writeBytes(path, "<title>Saved</title>"));
        const QString home = frame.workspace()->homePage();
        f.prompter.fileName = chosen ? path : QString();
        frame.action(QStringLiteral("OpenFile1"))->trigger();
        QCOMPARE(frame.workspace()->homePage(), chosen ? path : home);
        QCOMPARE(captions(frame), chosen ? QStringList{path} : QStringList{});
        if (chosen)
            QCOMPARE(fakeOf(frame.browserWindows().at(0))->calls,
                     QStringList{QStringLiteral("navigate ") + QUrl::fromLocalFile(path).toString()});
    }

    void homeOfOpenWindowsFollowsOpenFile()
    {
        FrameFixture f;
        f.writeOptions({PageA, PageB});
        const QString path = f.folder() + QStringLiteral("/WebPages/Saved Page.htm");
        TKavimo1 &frame = f.start();
        QVERIFY(writeBytes(path, "<title>Saved</title>"));
        const QList<TChildWin1 *> before = frame.browserWindows();
        QCOMPARE(before.size(), 2);
        f.prompter.fileName = path;
        frame.action(QStringLiteral("OpenFile1"))->trigger();
        // The windows that were open before, and the one Open File opened.
        for (TChildWin1 *window : frame.browserWindows()) {
            QTest::mouseClick(window->button(QStringLiteral("HomeBtn")), Qt::LeftButton);
            QCOMPARE(fakeOf(window)->calls.constLast(), QStringLiteral("home ") + QUrl::fromLocalFile(path).toString());
        }
        // So does the toolbar's Home.
        QTest::mouseClick(frame.toolButton(QStringLiteral("THomeBtn")), Qt::LeftButton);
        QCOMPARE(captions(frame).constLast(), path);
    }

    void refusedStartPagesAreToldOnceWithoutBlocking()
    {
        FrameFixture f;
        f.writeOptions({PageA, QStringLiteral("javascript:alert(1)"), QStringLiteral("chrome://gpu")});
        TKavimo1 &frame = f.start();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Whatever start-up left to tell later has been told by the time this runs.
        bool settled = false;
        QTimer::singleShot(0, &frame, [&settled] { settled = true; });
        QTRY_VERIFY(settled);
        QCOMPARE(f.prompter.errors, QStringList());
        QCOMPARE(f.prompter.informations, QStringList());
        QCOMPARE(captions(frame), QStringList{PageA});
        const QString notice = frame.workspace()->notice();
        QVERIFY2(notice.contains(QStringLiteral("javascript:alert(1)")) && notice.contains(QStringLiteral("chrome://gpu")),
                 qPrintable(notice));
        // The frame answers its keys: F12 ends the program.
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_F12);
        QVERIFY(!frame.isVisible());
    }

    void previousAndNextCycle_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");

        QTest::newRow("next") << "TNextBtn" << 0 << 1;
        QTest::newRow("next wraps to the first") << "TNextBtn" << 2 << 0;
        QTest::newRow("previous") << "TPrevBtn" << 2 << 1;
        QTest::newRow("previous wraps to the last") << "TPrevBtn" << 0 << 2;
    }

    void previousAndNextCycle()
    {
        QFETCH(QString, button);
        QFETCH(int, from);
        QFETCH(int, to);
        FrameFixture f;
        f.writeOptions({PageA, PageB, PageC});
        TKavimo1 &frame = f.start();
        const QList<TChildWin1 *> windows = frame.browserWindows();
        QCOMPARE(windows.size(), 3);
        activateWindowOf(frame, windows.at(from));
        QCOMPARE(frame.activeBrowserWindow(), windows.at(from));
        QTest::mouseClick(frame.toolButton(button), Qt::LeftButton);
        QCOMPARE(frame.activeBrowserWindow(), windows.at(to));
        QCOMPARE(frame.browserWindows(), windows);
    }

    void arrangeCommandsFollowTheWindows()
    {
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        const QStringList names{"Cascade1", "TileHorizontally1", "TileVertically1"};
        for (const QString &name : names)
            QVERIFY2(!frame.action(name)->isEnabled(), qPrintable(name));
        frame.OpenWebPage(PageA);
        for (const QString &name : names)
            QVERIFY2(frame.action(name)->isEnabled(), qPrintable(name));
        frame.browserWindows().at(0)->parentWidget()->close();
        QTRY_VERIFY(frame.browserWindows().isEmpty());
        for (const QString &name : names)
            QTRY_VERIFY2(!frame.action(name)->isEnabled(), qPrintable(name));

        // With two windows the tiles share the area without overlapping.
        frame.OpenWebPage(PageA);
        frame.OpenWebPage(PageB);
        const QRect area = frame.workspace()->MdiArea->viewport()->rect();
        auto geometries = [&] {
            QList<QRect> list;
            for (TChildWin1 *window : frame.browserWindows())
                list << window->parentWidget()->geometry();
            return list;
        };
        frame.action(QStringLiteral("TileVertically1"))->trigger();
        QCOMPARE(geometries(), QList<QRect>({QRect(0, 0, area.width() / 2, area.height()),
                                             QRect(area.width() / 2, 0, area.width() - area.width() / 2, area.height())}));
        frame.action(QStringLiteral("TileHorizontally1"))->trigger();
        QCOMPARE(geometries(), QList<QRect>({QRect(0, 0, area.width(), area.height() / 2),
                                             QRect(0, area.height() / 2, area.width(), area.height() - area.height() / 2)}));
    }

    void clipboardCommands_data()
    {
        QTest::addColumn<bool>("withWindow");
        QTest::addColumn<bool>("boxFocused");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("clipboard"); // after the command
        QTest::addColumn<QString>("box");       // after the command
        QTest::addColumn<QStringList>("commands"); // what the control was asked

        const QString box = QStringLiteral("http://box.example/");
        const QString clip = QStringLiteral("http://clip.example/");
        const QStringList none;
        QTest::newRow("copy, no window") << false << true << "Copy1" << box << box << none;
        QTest::newRow("cut, no window") << false << true << "Cut1" << box << QString() << none;
        QTest::newRow("paste, no window") << false << true << "Paste1" << clip << clip << none;
        QTest::newRow("copy, window, box focused") << true << true << "Copy1" << box << box << none;
        QTest::newRow("cut, window, box focused") << true << true << "Cut1" << box << QString() << none;
        QTest::newRow("paste, window, box focused") << true << true << "Paste1" << clip << clip << none;
        QTest::newRow("copy, window, box not focused")
            << true << false << "Copy1" << clip << box << QStringList{"exec 2"};
        QTest::newRow("paste, window, box not focused")
            << true << false << "Paste1" << clip << box << QStringList{"exec 3"};
        QTest::newRow("cut, window, box not focused")
            << true << false << "Cut1" << clip << box << QStringList{"exec 1"};
    }

    void clipboardCommands()
    {
        QFETCH(bool, withWindow);
        QFETCH(bool, boxFocused);
        QFETCH(QString, action);
        QFETCH(QString, clipboard);
        QFETCH(QString, box);
        QFETCH(QStringList, commands);
        FrameFixture f;
        f.writeOptions(withWindow ? QStringList{PageA} : QStringList{});
        TKavimo1 &frame = f.start();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QApplication::clipboard()->setText(QStringLiteral("http://clip.example/"));
        frame.CMBADDR->setEditText(QStringLiteral("http://box.example/"));
        QLineEdit *edit = frame.CMBADDR->lineEdit();
        if (boxFocused)
            edit->setFocus();
        else
            frame.browserWindows().at(0)->setFocus();
        QTRY_COMPARE(edit->hasFocus(), boxFocused);

        frame.action(action)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
        QCOMPARE(frame.CMBADDR->currentText(), box);
        if (withWindow)
            QCOMPARE(fakeOf(frame.browserWindows().at(0))->calls.filter(QStringLiteral("exec ")), commands);
    }

    void keys_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QStringList>("calls"); // what the active window's control was asked
        QTest::addColumn<int>("windows");        // browser windows left
        QTest::addColumn<QString>("focus");      // the object name of what has the focus after

        QTest::newRow("F5 reloads") << QKeySequence(Qt::Key_F5) << QStringList{"reload"} << 2 << QString();
        QTest::newRow("Alt+Left goes back") << QKeySequence(Qt::ALT | Qt::Key_Left) << QStringList{"back"} << 2
                                            << QString();
        QTest::newRow("Alt+Right goes forward") << QKeySequence(Qt::ALT | Qt::Key_Right) << QStringList{"forward"}
                                                << 2 << QString();
        QTest::newRow("Ctrl+F4 closes the window") << QKeySequence(Qt::CTRL | Qt::Key_F4) << QStringList{} << 1
                                                   << QString();
        QTest::newRow("Ctrl+L goes to the address box") << QKeySequence(Qt::CTRL | Qt::Key_L) << QStringList{} << 2
                                                        << "CMBADDR";
        QTest::newRow("Ctrl+F finds in the page") << QKeySequence(Qt::CTRL | Qt::Key_F) << QStringList{} << 2
                                                  << "FindField";
    }

    void keys()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QStringList, calls);
        QFETCH(int, windows);
        QFETCH(QString, focus);
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        TChildWin1 *a = openLoaded(frame, QStringLiteral("Page A"), PageA);
        TChildWin1 *b = openLoaded(frame, QStringLiteral("Page B"), PageB);
        fakeOf(b)->setHistory(true, true);
        fakeOf(a)->calls.clear();
        fakeOf(b)->calls.clear();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        b->setFocus();
        QTest::keySequence(&frame, keys);
        QCOMPARE(fakeOf(a)->calls, QStringList());
        QTRY_COMPARE(frame.browserWindows().size(), windows);
        if (windows == 2)
            QCOMPARE(fakeOf(b)->calls, calls);
        if (focus == QLatin1String("CMBADDR")) {
            QTRY_VERIFY(frame.CMBADDR->lineEdit()->hasFocus());
            QCOMPARE(frame.CMBADDR->lineEdit()->selectedText(), frame.CMBADDR->currentText());
        } else if (!focus.isEmpty()) {
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
            QVERIFY(b->findBar()->isVisible());
        }
    }

    void editMenuOfTheActiveWindow()
    {
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        QMenu *edit = frame.action(QStringLiteral("Edit1"))->menu();
        const auto items = [&] {
            edit->popup(frame.mapToGlobal(QPoint(10, 10)));
            QStringList names;
            for (QAction *item : edit->actions())
                names << item->objectName();
            edit->hide();
            return names;
        };
        QCOMPARE(items(), QStringList({"Copy1", "Cut1", "Paste1"}));
        openLoaded(frame, QStringLiteral("Page A"), PageA);
        QCOMPARE(items(), QStringList({"Cut1", "Copy1", "Paste1"}));
        frame.browserWindows().at(0)->parentWidget()->close();
        QTRY_VERIFY(frame.browserWindows().isEmpty());
        QCOMPARE(items(), QStringList({"Copy1", "Cut1", "Paste1"}));
    }

    void placementStaysOnTheScreen_data()
    {
        QTest::addColumn<SavedPlacement>("saved");

        QTest::newRow("the largest numbers") << SavedPlacement{2147483647, 2147483647, 2147483647, 2147483647};
        QTest::newRow("30000 by 30000") << SavedPlacement{0, 0, 30000, 30000};
        QTest::newRow("far off to the left and up") << SavedPlacement{-2147483647, -2147483647, 500, 400};
        QTest::newRow("nothing saved") << SavedPlacement{0, 0, 0, 0};
        QTest::newRow("negative sizes") << SavedPlacement{10, 10, -5, -2147483647};
    }

    void placementStaysOnTheScreen()
    {
        QFETCH(SavedPlacement, saved);
        FrameFixture f;
        QVERIFY(FrameFixture::writeOptionsFile(f.folder(), {}, QString(), saved));
        TKavimo1 &frame = f.start();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(QRect(frame.pos(), frame.size())),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6").arg(frame.x()).arg(frame.y())
                                .arg(frame.width()).arg(frame.height()).arg(screen.width()).arg(screen.height())));
        QVERIFY(frame.close());
        // What is saved back is what was shown.
        const QStringList lines = crlfLines(f.folder() + QStringLiteral("/Options.INI"));
        QCOMPARE(lines.mid(4, 4), QStringList({QString::number(frame.x()), QString::number(frame.y()),
                                               QString::number(frame.height()), QString::number(frame.width())}));
    }

    void optionsThatCannotBeSavedSayWhy()
    {
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        // A folder where the file should be: it cannot be replaced.
        const QString path = f.folder() + QStringLiteral("/Options.INI");
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        QString reason;
        QVERIFY(!LineFile::write(path, {QStringLiteral("x")}, &reason));
        QVERIFY(frame.close());
        QCOMPARE(f.prompter.errors, QStringList{QStringLiteral("The options could not be saved: ") + reason});
    }

    void aHistoryReadInPartIsToldOnce()
    {
        FrameFixture f;
        f.writeOptions({});
        QByteArray history = EarlierHistory;
        for (int i = 0; i < 200; ++i)
            history += "Page " + QByteArray::number(i) + " - http://p.example/ - earlier\r\n";
        QVERIFY(writeBytes(f.folder() + QStringLiteral("/History.Ini"), history));
        const qint64 limit = LineFile::sizeLimit();
        LineFile::setSizeLimit(1000);
        TKavimo1 &frame = f.start();
        LineFile::setSizeLimit(limit);
        QTRY_COMPARE(f.prompter.informations.size(), 1);
        QVERIFY2(f.prompter.informations.constFirst().contains(QLatin1String("History.Ini")),
                 qPrintable(f.prompter.informations.constFirst()));
        openLoaded(frame, QStringLiteral("Page A"), PageA);
        QVERIFY(frame.close());
        // Told once: the file is kept whole and nothing more is said at the end.
        QCOMPARE(f.prompter.informations.size(), 1);
        QVERIFY(f.prompter.errors.isEmpty());
        QCOMPARE(readBytes(f.folder() + QStringLiteral("/History.Ini")), history);
    }

    // The lists as seen: a detail file larger than the limit, one page deleted, saved.
    void listsReadInPartAreToldOnceAndKept()
    {
        FrameFixture f;
        f.writeOptions({});
        const QByteArray lists = "News|@|Daily|@||@|\r\n";
        QByteArray details;
        for (int i = 0; i < 200; ++i)
            details += "News|@|http://p" + QByteArray::number(i) + ".example/\r\n";
        QVERIFY(writeBytes(f.folder() + QStringLiteral("/WebPageList.Ini"), lists));
        QVERIFY(writeBytes(f.folder() + QStringLiteral("/WebPageListDtl.Ini"), details));
        const qint64 limit = LineFile::sizeLimit();
        LineFile::setSizeLimit(1000);
        TKavimo1 &frame = f.start();
        LineFile::setSizeLimit(limit);
        QTRY_COMPARE(f.prompter.informations.size(), 1);
        QVERIFY2(f.prompter.informations.constFirst().contains(QLatin1String("WebPageListDtl.Ini")),
                 qPrintable(f.prompter.informations.constFirst()));

        ListStore &store = f.program().context().lists;
        QVERIFY(store.removePage(0, 0));
        QVERIFY(store.isModified());
        QString error;
        QVERIFY(!store.SaveWebPageListDetails(&error));
        QVERIFY2(error.contains(QLatin1String("WebPageListDtl.Ini")), qPrintable(error));
        QVERIFY(frame.close());
        QCOMPARE(f.prompter.informations.size(), 1);
        QVERIFY(f.prompter.errors.isEmpty());
        QCOMPARE(readBytes(f.folder() + QStringLiteral("/WebPageList.Ini")), lists);
        QCOMPARE(readBytes(f.folder() + QStringLiteral("/WebPageListDtl.Ini")), details);
    }

    // A picture that a file names but that is a pipe nobody writes to: start-up goes on
    // without it instead of waiting for ever.
    void aPipeInAPicturesPlaceDoesNotHoldUpStartUp_data()
    {
        QTest::addColumn<bool>("listIcon");
        QTest::newRow("a list's icon") << true;
        QTest::newRow("the main window's picture") << false;
    }

    void aPipeInAPicturesPlaceDoesNotHoldUpStartUp()
    {
        QFETCH(bool, listIcon);
        FrameFixture f;
        f.writeOptions({});
        const QString pipe = f.folder() + (listIcon ? QStringLiteral("/News.bmp") : QStringLiteral("/Backdrop.jpg"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (listIcon) {
            QVERIFY(writeBytes(f.folder() + QStringLiteral("/WebPageList.Ini"), "News|@|Daily|@|" + pipe.toUtf8() + "|@|\r\n"));
        } else {
            const QString options = f.folder() + QStringLiteral("/Options.INI");
            QStringList lines = LineFile::read(options);
            QCOMPARE(lines.size(), 36);
            lines[3] = pipe; // the main window's picture
            QVERIFY(LineFile::write(options, lines));
        }
        TKavimo1 &frame = f.start();
        QVERIFY(frame.isVisible());
        QCOMPARE(f.settings.MainWindowPicture, listIcon ? QString() : pipe);
        const ListStore &store = f.program().context().lists;
        QCOMPARE(store.lists().size(), listIcon ? 1 : 0);
        if (listIcon)
            QCOMPARE(store.lists().constFirst().imageIndex, 0);
        QVERIFY(f.prompter.errors.isEmpty());
    }

    void terminationEndsLikeExit()
    {
        FrameFixture f;
        f.writeOptions({PageA});
        TKavimo1 &frame = f.start();
        fakeOf(frame.browserWindows().at(0))->load(QStringLiteral("Page A"), PageA);
        QVERIFY(f.program().context().history.isModified());
        // What the desktop sends at logout.
        QCOMPARE(::kill(::getpid(), SIGTERM), 0);
        QTRY_VERIFY(!frame.isVisible());
        QCOMPARE(crlfLines(f.folder() + QStringLiteral("/Options.INI")).size(), 36);
        QCOMPARE(crlfLines(f.folder() + QStringLiteral("/History.Ini")).constLast(),
                 "Page A - " + PageA + " - " + frame.historyPage()->NowText());
    }

    void oneProgramPerProgramFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(FrameFixture::writeOptionsFile(dir.path(), {PageA}));
        ScriptedPrompter prompter;
        KavimoProgram::Seams seams;
        seams.prompter = &prompter;
        seams.controlFactory = [] { return new FakeBrowserControl; };
        seams.offTheRecord = true;
        const auto entries = [&] {
            return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };

        auto first = std::make_unique<KavimoProgram>(dir.path(), seams);
        QVERIFY(first->start());
        first->frame()->showMinimized();
        QTRY_VERIFY(first->frame()->isMinimized());
        const QStringList before = entries();
        const QByteArray options = readBytes(dir.filePath(QStringLiteral("Options.INI")));

        // A second start on the same folder shows and writes nothing; the first comes forward.
        {
            KavimoProgram second(dir.path(), seams);
            QVERIFY(!second.start());
            QVERIFY(!second.frame());
        }
        QTRY_VERIFY(!first->frame()->isMinimized());
        QVERIFY(prompter.informations.isEmpty());
        QVERIFY(prompter.errors.isEmpty());
        QCOMPARE(entries(), before);
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("Options.INI"))), options);

        // Programs on other folders run side by side.
        FrameFixture other;
        other.writeOptions({PageB});
        QVERIFY(other.start().isVisible());

        // The folder is free again once its program has ended.
        QVERIFY(first->frame()->close());
        first.reset();
        KavimoProgram again(dir.path(), seams);
        QVERIFY(again.start());
        QVERIFY(again.frame()->isVisible());
    }

    // ------------------------------------------------------------ layout helpers

    void addressBoxTakesTheToolbarsFreeWidth()
    {
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        QToolButton *go = frame.toolButton(QStringLiteral("TGoBtn"));
        QToolButton *help = frame.toolButton(QStringLiteral("THelpBtn"));
        QToolButton *switchButton = frame.toolButton(QStringLiteral("TSwitchBtn"));
        QMap<int, int> boxWidths;
        for (int width : {1000, 1234, 1600}) {
            frame.resize(width, 700);
            QTRY_COMPARE(frame.width(), width);
            QWidget *toolbar = go->parentWidget();
            // Between Switch and Go, the box has all the room the buttons leave; the
            // last button is on the bar, not behind its extension.
            QTRY_VERIFY(help->isVisible() && toolbar->width() - help->geometry().right() < 24);
            const QRect box = frame.CMBADDR->geometry();
            QVERIFY(box.left() > switchButton->geometry().right());
            QVERIFY(box.left() - switchButton->geometry().right() < 12);
            QVERIFY(go->geometry().left() > box.right());
            QVERIFY(go->geometry().left() - box.right() < 12);
            boxWidths.insert(width, box.width());
        }
        QCOMPARE(boxWidths.value(1234) - boxWidths.value(1000), 234);
        QCOMPARE(boxWidths.value(1600) - boxWidths.value(1234), 366);
    }

    void lastCharPos_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("ch");
        QTest::addColumn<int>("position");

        QTest::newRow("last of several") << "a.b.c" << QChar('.') << 4;
        QTest::newRow("first character") << ".abc" << QChar('.') << 1;
        QTest::newRow("last character") << "abc." << QChar('.') << 4;
        QTest::newRow("none") << "abc" << QChar('.') << -1;
        QTest::newRow("empty") << "" << QChar('.') << -1;
    }

    void lastCharPos()
    {
        QFETCH(QString, text);
        QFETCH(QChar, ch);
        QFETCH(int, position);
        QCOMPARE(TKavimo1::LastCharPos(text, ch), position);
    }

    void showWindowByCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("shown"); // the window brought forward, -1 for none

        QTest::newRow("exact") << "Page A" << 0;
        QTest::newRow("lower case") << "page a" << 0;
        QTest::newRow("upper case, the second window") << "PAGE B" << 1;
        QTest::newRow("a part of a title") << "Page" << -1;
        QTest::newRow("an address") << PageA << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void showWindowByCaption()
    {
        QFETCH(QString, caption);
        QFETCH(int, shown);
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        const QList<TChildWin1 *> windows{openLoaded(frame, QStringLiteral("Page A"), PageA),
                                          openLoaded(frame, QStringLiteral("Page B"), PageB)};
        // Start from the other window, so bringing one forward shows.
        TChildWin1 *before = windows.at(shown == 0 ? 1 : 0);
        activateWindowOf(frame, before);
        QCOMPARE(frame.ShowWindowByCaption(caption), shown >= 0);
        QCOMPARE(frame.activeBrowserWindow(), shown >= 0 ? windows.at(shown) : before);
        QCOMPARE(frame.browserWindows().size(), 2);
    }

    void statusClock()
    {
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        for (const QDateTime &time : {QDateTime(QDate(2026, 12, 12), QTime(10, 11, 12)),
                                      QDateTime(QDate(2027, 1, 2), QTime(23, 4, 5))}) {
            f.clock.time = time;
            frame.Timer1Timer();
            QCOMPARE(frame.StatusPanel1->text(), QString(9, QLatin1Char(' ')) + LocaleText::shortDate(time.date())
                                                     + QLatin1Char(' ') + LocaleText::longTime(time.time()));
        }
    }

    // ------------------------------------------------------------ History page

    void historyDoubleClick_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("onDay");

        QTest::newRow("a page") << "Page A" << PageA << false;
        QTest::newRow("a title with dashes")
            << "Well-known - News - Today" << "http://b.example/a-b/c" << false;
        QTest::newRow("a day opens nothing") << "Page A" << PageA << true;
    }

    void historyDoubleClick()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(bool, onDay);
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        QVERIFY(!f.program().context().history.isModified());
        openLoaded(frame, title, address);

        // The finished page is recorded under today's node.
        const HistoryModel &model = *frame.historyPage()->model();
        const int today = frame.historyPage()->model()->store().todayDay();
        const QModelIndex day = model.indexOf(today);
        QCOMPARE(day.data().toString(), todayText(f));
        QCOMPARE(model.rowCount(day), 1);
        const QModelIndex page = model.indexOf(today, 0);
        QCOMPARE(page.data().toString(), title + " - " + address + " - " + frame.historyPage()->NowText());
        QVERIFY(f.program().context().history.isModified());

        const QModelIndex target = onDay ? day : page;
        const QPoint at = historyNodeCenter(frame, target);
        QTest::mouseClick(frame.historyPage()->TreeView5->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(frame.historyPage()->HistoryLabel->text(), target.data().toString());
        QTest::mouseDClick(frame.historyPage()->TreeView5->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(captions(frame), onDay ? QStringList{title} : QStringList({title, address}));
    }

    void historyDelete_data()
    {
        QTest::addColumn<bool>("earlierDay"); // else today's page
        QTest::addColumn<bool>("answer");

        QTest::newRow("today's page, Yes") << false << true;
        QTest::newRow("today's page, No") << false << false;
        QTest::newRow("an earlier day, Yes") << true << true;
    }

    void historyDelete()
    {
        QFETCH(bool, earlierDay);
        QFETCH(bool, answer);
        FrameFixture f;
        f.writeOptions({});
        QVERIFY(writeBytes(f.folder() + QStringLiteral("/History.Ini"), EarlierHistory));
        TKavimo1 &frame = f.start();
        openLoaded(frame, QStringLiteral("Page A"), PageA);
        // Saved, so only the deletion can make it changed again.
        QVERIFY(f.program().context().history.SaveHistory(f.folder() + QStringLiteral("/History.Ini")));
        const HistoryModel &model = *frame.historyPage()->model();
        const QStringList before = treeOf(model);
        const QString pageA = "Page A - " + PageA + " - " + frame.historyPage()->NowText();
        QCOMPARE(before, QStringList({"D EARLIER DAY", "P Old - http://old.example/ - earlier",
                                      "D " + todayText(f), "P " + pageA}));

        const QModelIndex target = earlierDay ? model.indexOf(0) : model.indexOf(1, 0);
        const QString text = target.data().toString();
        QTest::mouseClick(frame.historyPage()->TreeView5->viewport(), Qt::LeftButton, {}, historyNodeCenter(frame, target));
        QCOMPARE(frame.historyPage()->TreeView5->currentIndex(), target);
        QCOMPARE(frame.historyPage()->HistoryLabel->text(), text);
        f.prompter.answer = answer;
        QTest::keyClick(frame.historyPage()->TreeView5, Qt::Key_Delete);
        QCOMPARE(f.prompter.questions,
                 QStringList{"Do You want to Delete the Web Page from History - " + text + " ?"});
        QCOMPARE(f.program().context().history.isModified(), answer);
        // The label over the tree no longer names a deleted entry.
        QCOMPARE(frame.historyPage()->HistoryLabel->text(), answer ? QString() : text);
        QStringList after = before;
        if (answer && earlierDay)
            after.remove(0, 2);
        else if (answer)
            after.removeLast();
        QCOMPARE(treeOf(model), after);
    }

    void historyClear_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void historyClear()
    {
        QFETCH(bool, answer);
        FrameFixture f;
        f.writeOptions({});
        const QString path = f.folder() + QStringLiteral("/History.Ini");
        const QByteArray kept = EarlierHistory + "## EARLIER DAY 2\r\nOlder - http://older.example/ - earlier\r\n";
        QVERIFY(writeBytes(path, kept));
        TKavimo1 &frame = f.start();
        const QStringList before = treeOf(*frame.historyPage()->model());
        QCOMPARE(before.size(), 5);
        frame.AdvOfficePager1->setCurrentIndex(5);
        f.prompter.answer = answer;
        QTest::mouseClick(frame.historyPage()->THistClrBtn, Qt::LeftButton);
        QCOMPARE(f.prompter.questions, QStringList{"Do You want to Clear All Browsing History ?"});
        QCOMPARE(treeOf(*frame.historyPage()->model()), answer ? QStringList{"D " + todayText(f)} : before);
        QCOMPARE(f.program().context().history.isModified(), answer);

        QVERIFY(frame.close());
        if (answer)
            QCOMPARE(crlfLines(path), QStringList{"## " + todayText(f)});
        else
            QCOMPARE(readBytes(path), kept);
    }
};

KAVIMO_TEST_MAIN(TestFrame)
#include "tst_Frame.moc"
