// Browser windows on the real web engine against pages served from 127.0.0.1.

#include "FileBytes.h"
#include "FrameFixture.h"
#include "TestHttpServer.h"
#include "TestMain.h"
#include "app/HistoryModel.h"
#include "app/HistoryPage.h"
#include "browser/AddressBox.h"
#include "browser/OpenPagesModel.h"
#include "panel/OfflinePage.h"
#include "panel/WebPagesPage.h"
#include "browser/BrowserControl.h"
#include "browser/Downloads.h"
#include "browser/FindBar.h"
#include "browser/PageSecurity.h"
#include "browser/PermissionBar.h"
#include "browser/TChildWin1.h"
#include "browser/WebEngineControl.h"

#include <QComboBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int kLoadTimeout = 20000;

WebEngineControl *engineOf(TChildWin1 *window)
{
    return static_cast<WebEngineControl *>(window->control());
}

// Clicks the page of control at point as the user's mouse does, once the page has been
// drawn: only a real click lets a page open a window.
void userClick(WebEngineControl *control, const QPoint &point)
{
    QWidget *view = control->view()->focusProxy();
    QVERIFY(view);
    QTest::mouseClick(view, Qt::LeftButton, {}, point);
}

// What expression gives in the page of control, as text; "refused" when it throws.
QString evaluate(WebEngineControl *control, const QString &expression)
{
    QString result;
    bool done = false;
    control->view()->page()->runJavaScript(
        QStringLiteral("(() => { try { return String(%1); } catch (e) { return 'refused'; } })()").arg(expression),
        [&](const QVariant &value) {
            result = value.toString();
            done = true;
        });
    if (!QTest::qWaitFor([&] { return done; }, kLoadTimeout))
        return QStringLiteral("no answer");
    return result;
}

} // namespace

class TestBrowserWindows : public QObject
{
    Q_OBJECT

private:
    TestHttpServer m_server;

    QString page(const QString &path) const { return m_server.url(path).toString(); }

    // Every window's tile, address box entry and tab show its title, and the tile
    // and entry at its TileIndex are its own.
    static void verifyPaired(TKavimo1 &frame)
    {
        const QList<TChildWin1 *> windows = frame.browserWindows();
        QCOMPARE(frame.webPagesPage()->TileList1->model()->rowCount(), windows.size());
        QCOMPARE(frame.CMBADDR->count(), windows.size());
        QCOMPARE(frame.workspace()->AdvOfficeMDITabSet1->count(), windows.size());
        QSet<int> indexes;
        for (TChildWin1 *window : windows) {
            const QString title = window->windowTitle();
            QVERIFY(frame.workspace()->tiles()->TileIndex(window) >= 0);
            indexes.insert(frame.workspace()->tiles()->TileIndex(window));
            QCOMPARE(frame.webPagesPage()->TileList1->model()->index(frame.workspace()->tiles()->TileIndex(window), 0).data().toString(), title);
            QCOMPARE(frame.CMBADDR->itemText(frame.workspace()->tiles()->TileIndex(window)), title);
        }
        QCOMPARE(indexes.size(), windows.size());
    }

    static void waitLoaded(TKavimo1 &frame, int windows)
    {
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().size(), windows, kLoadTimeout);
        for (TChildWin1 *window : frame.browserWindows())
            QTRY_VERIFY_WITH_TIMEOUT(frame.workspace()->tiles()->TileIndex(window) >= 0, kLoadTimeout);
    }

private slots:
    void initTestCase()
    {
        for (const char *name : {"a", "b", "c", "d"}) {
            const QString n = QLatin1String(name);
            m_server.addHtml(QStringLiteral("/%1.html").arg(n), QStringLiteral("Page %1").arg(n.toUpper()),
                             QStringLiteral("<p>Page %1</p><a id=\"l\" href=\"/b.html\">to B</a>").arg(n));
        }
        m_server.addHtml(QStringLiteral("/untitled.html"), QString(), QStringLiteral("<p>no title</p>"));
        m_server.addHtml(QStringLiteral("/frames.html"), QStringLiteral("Framed"),
                         QStringLiteral("<iframe src=\"/a.html\"></iframe><iframe src=\"/c.html\"></iframe>"
                                        "<iframe src=\"/d.html\"></iframe>"));
        QVERIFY(m_server.start());
    }

    void startPagesOpenInTheirOwnWindows()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/a.html"), page("/b.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 2);
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().at(0)->windowTitle(), QStringLiteral("Page A"), kLoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().at(1)->windowTitle(), QStringLiteral("Page B"), kLoadTimeout);
        verifyPaired(frame);
        QStringList tabs;
        for (int i = 0; i < frame.workspace()->AdvOfficeMDITabSet1->count(); ++i)
            tabs << frame.workspace()->AdvOfficeMDITabSet1->tabText(i);
        QCOMPARE(tabs, QStringList({"Page A", "Page B"}));
        // The first start page is brought to the front at the end of start-up.
        QCOMPARE(frame.activeBrowserWindow(), frame.browserWindows().at(0));
    }

    void openWebPage_data()
    {
        QTest::addColumn<bool>("newWindow");
        QTest::addColumn<int>("windowsBefore");
        QTest::addColumn<int>("windowsAfter");
        QTest::newRow("new window") << true << 1 << 2;
        QTest::newRow("replace the active window") << false << 1 << 1;
        QTest::newRow("replace without a window") << false << 0 << 0;
    }

    void openWebPage()
    {
        QFETCH(bool, newWindow);
        QFETCH(int, windowsBefore);
        QFETCH(int, windowsAfter);
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions(windowsBefore ? QStringList{page("/a.html")} : QStringList{});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, windowsBefore);
        frame.workspace()->setOpensInNewWindow(newWindow);
        TChildWin1 *opened = frame.OpenWebPage(page("/c.html"));
        waitLoaded(frame, windowsAfter);
        if (!windowsAfter)
            QVERIFY(!opened);
        if (windowsAfter) {
            QCOMPARE(opened, frame.browserWindows().constLast());
            QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().constLast()->windowTitle(), QStringLiteral("Page C"), kLoadTimeout);
            verifyPaired(frame);
            QTRY_COMPARE_WITH_TIMEOUT(frame.currentPage().address, page("/c.html"), kLoadTimeout);
            QCOMPARE(frame.currentPage().title, QStringLiteral("Page C"));
        }
    }

    void typedTextStaysWhilePagesLoadAndRetitle()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/a.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        TChildWin1 *window = frame.browserWindows().at(0);
        QTabBar *tabs = frame.workspace()->AdvOfficeMDITabSet1;
        QTRY_COMPARE_WITH_TIMEOUT(frame.CMBADDR->currentText(), QStringLiteral("Page A"), kLoadTimeout);
        QLineEdit *edit = frame.CMBADDR->lineEdit();
        edit->selectAll();
        QTest::keyClicks(frame.CMBADDR, QStringLiteral("typed.example/path"));
        QCOMPARE(frame.CMBADDR->currentText(), QStringLiteral("typed.example/path"));

        // The page changes its own title...
        engineOf(window)->view()->page()->runJavaScript(QStringLiteral("document.title = 'Retitled by the page'"));
        QTRY_COMPARE_WITH_TIMEOUT(tabs->tabText(0), QStringLiteral("Retitled by the page"), kLoadTimeout);
        QCOMPARE(frame.CMBADDR->currentText(), QStringLiteral("typed.example/path"));
        // ...and the window loads another page.
        window->control()->navigate(m_server.url(QStringLiteral("/c.html")));
        QTRY_COMPARE_WITH_TIMEOUT(tabs->tabText(0), QStringLiteral("Page C"), kLoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!window->control()->isLoading(), kLoadTimeout);
        QCOMPARE(frame.CMBADDR->currentText(), QStringLiteral("typed.example/path"));
        QCOMPARE(edit->cursorPosition(), int(QStringLiteral("typed.example/path").size()));

        // Escape gives the window's title back.
        QTest::keyClick(frame.CMBADDR, Qt::Key_Escape);
        QCOMPARE(frame.CMBADDR->currentText(), QStringLiteral("Page C"));
    }

    void addressesAreKeptAsTheEngineReportsThem()
    {
        // An http address without "www." is recorded as it is, and so becomes LastPage.
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        frame.OpenWebPage(page("/d.html"));
        waitLoaded(frame, 1);
        QTRY_COMPARE_WITH_TIMEOUT(frame.currentPage().address, page("/d.html"), kLoadTimeout);
        QCOMPARE(f.settings.LastPage, page("/d.html"));
        QVERIFY(frame.StatusPanel0->text().contains(page("/d.html")));
        // The start page itself never becomes LastPage.
        f.settings.StartPage1 = page("/a.html").toUpper();
        frame.OpenWebPage(page("/a.html"));
        QTRY_COMPARE_WITH_TIMEOUT(frame.currentPage().address, page("/a.html"), kLoadTimeout);
        QCOMPARE(f.settings.LastPage, page("/d.html"));
    }

    void typedAddressesBecomeUrls()
    {
        // What is typed stays the caption until the title arrives; the window still
        // loads the page a browser's address box would.
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        const QString typed = QStringLiteral("  127.0.0.1:%1/b.html").arg(m_server.url("/").port());
        TChildWin1 *opened = frame.OpenWebPage(typed);
        QCOMPARE(frame.browserWindows(), QList<TChildWin1 *>{opened});
        QCOMPARE(frame.browserWindows().at(0)->windowTitle(), typed);
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().at(0)->windowTitle(), QStringLiteral("Page B"), kLoadTimeout);
    }

    void untitledPageAndFramesPage()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/untitled.html"), page("/frames.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 2);
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().at(1)->windowTitle(), QStringLiteral("Framed"), kLoadTimeout);
        // A page without a title is named by its address.
        TChildWin1 *untitled = frame.browserWindows().at(0);
        QVERIFY(untitled->windowTitle().contains(QLatin1String("untitled.html")));
        verifyPaired(frame);
        // The framed page, whose frames all completed, is in the history once.
        const HistoryDay &today = frame.historyPage()->model()->store().days().at(frame.historyPage()->model()->store().todayDay());
        QTRY_COMPARE_WITH_TIMEOUT(today.pages.filter(QStringLiteral("Framed - ")).size(), 1, kLoadTimeout);
        QCOMPARE(today.pages.filter(QStringLiteral("Framed - ")).constFirst(),
                 QStringLiteral("Framed - %1 - %2").arg(page("/frames.html"), frame.historyPage()->NowText()));
        QVERIFY(f.program().context().history.isModified());
    }

    void closingInAnyOrderKeepsTilesPaired()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/a.html"), page("/b.html"), page("/c.html"), page("/d.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 4);
        for (TChildWin1 *window : frame.browserWindows())
            QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().startsWith(QLatin1String("Page")), kLoadTimeout);
        // The same page twice: windows are told apart by their own tile, not their title.
        frame.OpenWebPage(page("/b.html"));
        waitLoaded(frame, 5);
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().constLast()->windowTitle(), QStringLiteral("Page B"), kLoadTimeout);
        verifyPaired(frame);
        for (const char *title : {"Page C", "Page B", "Page A"}) {
            for (TChildWin1 *window : frame.browserWindows()) {
                if (window->windowTitle() == title) {
                    frame.workspace()->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
                    window->parentWidget()->close();
                    break;
                }
            }
            QTRY_VERIFY(!frame.browserWindows().isEmpty());
            verifyPaired(frame);
        }
        QCOMPARE(frame.browserWindows().size(), 2);
        QStringList left;
        for (TChildWin1 *window : frame.browserWindows())
            left << window->windowTitle();
        QCOMPARE(left, QStringList({"Page D", "Page B"}));
    }

    void activationBringsItsTileForward()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/a.html"), page("/b.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 2);
        TChildWin1 *a = frame.browserWindows().at(0);
        TChildWin1 *b = frame.browserWindows().at(1);
        QTRY_COMPARE_WITH_TIMEOUT(b->windowTitle(), QStringLiteral("Page B"), kLoadTimeout);
        frame.workspace()->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(b->parentWidget()));
        frame.workspace()->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(a->parentWidget()));
        QCOMPARE(frame.workspace()->ActiveTileIndex(), frame.workspace()->tiles()->TileIndex(a));
        QCOMPARE(frame.webPagesPage()->TileList1->currentIndex().row(), frame.workspace()->tiles()->TileIndex(a));
        QCOMPARE(frame.CMBADDR->currentText(), QStringLiteral("Page A"));
        QCOMPARE(frame.workspace()->AdvOfficeMDITabSet1->currentIndex(), 0);
        QCOMPARE(frame.StatusPanel0->text(), QString(8, ' ') + "Page A - " + page("/a.html"));
        QCOMPARE(frame.currentPage().address, page("/a.html"));
    }

    void listRunMarksOnlyTheWindowItOpens()
    {
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        TChildWin1 *run = frame.OpenWebPage(page("/a.html"), OpenHow::ListRun);
        TChildWin1 *other = frame.OpenWebPage(page("/b.html"));
        QCOMPARE(frame.browserWindows(), QList<TChildWin1 *>({run, other}));
        QCOMPARE(run->Tag, TChildWin1::ListRunTag);
        QCOMPARE(other->Tag, 0);
    }

    void refreshReloadsTheWindowsOwnPage()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/a.html"), page("/b.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 2);
        TChildWin1 *a = frame.browserWindows().at(0);
        // The active window is B; A's Refresh must still load A.
        frame.workspace()->showWindow(frame.browserWindows().at(1));
        QCOMPARE(frame.currentPage().address, page("/b.html"));
        const int requestsOfA = m_server.requests().count(QStringLiteral("/a.html"));
        const int requestsOfB = m_server.requests().count(QStringLiteral("/b.html"));
        QSignalSpy done(a->control(), &BrowserControl::documentComplete);
        QTest::mouseClick(a->button(QStringLiteral("RefreshBtn")), Qt::LeftButton);
        QVERIFY(done.wait(kLoadTimeout));
        QCOMPARE(m_server.requests().count(QStringLiteral("/a.html")), requestsOfA + 1);
        QCOMPARE(m_server.requests().count(QStringLiteral("/b.html")), requestsOfB);
        QCOMPARE(a->control()->locationURL(), page("/a.html"));
    }

    void saveAddsAnOfflinePage()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/a.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        const QString path = f.folder() + QStringLiteral("/WebPages/Page A.mht");
        f.prompter.fileName = path;
        TChildWin1 *window = frame.browserWindows().at(0);
        QTest::mouseClick(window->button(QStringLiteral("SaveBtn")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(frame.offlinePage()->TreeView4->topLevelItemCount(), 1, kLoadTimeout);
        QCOMPARE(frame.offlinePage()->TreeView4->topLevelItem(0)->text(0), QStringLiteral("Page A.mht"));
        QVERIFY(QFileInfo(path).size() > 0);
        QVERIFY(f.prompter.errors.isEmpty());
        // A cancelled dialog saves nothing and adds nothing.
        f.prompter.fileName.clear();
        QTest::mouseClick(window->button(QStringLiteral("SaveBtn")), Qt::LeftButton);
        QCOMPARE(frame.offlinePage()->TreeView4->topLevelItemCount(), 1);
    }

    void propertiesShowTitleAddressSizeAndType()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/c.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        QTest::mouseClick(frame.browserWindows().at(0)->button(QStringLiteral("PropTBtn")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.prompter.informations.size(), 1, kLoadTimeout);
        const QString text = f.prompter.informations.constFirst();
        QVERIFY2(text.contains(QLatin1String("Title: Page C")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Address: ") + page("/c.html")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Type: text/html")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Size: [0-9,.]+ bytes"))), qPrintable(text));
    }

    void followingLinks_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("windows");
        QTest::newRow("in the same window") << QString() << 1;
        QTest::newRow("in a new window") << QStringLiteral("_blank") << 2;
    }

    void followingLinks()
    {
        QFETCH(QString, target);
        QFETCH(int, windows);
        // The link covers the top of the page; the page names itself once it has been drawn.
        m_server.addHtml(QStringLiteral("/links.html"), QString(),
                         QStringLiteral("<a id=\"l\" target=\"%1\" href=\"/d.html\" style=\"display:block;height:200px\">"
                                        "open</a><script>requestAnimationFrame(() => requestAnimationFrame(() =>"
                                        " document.title = 'Links'));</script>").arg(target));
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/links.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().at(0)->windowTitle(), QStringLiteral("Links"), kLoadTimeout);
        userClick(engineOf(frame.browserWindows().at(0)), QPoint(40, 40));
        waitLoaded(frame, windows);
        TChildWin1 *shown = frame.browserWindows().constLast();
        QTRY_COMPARE_WITH_TIMEOUT(shown->windowTitle(), QStringLiteral("Page D"), kLoadTimeout);
        verifyPaired(frame);
        QCOMPARE(frame.workspace()->AdvOfficeMDITabSet1->tabText(windows - 1), QStringLiteral("Page D"));
        const HistoryDay &today = frame.historyPage()->model()->store().days().at(frame.historyPage()->model()->store().todayDay());
        QTRY_COMPARE_WITH_TIMEOUT(today.pages.filter(QStringLiteral("Page D - ")).size(), 1, kLoadTimeout);
        QCOMPARE(today.pages.filter(page("/links.html")).size(), 1);
    }

    void popUpsWithoutAClickAreRefused()
    {
        m_server.addHtml(QStringLiteral("/opener.html"), QStringLiteral("Pop-ups"),
                         QStringLiteral("<script>for (let i = 0; i < 20; ++i) window.open('/popup' + i + '.html');"
                                        "</script>"));
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/opener.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        TChildWin1 *window = frame.browserWindows().at(0);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Pop-ups"), kLoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(window->notice().contains(QLatin1String("pop-up")), kLoadTimeout);
        QCOMPARE(frame.browserWindows().size(), 1);
        QVERIFY(m_server.requests().filter(QStringLiteral("/popup")).isEmpty());
    }

    void backAndNextFollowTheWindowsHistory()
    {
        // The engine goes back only past pages the user left by a click of theirs.
        m_server.addHtml(QStringLiteral("/walk.html"), QString(),
                         QStringLiteral("<a href=\"/b.html\" style=\"display:block;height:200px\">on</a>"
                                        "<script>requestAnimationFrame(() => requestAnimationFrame(() =>"
                                        " document.title = 'Walk'));</script>"));
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/walk.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        TChildWin1 *window = frame.browserWindows().at(0);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Walk"), kLoadTimeout);
        QVERIFY(!window->command(QStringLiteral("BackBtn"))->isEnabled());
        QVERIFY(!window->command(QStringLiteral("FwrdBtn"))->isEnabled());
        userClick(engineOf(window), QPoint(40, 40));
        QTRY_COMPARE_WITH_TIMEOUT(window->control()->locationName(), QStringLiteral("Page B"), kLoadTimeout);
        QTRY_VERIFY(window->command(QStringLiteral("BackBtn"))->isEnabled());
        QVERIFY(!window->command(QStringLiteral("FwrdBtn"))->isEnabled());
        QTest::mouseClick(window->button(QStringLiteral("BackBtn")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(window->control()->locationName(), QStringLiteral("Walk"), kLoadTimeout);
        QTRY_VERIFY(window->command(QStringLiteral("FwrdBtn"))->isEnabled());
        QTRY_VERIFY(!window->command(QStringLiteral("BackBtn"))->isEnabled());
    }

    void findInThePage()
    {
        m_server.addHtml(QStringLiteral("/needles.html"), QStringLiteral("Needles"),
                         QStringLiteral("<p>needle</p><p>hay</p><p>needle</p><p>needle</p>"));
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/needles.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        TChildWin1 *window = frame.browserWindows().at(0);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Needles"), kLoadTimeout);
        frame.action(QStringLiteral("FindInPage1"))->trigger();
        window->findBar()->field()->setText(QStringLiteral("needle"));
        QTRY_COMPARE_WITH_TIMEOUT(window->findBar()->result(), QStringLiteral("1 of 3"), kLoadTimeout);
        window->findBar()->find();
        QTRY_COMPARE_WITH_TIMEOUT(window->findBar()->result(), QStringLiteral("2 of 3"), kLoadTimeout);
        window->findBar()->field()->setText(QStringLiteral("nothing like it"));
        QTRY_COMPARE_WITH_TIMEOUT(window->findBar()->result(), QStringLiteral("No matches"), kLoadTimeout);
    }

    void engineAddressesAreRefusedWherever_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("crashes the graphics") << QStringLiteral("chrome://gpucrash");
        QTest::newRow("hangs the interface") << QStringLiteral("chrome://uithreadhang");
    }

    void engineAddressesAreRefusedWherever()
    {
        QFETCH(QString, address);
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/a.html"), address});
        QVERIFY(writeBytes(f.folder() + QStringLiteral("/History.Ini"),
                           "## EARLIER DAY\r\nCrash - " + address.toUtf8() + " - earlier\r\n"));
        TKavimo1 &frame = f.start();
        // The start page is refused in the line over the windows; the first one opens.
        waitLoaded(frame, 1);
        QVERIFY2(frame.workspace()->notice().contains(address), qPrintable(frame.workspace()->notice()));
        QVERIFY(f.prompter.errors.isEmpty());
        // So is the history entry, and the window's own Find with such a search page.
        frame.historyPage()->TreeView5DblClick(frame.historyPage()->model()->indexOf(0, 0));
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY2(f.prompter.errors.constFirst().contains(address), qPrintable(f.prompter.errors.constFirst()));
        TChildWin1 *window = frame.browserWindows().at(0);
        f.settings.SearchPage = address;
        QTest::mouseClick(window->button(QStringLiteral("SearchBtn")), Qt::LeftButton);
        QCOMPARE(f.prompter.errors.size(), 2);
        // The program is alive and well: a page still loads.
        frame.OpenWebPage(page("/c.html"));
        waitLoaded(frame, 2);
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().at(1)->windowTitle(), QStringLiteral("Page C"), kLoadTimeout);
        QCOMPARE(window->control()->locationURL(), page("/a.html"));
    }

    void aLocalPageShowsItsOwnFilesAndReadsNoOthers()
    {
        QTemporaryDir pages;
        QTemporaryDir elsewhere;
        QVERIFY(pages.isValid() && elsewhere.isValid());
        const QString secret = elsewhere.filePath(QStringLiteral("secret.txt"));
        QVERIFY(writeBytes(secret, "the secret"));
        QVERIFY(writeBytes(pages.filePath(QStringLiteral("near.txt")), "a file beside the page"));
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(QDir(pages.path()).mkdir(QStringLiteral("Saved_files")));
        QVERIFY(picture.save(pages.filePath(QStringLiteral("Saved_files/picture.png"))));
        QVERIFY(writeBytes(pages.filePath(QStringLiteral("Saved_files/style.css")), "body { background: rgb(0, 128, 0); }"));
        QVERIFY(writeBytes(pages.filePath(QStringLiteral("Saved_files/script.js")), "window.ownScript = 'ran';"));
        const QByteArray secretUrl = QUrl::fromLocalFile(secret).toEncoded();
        // The page tries every way of reading a local file it knows of, then tells what it
        // got in its title.
        QVERIFY(writeBytes(pages.filePath(QStringLiteral("Saved.htm")), R"(<html><head>
<link rel="stylesheet" href="Saved_files/style.css"><script src="Saved_files/script.js"></script></head>
<body><img id="own" src="Saved_files/picture.png"><img id="other" src=")" + secretUrl + R"(">
<iframe id="frame" src=")" + secretUrl + R"("></iframe>
<script>
const got = {};
const tryRead = (name, promise) => promise.then(t => got[name] = t, () => got[name] = 'refused');
const xhr = url => new Promise((ok, no) => { const r = new XMLHttpRequest(); r.open('GET', url);
  r.onload = () => ok(r.responseText); r.onerror = no; r.send(); });
window.onload = () => Promise.all([
  tryRead('fetch', fetch(')" + secretUrl + R"(').then(r => r.text())),
  tryRead('xhr', xhr(')" + secretUrl + R"(')),
  tryRead('near', xhr('near.txt')),
  new Promise(ok => setTimeout(ok, 300)),
]).then(() => {
  let frame = 'refused';
  try { frame = document.getElementById('frame').contentDocument.body.innerText || 'refused'; } catch (e) {}
  document.title = JSON.stringify({own: document.getElementById('own').naturalWidth,
    other: document.getElementById('other').naturalWidth, style: getComputedStyle(document.body).backgroundColor,
    script: window.ownScript || '', fetch: got.fetch, xhr: got.xhr, near: got.near, frame: frame});
});
</script></body></html>)"));
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({QUrl::fromLocalFile(pages.filePath(QStringLiteral("Saved.htm"))).toString()});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        TChildWin1 *window = frame.browserWindows().at(0);
        QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().startsWith(QLatin1Char('{')), kLoadTimeout);
        const char *expected = R"js({"own":20,"other":0,"style":"rgb(0, 128, 0)","script":"ran",)js"
                               R"js("fetch":"refused","xhr":"refused","near":"refused","frame":"refused"})js";
        QCOMPARE(window->windowTitle(), QString::fromUtf8(expected));
    }

    void aLocalPageReadsNoFileThroughTheWindowsItReaches_data()
    {
        // What the page does on the user's click (SECRET is the other file's address); who
        // then tries to read the file; and whether the page's own window is sent to the file
        // by the program (as Home does) rather than by a script.
        QTest::addColumn<QString>("attack");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<bool>("byProgram");
        QTest::newRow("a pop-up it navigates")
            << QStringLiteral("window.w = window.open('about:blank'); w.location = SECRET;")
            << QStringLiteral("page") << false;
        QTest::newRow("the page itself, navigated by its pop-up")
            << QStringLiteral("window.w = window.open('about:blank');"
                              " w.document.write('<script>opener.location = ' + JSON.stringify(SECRET) + '<\\/script>');"
                              " w.document.close();")
            << QStringLiteral("pop-up") << false;
        QTest::newRow("a pop-up named by a link's target")
            << QStringLiteral("window.w = window.open('about:blank', 'victim'); const a = document.createElement('a');"
                              " a.href = SECRET; a.target = 'victim'; document.body.appendChild(a); a.click();")
            << QStringLiteral("page") << false;
        QTest::newRow("the page itself, sent there by its window")
            << QStringLiteral("window.w = window.open('about:blank');") << QStringLiteral("pop-up") << true;
    }

    void aLocalPageReadsNoFileThroughTheWindowsItReaches()
    {
        QFETCH(QString, attack);
        QFETCH(QString, reader);
        QFETCH(bool, byProgram);
        QTemporaryDir pages;
        QTemporaryDir elsewhere;
        QVERIFY(pages.isValid() && elsewhere.isValid());
        const QString secret = elsewhere.filePath(QStringLiteral("secret.txt"));
        QVERIFY(writeBytes(secret, "the secret"));
        const QUrl secretUrl = QUrl::fromLocalFile(secret);
        // The link covers the top of the page; the page names itself once it has been drawn.
        const QString attacker = pages.filePath(QStringLiteral("Attack.htm"));
        QVERIFY(writeBytes(attacker, QStringLiteral(
            "<a id=\"go\" href=\"#\" style=\"display:block;height:200px\">go</a><script>"
            "const SECRET = '%1';"
            "document.getElementById('go').onclick = e => { e.preventDefault(); %2 };"
            "requestAnimationFrame(() => requestAnimationFrame(() => document.title = 'Attack'));"
            "</script>").arg(QString::fromLatin1(secretUrl.toEncoded()), attack).toUtf8()));
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({QUrl::fromLocalFile(attacker).toString()});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        TChildWin1 *page = frame.browserWindows().at(0);
        QTRY_COMPARE_WITH_TIMEOUT(page->windowTitle(), QStringLiteral("Attack"), kLoadTimeout);
        userClick(engineOf(page), QPoint(40, 40));
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().size(), 2, kLoadTimeout);
        TChildWin1 *popUp = frame.browserWindows().at(1);
        if (byProgram)
            page->control()->navigate(secretUrl);
        // The file is shown, as the user may see it, in one of the two windows.
        const auto shown = [&] {
            for (TChildWin1 *window : frame.browserWindows()) {
                if (window->control()->locationURL() == secretUrl.toString() && !window->control()->isLoading())
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), kLoadTimeout);
        // But no page can read it.
        const QString read = evaluate(engineOf(reader == QLatin1String("page") ? page : popUp),
                                      reader == QLatin1String("page") ? QStringLiteral("w.document.body.innerText")
                                                                      : QStringLiteral("opener.document.body.innerText"));
        QVERIFY2(!read.contains(QLatin1String("the secret")), qPrintable(read));
    }

    void aLocalPageSendsNothingThroughAWindowItOpens()
    {
        // Whatever a local page puts in the address of a window it opens stays in: the new
        // window's page is the engine's own request, with the local page's limits.
        QTemporaryDir pages;
        QVERIFY(pages.isValid());
        const QString path = pages.filePath(QStringLiteral("Steal.htm"));
        QVERIFY(writeBytes(path, "<title>Steal</title><script>window.open('" + m_server.url("/steal?data").toEncoded()
                                    + "');</script>"));
        QWebEngineProfile profile;
        PageSecurity security;
        security.protect(&profile);
        WebEngineControl opener(&profile);
        QList<WebEngineControl *> opened;
        // Every window the page asks for is given, click or not: the engine itself must
        // keep the page from reaching the network through it.
        opener.setWindowOpener([&](const QUrl &, bool) {
            opened << new WebEngineControl(&profile);
            return opened.constLast();
        });
        opener.resize(400, 300);
        opener.show();
        QSignalSpy loaded(&opener, &BrowserControl::navigateComplete);
        opener.navigate(QUrl::fromLocalFile(path));
        QVERIFY(loaded.wait(kLoadTimeout));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, kLoadTimeout);
        QSignalSpy openedLoaded(opened.constFirst(), &BrowserControl::navigateComplete);
        QVERIFY(openedLoaded.size() > 0 || openedLoaded.wait(kLoadTimeout));
        QVERIFY(m_server.requests().filter(QStringLiteral("/steal")).isEmpty());
        qDeleteAll(opened);
    }

    void permissionRequestsAreAnsweredAsTheUserSays_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer"); // what the page is told
        QTest::newRow("allowed") << QStringLiteral("PermissionAllowBtn") << QStringLiteral("granted");
        QTest::newRow("denied") << QStringLiteral("PermissionDenyBtn") << QStringLiteral("denied");
    }

    void permissionRequestsAreAnsweredAsTheUserSays()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        m_server.addHtml(QStringLiteral("/notify.html"), QStringLiteral("Notify"),
                         QStringLiteral("<script>let asked = 0; function ask() { const n = ++asked;"
                                        " Notification.requestPermission().then(r => document.title = n + ' ' + r); }"
                                        "</script>"));
        // Each row's program starts without answers.
        FrameFixture f(FrameFixture::Engine::Real);
        const QUrl address = m_server.url(QStringLiteral("/notify.html"));
        f.writeOptions({address.toString()});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        TChildWin1 *window = frame.browserWindows().at(0);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Notify"), kLoadTimeout);
        QWebEnginePage *page = engineOf(window)->view()->page();
        page->runJavaScript(QStringLiteral("ask()"));
        QTRY_COMPARE_WITH_TIMEOUT(window->permissionBar()->question(),
                                  QStringLiteral("%1:%2 asks to show you notifications.").arg(address.host()).arg(address.port()),
                                  kLoadTimeout);
        QTest::mouseClick(window->permissionBar()->findChild<QPushButton *>(button), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("1 ") + answer, kLoadTimeout);
        QVERIFY(window->permissionBar()->isHidden());
        // The site asks again: the kept answer comes without a question.
        QSignalSpy shown(window->permissionBar(), &PermissionBar::questionShown);
        page->runJavaScript(QStringLiteral("ask()"));
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("2 ") + answer, kLoadTimeout);
        QCOMPARE(shown.size(), 0);
        QVERIFY(window->permissionBar()->isHidden());
    }

    void aRequestThePageLeavesBehindTakesItsBarAway()
    {
        m_server.addHtml(QStringLiteral("/locate.html"), QStringLiteral("Locate"),
                         QStringLiteral("<script>function ask() { navigator.geolocation.getCurrentPosition("
                                        " () => document.title = 'located', () => document.title = 'not located'); }"
                                        "</script>"));
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/locate.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        TChildWin1 *window = frame.browserWindows().at(0);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Locate"), kLoadTimeout);
        QWebEnginePage *page = engineOf(window)->view()->page();
        page->runJavaScript(QStringLiteral("ask()"));
        QTRY_VERIFY_WITH_TIMEOUT(window->permissionBar()->question().contains(QLatin1String("know your location")),
                                 kLoadTimeout);
        // Moving within the document is not leaving it.
        page->runJavaScript(QStringLiteral("history.pushState({}, '', '/located.html'); location.hash = 'here';"
                                           " setTimeout(() => document.title = 'Moved', 200);"));
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Moved"), kLoadTimeout);
        QVERIFY(window->permissionBar()->question().contains(QLatin1String("know your location")));
        page->runJavaScript(QStringLiteral("location = '/b.html'"));
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Page B"), kLoadTimeout);
        QVERIFY(window->permissionBar()->isHidden());
        QCOMPARE(window->permissionBar()->question(), QString());
    }

    void pagesNeverReadTheClipboard()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
        m_server.addHtml(QStringLiteral("/paste.html"), QStringLiteral("Paste"),
                         QStringLiteral("<textarea id=\"t\"></textarea><script>function tryPaste() {"
                                        " const t = document.getElementById('t'); t.focus();"
                                        " const pasted = document.execCommand('paste');"
                                        " navigator.clipboard.readText().then(text => 'read ' + text, () => 'refused')"
                                        "  .then(read => document.title = read + ', paste ' + pasted + ' [' + t.value + ']'); }"
                                        "</script>"));
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/paste.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        TChildWin1 *window = frame.browserWindows().at(0);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Paste"), kLoadTimeout);
        engineOf(window)->view()->page()->runJavaScript(QStringLiteral("tryPaste()"));
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("refused, paste false []"), kLoadTimeout);
    }

    void downloads_data()
    {
        QTest::addColumn<bool>("writable"); // the chosen place can be written
        QTest::addColumn<bool>("typed");    // the file's address opened in a window of its own
        QTest::newRow("saved where the user chose") << true << false;
        QTest::newRow("a place that cannot be written") << false << false;
        QTest::newRow("typed in, saved where the user chose") << true << true;
    }

    void downloads()
    {
        QFETCH(bool, writable);
        QFETCH(bool, typed);
        const QByteArray archive = "PK\x03\x04 not really a zip, but served as one";
        m_server.addPage(QStringLiteral("/archive.zip"), archive, "application/zip");
        m_server.addHtml(QStringLiteral("/files.html"), QStringLiteral("Files"),
                         QStringLiteral("<a id=\"l\" href=\"/archive.zip\">the archive</a>"));
        QTemporaryDir target;
        QVERIFY(target.isValid());
        QVERIFY(writeBytes(target.filePath(QStringLiteral("plain")), "a file, not a folder"));
        const QString path = writable ? target.filePath(QStringLiteral("archive.zip"))
                                      : target.filePath(QStringLiteral("plain/archive.zip"));
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/files.html")});
        f.prompter.fileName = path;
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        TChildWin1 *window = frame.browserWindows().at(0);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Files"), kLoadTimeout);
        if (typed)
            frame.OpenWebPage(page("/archive.zip"));
        else
            engineOf(window)->view()->page()->runJavaScript(QStringLiteral("document.getElementById('l').click()"));
        QTRY_COMPARE_WITH_TIMEOUT(f.prompter.suggestedPaths.size(), 1, kLoadTimeout);
        QCOMPARE(f.prompter.suggestedPaths.constFirst(), Downloads::userDownloadFolder() + QStringLiteral("/archive.zip"));
        if (writable) {
            QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(path).size(), qint64(archive.size()), kLoadTimeout);
            QFile saved(path);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), archive);
            QVERIFY(f.prompter.errors.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(f.prompter.errors.size(), 1, kLoadTimeout);
            const QString error = f.prompter.errors.constFirst();
            QVERIFY2(error.startsWith(QStringLiteral("The download of ") + page("/archive.zip")), qPrintable(error));
            QVERIFY2(error.contains(path), qPrintable(error));
        }
        // The page stays as it was; a window opened for the file alone goes.
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().size(), 1, kLoadTimeout);
        QCOMPARE(window->control()->locationURL(), page("/files.html"));
    }
};

KAVIMO_TEST_MAIN(TestBrowserWindows)
#include "tst_BrowserWindows.moc"
