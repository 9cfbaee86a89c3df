#include "FakeBrowserControl.h"
#include "FakeFrame.h"
#include "ScriptedPrompter.h"
#include "TestRegistry.h"
#include "app/store/Globals.h"
#include "browser/OpenPagesModel.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"

#include <QAbstractItemModelTester>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {

FakeBrowserControl *fakeOf(TChildWin1 *window)
{
    return qobject_cast<FakeBrowserControl *>(window->control());
}

} // namespace

// The workspace on its own, over a recording frame and browser controls that load
// nothing: the one model of the open pages and the views that follow it.
class TestWorkspace : public QObject
{
    Q_OBJECT

    struct Setup
    {
        FakeFrame frame;
        TGlobals globals;
        ScriptedPrompter prompter;
        Workspace workspace{frame, globals, prompter, [] { return new FakeBrowserControl; }};
        QAbstractItemModelTester pagesTester{workspace.pages(), QAbstractItemModelTester::FailureReportingMode::QtTest};
        QAbstractItemModelTester tilesTester{workspace.tiles(), QAbstractItemModelTester::FailureReportingMode::QtTest};

        Setup()
        {
            frame.onOpen = [this](const QString &url) { workspace.OpenWebPage(url); };
            workspace.resize(900, 700);
            workspace.show();
        }

        TChildWin1 *open(const QString &url, const QString &title = QString())
        {
            workspace.OpenWebPage(url);
            TChildWin1 *window = workspace.browserWindows().constLast();
            if (!title.isEmpty())
                fakeOf(window)->load(title, url);
            return window;
        }

        QStringList tabs() const
        {
            QStringList texts;
            for (int i = 0; i < workspace.AdvOfficeMDITabSet1->count(); ++i)
                texts << workspace.AdvOfficeMDITabSet1->tabText(i);
            return texts;
        }

        QStringList tiles() const
        {
            QStringList texts;
            for (int row = 0; row < workspace.tiles()->rowCount(); ++row)
                texts << workspace.tiles()->index(row, 0).data().toString();
            return texts;
        }
    };

private slots:
    void aWindowGetsItsTileWithItsFirstPage()
    {
        Setup s;
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"));
        // Until its page arrives the window has a tab with the address, and no tile.
        QCOMPARE(s.tabs(), QStringList{QStringLiteral("http://a.example/")});
        QCOMPARE(s.workspace.tiles()->rowCount(), 0);
        QCOMPARE(s.workspace.tiles()->TileIndex(a), -1);

        fakeOf(a)->load(QStringLiteral("Page A"), QStringLiteral("http://a.example/"));
        QCOMPARE(s.tabs(), QStringList{QStringLiteral("Page A")});
        QCOMPARE(s.tiles(), QStringList{QStringLiteral("Page A")});
        QCOMPARE(s.workspace.tiles()->TileIndex(a), 0);
        QCOMPARE(s.workspace.tiles()->windowOfTile(0), a);
    }

    void viewsFollowWhicheverWindowCloses_data()
    {
        QTest::addColumn<int>("closing");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << 0 << QStringList{QStringLiteral("B"), QStringLiteral("C")};
        QTest::newRow("middle") << 1 << QStringList{QStringLiteral("A"), QStringLiteral("C")};
        QTest::newRow("last") << 2 << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    }

    void viewsFollowWhicheverWindowCloses()
    {
        QFETCH(int, closing);
        QFETCH(QStringList, left);
        Setup s;
        QList<TChildWin1 *> windows;
        for (const char *title : {"A", "B", "C"})
            windows << s.open(QStringLiteral("http://%1.example/").arg(QLatin1String(title)), QLatin1String(title));

        qobject_cast<QMdiSubWindow *>(windows[closing]->parentWidget())->close();
        QCOMPARE(s.tabs(), left);
        QCOMPARE(s.tiles(), left);
        windows.removeAt(closing);
        for (int i = 0; i < windows.size(); ++i) {
            QCOMPARE(s.workspace.tiles()->TileIndex(windows[i]), i);
            QCOMPARE(s.workspace.pages()->rowOf(windows[i]), i);
        }
    }

    void activationSelectsTheWindowsOwnTileAndTab()
    {
        Setup s;
        // Two windows with the same title: each is told apart by its own row.
        TChildWin1 *a = s.open(QStringLiteral("http://same.example/"), QStringLiteral("Same"));
        TChildWin1 *b = s.open(QStringLiteral("http://same.example/"), QStringLiteral("Same"));
        QSignalSpy active(&s.workspace, &Workspace::activeTileChanged);

        s.workspace.showWindow(a);
        QCOMPARE(s.workspace.activeBrowserWindow(), a);
        QCOMPARE(active.constLast().at(0).toInt(), 0);
        QCOMPARE(s.workspace.AdvOfficeMDITabSet1->currentIndex(), 0);
        QCOMPARE(s.workspace.ActiveTileIndex(), 0);

        s.workspace.showWindow(b);
        QCOMPARE(active.constLast().at(0).toInt(), 1);
        QCOMPARE(s.workspace.AdvOfficeMDITabSet1->currentIndex(), 1);
    }

    void windowsAnnounceWhatHappensToTheirPage()
    {
        Setup s;
        QSignalSpy completed(&s.workspace, &Workspace::pageCompleted);
        QSignalSpy status(&s.workspace, &Workspace::statusTextChanged);
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"), QStringLiteral("Page A"));
        QCOMPARE(completed.size(), 1);
        QCOMPARE(completed.at(0), (QVariantList{QStringLiteral("Page A"), QStringLiteral("http://a.example/")}));
        QCOMPARE(status.constLast().at(0).toString(), QStringLiteral("Page A - http://a.example/"));

        // A page asking for a window of its own gets one through the workspace.
        emit fakeOf(a)->newWindowRequested(QStringLiteral("http://popup.example/"));
        QCOMPARE(s.workspace.browserWindows().size(), 2);
        QCOMPARE(s.tabs().constLast(), QStringLiteral("http://popup.example/"));

        a->HelpBtnClick();
        QCOMPARE(s.frame.helpPages, QStringList{QStringLiteral("web_browser_window.htm")});
    }

    void commandsItOwnsAreBoundByName()
    {
        Setup s;
        QVERIFY(s.frame.action(QStringLiteral("TNextBtn"))->isEnabled());
        QVERIFY(s.frame.action(QStringLiteral("TPrevBtn"))->isEnabled());
        // Arranging is offered only while there are windows.
        QVERIFY(!s.frame.action(QStringLiteral("Cascade1"))->isEnabled());
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"), QStringLiteral("A"));
        s.open(QStringLiteral("http://b.example/"), QStringLiteral("B"));
        QVERIFY(s.frame.action(QStringLiteral("Cascade1"))->isEnabled());

        s.frame.action(QStringLiteral("TPrevBtn"))->trigger();
        QCOMPARE(s.workspace.activeBrowserWindow(), a);

        s.frame.action(QStringLiteral("TileVertically1"))->trigger();
        const QRect left = a->parentWidget()->geometry();
        QCOMPARE(left.topLeft(), QPoint(0, 0));
        QCOMPARE(left.width(), s.workspace.MdiArea->viewport()->width() / 2);
    }

    void listRunMarkGoesToTheNextWindowOnly()
    {
        Setup s;
        s.globals.ListRunWindow = true;
        TChildWin1 *marked = s.open(QStringLiteral("http://a.example/"));
        TChildWin1 *plain = s.open(QStringLiteral("http://b.example/"));
        QCOMPARE(marked->Tag, TChildWin1::ListRunTag);
        QCOMPARE(plain->Tag, 0);
        QVERIFY(!s.globals.ListRunWindow);
    }
};

KAVIMO_TEST(TestWorkspace)
#include "tst_Workspace.moc"
