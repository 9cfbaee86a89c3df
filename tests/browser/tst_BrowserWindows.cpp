// Browser windows on the real web engine against pages served from 127.0.0.1.

#include "FrameFixture.h"
#include "TestHttpServer.h"
#include "TestRegistry.h"
#include "app/HistoryModel.h"
#include "app/HistoryPage.h"
#include "browser/AddressBox.h"
#include "browser/OpenPagesModel.h"
#include "panel/OfflinePage.h"
#include "panel/WebPagesPage.h"
#include "browser/BrowserControl.h"
#include "browser/TChildWin1.h"
#include "browser/WebEngineControl.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int kLoadTimeout = 20000;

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
        FrameFixture f;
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
        FrameFixture f;
        f.writeOptions(windowsBefore ? QStringList{page("/a.html")} : QStringList{});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, windowsBefore);
        f.globals.OpenInNewWindow = newWindow;
        frame.OpenWebPage(page("/c.html"));
        waitLoaded(frame, windowsAfter);
        if (windowsAfter) {
            QCOMPARE(f.globals.PendingURL, page("/c.html"));
            QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().constLast()->windowTitle(), QStringLiteral("Page C"), kLoadTimeout);
            verifyPaired(frame);
            QTRY_COMPARE_WITH_TIMEOUT(f.globals.CurrentURL, page("/c.html"), kLoadTimeout);
            QCOMPARE(f.globals.CurrentTitle, QStringLiteral("Page C"));
        }
    }

    void addressesAreKeptAsTheEngineReportsThem()
    {
        // An http address without "www." is recorded as it is, and so becomes LastPage.
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        frame.OpenWebPage(page("/d.html"));
        waitLoaded(frame, 1);
        QTRY_COMPARE_WITH_TIMEOUT(f.globals.CurrentURL, page("/d.html"), kLoadTimeout);
        QCOMPARE(f.globals.LastPage, page("/d.html"));
        QVERIFY(frame.StatusPanel0->text().contains(page("/d.html")));
        // The start page itself never becomes LastPage.
        f.globals.StartPage1 = page("/a.html").toUpper();
        frame.OpenWebPage(page("/a.html"));
        QTRY_COMPARE_WITH_TIMEOUT(f.globals.CurrentURL, page("/a.html"), kLoadTimeout);
        QCOMPARE(f.globals.LastPage, page("/d.html"));
    }

    void typedAddressesBecomeUrls()
    {
        // What is typed stays the caption until the title arrives; the window still
        // loads the page a browser's address box would.
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        const QString typed = QStringLiteral("  127.0.0.1:%1/b.html").arg(m_server.url("/").port());
        frame.OpenWebPage(typed);
        QCOMPARE(f.globals.PendingURL, typed);
        QCOMPARE(frame.browserWindows().at(0)->windowTitle(), typed);
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().at(0)->windowTitle(), QStringLiteral("Page B"), kLoadTimeout);
    }

    void untitledPageAndFramesPage()
    {
        FrameFixture f;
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
        QVERIFY(f.globals.HistoryChanged);
    }

    void closingInAnyOrderKeepsTilesPaired()
    {
        FrameFixture f;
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
        FrameFixture f;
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
        QCOMPARE(f.globals.CurrentURL, page("/a.html"));
    }

    void listRunMarksOnlyTheWindowItOpens()
    {
        FrameFixture f;
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        f.globals.ListRunWindow = true;
        frame.OpenWebPage(page("/a.html"));
        frame.OpenWebPage(page("/b.html"));
        QCOMPARE(frame.browserWindows().at(0)->Tag, TChildWin1::ListRunTag);
        QCOMPARE(frame.browserWindows().at(1)->Tag, 0);
        QVERIFY(!f.globals.ListRunWindow);
    }

    void refreshReloadsTheWindowsOwnPage()
    {
        FrameFixture f;
        f.writeOptions({page("/a.html"), page("/b.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 2);
        TChildWin1 *a = frame.browserWindows().at(0);
        // The last page completed elsewhere is B; A's Refresh must still load A.
        f.globals.CurrentURL = page("/b.html");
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
        FrameFixture f;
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
        FrameFixture f;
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
        m_server.addHtml(QStringLiteral("/links.html"), QStringLiteral("Links"),
                         QStringLiteral("<a id=\"l\" target=\"%1\" href=\"/d.html\">open</a>").arg(target));
        FrameFixture f;
        f.writeOptions({page("/links.html")});
        TKavimo1 &frame = f.start();
        waitLoaded(frame, 1);
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().at(0)->windowTitle(), QStringLiteral("Links"), kLoadTimeout);
        // The link is followed as the page's own click on it: a mouse click from outside
        // may arrive before the engine has laid the page out.
        auto *control = static_cast<WebEngineControl *>(frame.browserWindows().at(0)->control());
        control->view()->page()->runJavaScript(QStringLiteral("document.getElementById('l').click()"));
        waitLoaded(frame, windows);
        TChildWin1 *shown = frame.browserWindows().constLast();
        QTRY_COMPARE_WITH_TIMEOUT(shown->windowTitle(), QStringLiteral("Page D"), kLoadTimeout);
        verifyPaired(frame);
        QCOMPARE(frame.workspace()->AdvOfficeMDITabSet1->tabText(windows - 1), QStringLiteral("Page D"));
        const HistoryDay &today = frame.historyPage()->model()->store().days().at(frame.historyPage()->model()->store().todayDay());
        QTRY_COMPARE_WITH_TIMEOUT(today.pages.filter(QStringLiteral("Page D - ")).size(), 1, kLoadTimeout);
        QCOMPARE(today.pages.filter(QStringLiteral("Links - ")).size(), 1);
    }
};

KAVIMO_TEST(TestBrowserWindows)
#include "tst_BrowserWindows.moc"
