// The side panel's pages and the page buttons in the whole program, with the real web
// engine on pages served from 127.0.0.1: what a user does with favorites, offline pages,
// tiles and buttons, and what is back after a restart.

#include "FrameFixture.h"
#include "TestHttpServer.h"
#include "TestMain.h"
#include "browser/OpenPagesModel.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"
#include "buttons/ButtonBar.h"
#include "common/LineFile.h"
#include "panel/FavoritesPage.h"
#include "panel/OfflinePage.h"
#include "panel/WebPagesPage.h"
#include "panel/store/ShortcutFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTableView>
#include <QTest>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// This is in milliseconds, and it bounds each wait in waitForTitle, because the real engine loads
// pages asynchronously.
constexpr int kLoadTimeout = 20000;

} // namespace

// The tests share one TestHttpServer, filled in initTestCase, while each test starts its own
// FrameFixture with the real engine.
class TestSidePanel : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;

    // This turns a path into the full address on the local test server.
    QString page(const QString &path) const { return m_server.url(path).toString(); }

    static TChildWin1 *waitForTitle(TKavimo1 &frame, int windows, const QString &title)
    {
        // The test first waits for the window count, then for the newest window, taken as the last
        // in browserWindows(), to show the title. It returns null on either timeout so that
        // QVERIFY fails.
        if (!QTest::qWaitFor([&] { return frame.browserWindows().size() == windows; }, kLoadTimeout))
            return nullptr;
        TChildWin1 *window = frame.browserWindows().constLast();
        return QTest::qWaitFor([&] { return window->hasPage() && window->pageCaption() == title; }, kLoadTimeout)
            ? window : nullptr;
    }

private slots:
    void initTestCase()
    {
        for (const char *name : {"a", "b"})
            m_server.addHtml(QStringLiteral("/%1.html").arg(QLatin1String(name)),
                             QStringLiteral("Page %1").arg(QString::fromLatin1(name).toUpper()), QStringLiteral("<p>page</p>"));
        // The slash in this title makes the favorite's file name use '_', as checked below.
        m_server.addHtml(QStringLiteral("/slash.html"), QStringLiteral("News/Weather"), QStringLiteral("<p>page</p>"));
        QVERIFY(m_server.start());
    }

    void aFavoriteIsAddedAndOpened()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        // The written options make the frame open this page at start, which is why one window with
        // its title is awaited.
        f.writeOptions({page("/slash.html")});
        TKavimo1 &frame = f.start();
        FavoritesPage *favorites = frame.favoritesPage();
        QCOMPARE(favorites->favoritesFolder(), f.favoritesFolder());
        QVERIFY(QFileInfo(f.favoritesFolder()).isDir());
        QCOMPARE(frame.AdvOfficePager1->currentWidget(), favorites);
        QVERIFY(waitForTitle(frame, 1, QStringLiteral("News/Weather")));

        frame.action(QStringLiteral("TAddFavBtn"))->trigger();
        // The file name is the page title with '/' replaced, and the ".Url" extension.
        const QString saved = f.favoritesFolder() + QLatin1String("/News_Weather.Url");
        // The saved file must hold exactly the lines that ShortcutFile::lines gives for the
        // address.
        QCOMPARE(LineFile::read(saved), ShortcutFile::lines(page("/slash.html")));

        QModelIndex item;
        // The favorites list picks up the new file only after a while, so the index is assigned
        // inside the wait and kept once it is valid.
        QVERIFY(QTest::qWaitFor([&] { return (item = favorites->itemNamed(QStringLiteral("News_Weather.Url"))).isValid(); }));
        favorites->PTShellList1DblClick(item);
        // Opening the favorite makes a second window, so the count to wait for is 2.
        QVERIFY(waitForTitle(frame, 2, QStringLiteral("News/Weather")));
    }

    void anOfflinePageOpensAndButtonsOpenTheirPages()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({page("/a.html")});
        // The saved page is in WebPages before start, so the offline page lists it as its only
        // item.
        QVERIFY(QDir(f.folder()).mkpath(QStringLiteral("WebPages")));
        QFile saved(f.folder() + QLatin1String("/WebPages/Saved Page.htm"));
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.write("<html><head><title>Read Offline</title></head><body>kept</body></html>");
        saved.close();
        // An address with blanks around it, as the assign dialog keeps what was typed.
        QVERIFY(LineFile::write(f.folder() + QLatin1String("/WebButtons.Ini"),
                                {QStringLiteral("3##  ") + page("/b.html") + QStringLiteral("  ")}));
        TKavimo1 &frame = f.start();
        QVERIFY(waitForTitle(frame, 1, QStringLiteral("Page A")));

        OfflinePage *offline = frame.offlinePage();
        QCOMPARE(offline->TreeView4->topLevelItemCount(), 1);
        offline->TreeView4DblClick(offline->TreeView4->topLevelItem(0));
        QVERIFY(waitForTitle(frame, 2, QStringLiteral("Read Offline")));

        frame.action(QStringLiteral("TToggleBtn"))->trigger();
        QVERIFY(frame.buttonBar()->isVisible());
        // The buttons are reached only after the toggle action has shown the button bar.
        QTest::mouseClick(frame.buttonBar()->button(3), Qt::LeftButton);
        TChildWin1 *b = waitForTitle(frame, 3, QStringLiteral("Page B"));
        QVERIFY(b);

        // A click on the first tile brings Page A forward again.
        WebPagesPage *tiles = frame.webPagesPage();
        // Tile 0 stands for the first window, Page A. The click must make that window active
        // again, and it becomes the frame's current page.
        tiles->TileList1Click(tiles->TileList1->model()->index(0, 0));
        QCOMPARE(frame.activeBrowserWindow(), frame.browserWindows().constFirst());
        QCOMPARE(f.frame().currentPage().address, page("/a.html"));
    }
};

KAVIMO_TEST_MAIN(TestSidePanel)
#include "tst_SidePanel.moc"
