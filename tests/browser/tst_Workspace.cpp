/*
 * Tests the workspace with no web engine behind it. Each window's control is a FakeBrowserControl,
 * and the tests drive it by hand through load, startLoading, setHistory, changeTitle,
 * requestWindow and the permission signals; its calls list records what the workspace asked of it.
 * Each test function builds its own Setup, which wires the fake frame's open requests back into
 * the workspace, shows the workspace, and attaches model testers to the pages and tiles models.
 * The tests then check that tabs, tiles, status text, toolbar state, bars and sub-window geometry
 * follow the windows as they open, load, retitle and close. They also check which addresses
 * OpenWebPage turns away.
 */
#include "FakeBrowserControl.h"
#include "FakeFrame.h"
#include "ScriptedPrompter.h"
#include "TestMain.h"
#include "settings/store/Settings.h"
#include "browser/FindBar.h"
#include "browser/OpenPagesModel.h"
#include "browser/PermissionBar.h"
#include "browser/TChildWin1.h"
#include "browser/WindowToolbar.h"
#include "browser/Workspace.h"
#include "ui/ShownText.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// qobject_cast gives null if the control is not a fake; each workspace in this file is built with
// a factory that returns FakeBrowserControl, so it is one here.
FakeBrowserControl *fakeOf(TChildWin1 *window)
{
    return qobject_cast<FakeBrowserControl *>(window->control());
}

// Counts the layout requests a widget gets.
class LayoutRequests : public QObject
{
public:
    // Made with no parent and installed as the widget's event filter, so it lives as long as the
    // caller's scope, a stack object in the one test that uses it.
    explicit LayoutRequests(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for each LayoutRequest and 0 for any other event; returning false
        // lets every event still reach the widget.
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
};

// The eleven commands of a browser window's toolbar, in order.
const QStringList WindowCommands{"BackBtn", "FwrdBtn", "StopBtn", "HomeBtn", "RefreshBtn", "SearchBtn",
                                 "SaveBtn", "PrintBtn", "CaptureBtn", "PropTBtn", "HelpBtn"};

} // namespace

// The workspace on its own, over a recording frame and browser controls that load
// nothing: the one model of the open pages and the views that follow it.
class TestWorkspace : public QObject
{
    Q_OBJECT

    struct Setup
    {
        // Members are built in declaration order: the workspace takes the frame, settings and
        // prompter by reference, so they come first. The testers need the workspace's models, so
        // they come after it and are destroyed before it.
        FakeFrame frame;
        Settings settings;
        ScriptedPrompter prompter;
        Workspace workspace{frame, settings, prompter, [] { return new FakeBrowserControl; }};
        // With QtTest reporting, any break of the item model rules by the pages or tiles model
        // fails the running test at the moment it happens.
        QAbstractItemModelTester pagesTester{workspace.pages(), QAbstractItemModelTester::FailureReportingMode::QtTest};
        QAbstractItemModelTester tilesTester{workspace.tiles(), QAbstractItemModelTester::FailureReportingMode::QtTest};

        Setup()
        {
            // Opens the frame is asked to make, such as a page asking for a window of its own, go
            // back into this workspace with the same OpenHow.
            frame.onOpen = [this](const QString &url, OpenHow how) { return workspace.OpenWebPage(url, how); };
            workspace.resize(900, 700);
            // exposed records whether the window system exposed the workspace in time; tests that
            // need it shown assert it.
            workspace.show();
            // As the frame is once it is up: messages are shown at once.
            exposed = QTest::qWaitForWindowExposed(&workspace);
        }

        bool exposed = false;

        // Takes the last entry of browserWindows(), so it expects a new window to be appended at
        // the end. With a title the fake simulates the page arriving; without one the window keeps
        // only its address and, as the first test shows, gets no tile.
        TChildWin1 *open(const QString &url, const QString &title = QString())
        {
            workspace.OpenWebPage(url);
            TChildWin1 *window = workspace.browserWindows().constLast();
            if (!title.isEmpty())
                fakeOf(window)->load(title, url);
            return window;
        }

        // Tab texts left to right, as drawn.
        QStringList tabs() const
        {
            QStringList texts;
            for (int i = 0; i < workspace.AdvOfficeMDITabSet1->count(); ++i)
                texts << workspace.AdvOfficeMDITabSet1->tabText(i);
            return texts;
        }

        // Column 0 display text of each tile, which may be shortened or have an address added; the
        // plain title is read through EditRole instead.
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
        // The spy is made before opening so it sees the activation that comes with the window's
        // first page.
        QSignalSpy active(&s.workspace, &Workspace::activeTileChanged);
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"));
        // Until its page arrives the window has a tab with the address, and no tile.
        QCOMPARE(s.tabs(), QStringList{QStringLiteral("http://a.example/")});
        QCOMPARE(s.workspace.tiles()->rowCount(), 0);
        QCOMPARE(s.workspace.tiles()->TileIndex(a), -1);

        // The arriving page replaces the address on the tab and gives the window tile 0, which
        // windowOfTile maps back to the same window.
        fakeOf(a)->load(QStringLiteral("Page A"), QStringLiteral("http://a.example/"));
        QCOMPARE(s.tabs(), QStringList{QStringLiteral("Page A")});
        QCOMPARE(s.tiles(), QStringList{QStringLiteral("Page A")});
        QCOMPARE(s.workspace.tiles()->TileIndex(a), 0);
        QCOMPARE(s.workspace.tiles()->windowOfTile(0), a);
        // The active window's new tile is the one the tiles and the address box show.
        QCOMPARE(active.constLast().at(0).toInt(), 0);
    }

    // Closing the first, a middle or the last of three windows, with the titles expected to remain
    // in order.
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

        // Closing the sub-window is the same path as the user closing it; tabs and tiles must drop
        // only that window.
        qobject_cast<QMdiSubWindow *>(windows[closing]->parentWidget())->close();
        QCOMPARE(s.tabs(), left);
        QCOMPARE(s.tiles(), left);
        // Removed from the local list too, so the remaining windows must have renumbered rows
        // 0..n−1 in both the tiles and the pages model.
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
        // Same address and title as a: only the window itself tells the two rows apart.
        TChildWin1 *b = s.open(QStringLiteral("http://same.example/"), QStringLiteral("Same"));
        QSignalSpy active(&s.workspace, &Workspace::activeTileChanged);

        // Activating a selects row 0 everywhere: the signal, the tab bar and ActiveTileIndex.
        s.workspace.showWindow(a);
        QCOMPARE(s.workspace.activeBrowserWindow(), a);
        QCOMPARE(active.constLast().at(0).toInt(), 0);
        QCOMPARE(s.workspace.AdvOfficeMDITabSet1->currentIndex(), 0);
        QCOMPARE(s.workspace.ActiveTileIndex(), 0);

        // Activating b moves to row 1 even though its title matches a's.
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
        // One pageCompleted for the one load, carrying the title and then the address.
        QCOMPARE(completed.size(), 1);
        QCOMPARE(completed.at(0), (QVariantList{QStringLiteral("Page A"), QStringLiteral("http://a.example/")}));
        // The status text joins title and address as "title - address".
        QCOMPARE(status.constLast().at(0).toString(), QStringLiteral("Page A - http://a.example/"));

        // A page asking for a window of its own (on the user's click) gets one through
        // the workspace, and the new window's control takes over the request.
        FakeBrowserControl *opened = fakeOf(a)->requestWindow(QStringLiteral("http://popup.example/"), true);
        // The new window is appended last and shows the requested address on its tab until a page
        // arrives.
        QCOMPARE(s.workspace.browserWindows().size(), 2);
        QCOMPARE(s.tabs().constLast(), QStringLiteral("http://popup.example/"));
        QCOMPARE(opened, fakeOf(s.workspace.browserWindows().constLast()));
        // The new control was only handed the request and loaded nothing else.
        QCOMPARE(opened->calls, QStringList{QStringLiteral("adopt http://popup.example/")});

        // Help goes to the frame with the browser window's help page name.
        a->HelpBtnClick();
        QCOMPARE(s.frame.helpPages, QStringList{QStringLiteral("web_browser_window.htm")});
    }

    void commandsItOwnsAreBoundByName()
    {
        Setup s;
        // Next and previous window stay enabled even with no windows open.
        QVERIFY(s.frame.action(QStringLiteral("TNextBtn"))->isEnabled());
        QVERIFY(s.frame.action(QStringLiteral("TPrevBtn"))->isEnabled());
        // Arranging is offered only while there are windows.
        QVERIFY(!s.frame.action(QStringLiteral("Cascade1"))->isEnabled());
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"), QStringLiteral("A"));
        s.open(QStringLiteral("http://b.example/"), QStringLiteral("B"));
        QVERIFY(s.frame.action(QStringLiteral("Cascade1"))->isEnabled());

        // After two opens b, the last opened, is active, so going to the previous window makes a
        // active.
        s.frame.action(QStringLiteral("TPrevBtn"))->trigger();
        QCOMPARE(s.workspace.activeBrowserWindow(), a);

        // Tiling two windows vertically puts a at the top left, half the viewport wide; the
        // integer division gives the smaller half when the width is odd.
        s.frame.action(QStringLiteral("TileVertically1"))->trigger();
        const QRect left = a->parentWidget()->geometry();
        QCOMPARE(left.topLeft(), QPoint(0, 0));
        QCOMPARE(left.width(), s.workspace.MdiArea->viewport()->width() / 2);
    }

    // Each row is a sequence of tab indices clicked in turn, with 9 the last of ten.
    void theActiveWindowsTabIsTheChosenOne_data()
    {
        QTest::addColumn<QList<int>>("clicks"); // the tabs clicked, in order

        QTest::newRow("the last, then the one before it") << QList<int>{9, 8};
        QTest::newRow("back tab by tab") << QList<int>{8, 7, 6, 5, 4};
    }

    void theActiveWindowsTabIsTheChosenOne()
    {
        QFETCH(QList<int>, clicks);
        Setup s;
        // Ten windows in a narrow area: the tab bar scrolls, showing the last one opened.
        s.workspace.resize(420, 500);
        QList<TChildWin1 *> windows;
        for (int i = 0; i < 10; ++i)
            windows << s.open(QStringLiteral("http://p%1.example/").arg(i), QStringLiteral("Page number %1").arg(i));
        QTabBar *tabs = s.workspace.AdvOfficeMDITabSet1;
        // Waits for the bar to have scrolled so the last tab shows and tab 0 starts left of the
        // bar.
        QTRY_VERIFY(tabs->tabRect(0).left() < 0);
        // The scroll-left arrow is found by its object name; the test stops at once if the bar has
        // none.
        auto *scrollLeft = tabs->findChild<QToolButton *>(QStringLiteral("ScrollLeftButton"));
        QVERIFY(scrollLeft);
        for (int tab : clicks) {
            // Tabs keep a readable width, so only a few show at once: the user scrolls
            // the bar to a tab out of view with its arrow.
            for (int i = 0; i < 10 && tabs->tabRect(tab).center().x() < 0; ++i)
                scrollLeft->click();
            // The user clicks the tab where it is now: the bar may have scrolled since.
            const QRect rect = tabs->tabRect(tab);
            // The centre must lie inside the bar and at least 40 pixels from its right edge before
            // it is clicked.
            QVERIFY2(rect.center().x() > 0 && rect.center().x() < tabs->width() - 40,
                     qPrintable(QStringLiteral("tab %1 is out of view").arg(tab)));
            QTest::mouseClick(tabs, Qt::LeftButton, {}, rect.center());
            // Clicking a tab makes its own window active and leaves that tab current.
            QCOMPARE(s.workspace.activeBrowserWindow(), windows.at(tab));
            QCOMPARE(tabs->currentIndex(), tab);
        }
    }

    void statusFollowsTheActiveWindow()
    {
        Setup s;
        QSignalSpy status(&s.workspace, &Workspace::statusTextChanged);
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"), QStringLiteral("Page A"));
        TChildWin1 *b = s.open(QStringLiteral("http://b.example/"));
        // The window opened last is the active one, even though its page has not arrived.
        QCOMPARE(s.workspace.activeBrowserWindow(), b);
        status.clear();
        // A window in the background that finishes its page leaves the status alone.
        fakeOf(a)->load(QStringLiteral("Page A again"), QStringLiteral("http://a.example/again"));
        // A's load happened in the background, so no status was sent.
        QVERIFY(status.isEmpty());
        fakeOf(b)->load(QStringLiteral("Page B"), QStringLiteral("http://b.example/"));
        QCOMPARE(status.constLast().at(0).toString(), QStringLiteral("Page B - http://b.example/"));
        // Activating a sends a's latest title and address. The expected text starts with a run of
        // spaces, unlike the text sent on a load.
        s.workspace.showWindow(a);
        QCOMPARE(status.constLast().at(0).toString(), QStringLiteral("        Page A again - http://a.example/again"));

        // With the last window gone there is nothing to describe.
        qobject_cast<QMdiSubWindow *>(a->parentWidget())->close();
        // With b still open the status is not empty.
        QVERIFY(status.constLast().at(0).toString() != QString());
        qobject_cast<QMdiSubWindow *>(b->parentWidget())->close();
        // Closing the last window sends an empty status.
        QCOMPARE(status.constLast().at(0).toString(), QString());
    }

    void loadingAndHistoryShowOnTheToolbar()
    {
        Setup s;
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"));
        FakeBrowserControl *control = fakeOf(a);
        // Reads a toolbar command's enabled state by its name.
        const auto enabled = [a](const char *name) { return a->command(QLatin1String(name))->isEnabled(); };
        // Nowhere to go back or forward to, nothing to stop.
        QVERIFY(!enabled("BackBtn"));
        QVERIFY(!enabled("FwrdBtn"));
        QVERIFY(!enabled("StopBtn"));
        QVERIFY(enabled("RefreshBtn"));
        // With no load running the progress bar is hidden.
        QVERIFY(a->progressBar()->isHidden());

        // A load at 40 % shows the bar at that value, enables Stop and disables Refresh.
        control->startLoading(40);
        QVERIFY(a->progressBar()->isVisible());
        QCOMPARE(a->progressBar()->value(), 40);
        QVERIFY(enabled("StopBtn"));
        QVERIFY(!enabled("RefreshBtn"));

        // The page arriving ends the load: bar hidden, Stop off, Refresh on again.
        control->load(QStringLiteral("Page A"), QStringLiteral("http://a.example/"));
        QVERIFY(a->progressBar()->isHidden());
        QVERIFY(!enabled("StopBtn"));
        QVERIFY(enabled("RefreshBtn"));

        // setHistory(back, forward) enables exactly the matching buttons.
        control->setHistory(true, false);
        QVERIFY(enabled("BackBtn"));
        QVERIFY(!enabled("FwrdBtn"));
        QTest::mouseClick(a->button(QStringLiteral("BackBtn")), Qt::LeftButton);
        control->setHistory(false, true);
        QVERIFY(!enabled("BackBtn"));
        QTest::mouseClick(a->button(QStringLiteral("FwrdBtn")), Qt::LeftButton);
        // The regex keeps only the exact entries "back" and "forward", so other recorded calls do
        // not matter, and checks they came in the order clicked.
        QCOMPARE(control->calls.filter(QRegularExpression(QStringLiteral("^(back|forward)$"))),
                 QStringList({"back", "forward"}));
    }

    // Window widths from the designed width down to very narrow, with whether captions show and
    // whether some commands must move into the overflow menu.
    void everyCommandCanBeReachedAtAnyWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("captions");  // the buttons show their captions
        QTest::addColumn<bool>("overflow");  // some commands are in the "»" menu

        QTest::newRow("the designed width") << 780 << true << false;
        QTest::newRow("narrower: pictures only") << 420 << false << false;
        QTest::newRow("a quarter of the frame") << 230 << false << true;
        QTest::newRow("very narrow") << 60 << false << true;
    }

    void everyCommandCanBeReachedAtAnyWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, captions);
        QFETCH(bool, overflow);
        Setup s;
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"), QStringLiteral("Page A"));
        auto *sub = qobject_cast<QMdiSubWindow *>(a->parentWidget());
        // Adds the sub-window's frame, its width minus the window's, so the window itself ends up
        // exactly width wide: with a frame of 10, a 780 row makes the sub-window 790.
        sub->resize(width + (sub->width() - a->width()), 400);
        QTRY_COMPARE(a->width(), width);
        WindowToolbar *toolbar = a->toolbar();

        QStringList shown;
        QStringList overflowed;
        for (const QString &name : WindowCommands) {
            QToolButton *button = a->button(name);
            // Only visible buttons are checked for placement and style; hidden ones must be in the
            // overflow list instead.
            if (button->isVisible()) {
                shown << name;
                // A shown button lies wholly inside the window.
                QVERIFY2(button->geometry().right() < toolbar->width(), qPrintable(name));
                QCOMPARE(button->toolButtonStyle(),
                         captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
            }
        }
        // Collects the object names of the actions the toolbar reports as overflowed.
        for (QAction *command : toolbar->overflowed())
            overflowed << command->objectName();
        // The concatenation must equal the full list, so every command appears exactly once and
        // the shown ones are a leading run in toolbar order.
        QCOMPARE(shown + overflowed, WindowCommands);
        QCOMPARE(!overflowed.isEmpty(), overflow);
        // Once laid out the bar rests: measuring it lays nothing out again.
        QCoreApplication::sendPostedEvents();
        // Counting starts only after pending events are delivered, so the layout from the resize
        // is already done; three more rounds must then cause no new layout request.
        LayoutRequests requests(toolbar);
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents();
        QCOMPARE(requests.count, 0);
        // The overflow button shows exactly when some commands overflowed, and then lies inside
        // the toolbar.
        QCOMPARE(toolbar->overflowButton()->isVisible(), overflow);
        if (!overflow)
            return;
        QVERIFY(toolbar->overflowButton()->geometry().right() < toolbar->width());
        // The "»" menu offers the rest, and they work from there.
        QMenu *menu = toolbar->overflowButton()->menu();
        // Pops the menu just below the toolbar, where the button's menu would appear.
        menu->popup(toolbar->mapToGlobal(QPoint(0, toolbar->height())));
        QTRY_VERIFY(menu->isVisible());
        // The menu holds the same QAction objects as the overflow list.
        QCOMPARE(menu->actions(), toolbar->overflowed());
        // Triggering from the menu reaches the frame's help, which shows the moved action still
        // works.
        menu->actions().constLast()->trigger(); // Help
        menu->hide();
        QCOMPARE(s.frame.helpPages, QStringList{QStringLiteral("web_browser_window.htm")});
    }

    void findBarFindsInThePage()
    {
        Setup s;
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"), QStringLiteral("Page A"));
        FakeBrowserControl *control = fakeOf(a);
        // The fake reports three matches for each search until this is changed.
        control->matches = 3;
        FindBar *bar = a->findBar();
        QVERIFY(bar->isHidden());
        // The frame's find command opens the active window's find bar and focuses its field.
        s.frame.action(QStringLiteral("FindInPage1"))->trigger();
        QVERIFY(bar->isVisible());
        QTRY_VERIFY(bar->field()->hasFocus());

        // Calls are cleared so only the searches below are compared.
        control->calls.clear();
        QTest::keyClicks(bar->field(), QStringLiteral("ab"));
        QTest::keyClick(bar->field(), Qt::Key_Return);
        QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
        // Each typed letter searches at once ("find a", then "find ab"), Return searches again,
        // and Shift+Return searches backward.
        QCOMPARE(control->calls, QStringList({"find a", "find ab", "find ab", "find ab backward"}));
        QCOMPARE(bar->result(), QStringLiteral("1 of 3"));
        // With no matches the result line reads "No matches".
        control->matches = 0;
        QTest::keyClick(bar->field(), Qt::Key_Return);
        QCOMPARE(bar->result(), QStringLiteral("No matches"));

        // Escape puts the bar away and clears the page's marks.
        control->calls.clear();
        // Escape sends an empty search, the "find " entry, which is how the page's marks are
        // cleared.
        QTest::keyClick(bar->field(), Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        QCOMPARE(control->calls, QStringList{QStringLiteral("find ")});
    }

    // Each row names a frame command, whether Back and Next have anywhere to go, and the calls the
    // active window's control must receive.
    void keysActOnTheActiveWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("history"); // Back and Next have somewhere to go
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("Refresh") << "Refresh1" << false << QStringList{"reload"};
        QTest::newRow("Back") << "Back1" << true << QStringList{"back"};
        QTest::newRow("Next") << "Forward1" << true << QStringList{"forward"};
        QTest::newRow("Back with nowhere to go") << "Back1" << false << QStringList{};
        QTest::newRow("Next with nowhere to go") << "Forward1" << false << QStringList{};
    }

    void keysActOnTheActiveWindow()
    {
        QFETCH(QString, command);
        QFETCH(bool, history);
        QFETCH(QStringList, calls);
        Setup s;
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"), QStringLiteral("Page A"));
        TChildWin1 *b = s.open(QStringLiteral("http://b.example/"), QStringLiteral("Page B"));
        // Both windows get the same history and empty call lists, so any call made afterwards
        // comes from the command.
        for (TChildWin1 *window : {a, b}) {
            fakeOf(window)->setHistory(history, history);
            fakeOf(window)->calls.clear();
        }
        s.workspace.showWindow(a);
        // The command stays enabled even when the active window has no history; the rows without
        // history then expect no call at all.
        QVERIFY(s.frame.action(command)->isEnabled());
        s.frame.action(command)->trigger();
        QCOMPARE(fakeOf(a)->calls, calls);
        // The window behind receives nothing.
        QCOMPARE(fakeOf(b)->calls, QStringList());

        // The window's own close key closes the active window only.
        s.frame.action(QStringLiteral("CloseWindow1"))->trigger();
        // Only b is left open.
        QCOMPARE(s.workspace.browserWindows(), QList<TChildWin1 *>{b});
    }

    // Rows differ in whether the user's click asked for the window: a script without a click gets
    // a notice, and engine pages or script addresses get an error even when clicked.
    void pagesAskingForWindows_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("userInitiated");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("notice"); // the asking window tells of a blocked pop-up
        QTest::addColumn<bool>("error");

        QTest::newRow("a link the user clicked") << "http://b.example/" << true << true << false << false;
        QTest::newRow("a script's window without a click") << "http://b.example/" << false << false << true << false;
        QTest::newRow("an engine page, clicked") << "chrome://gpucrash" << true << false << false << true;
        QTest::newRow("a script address, clicked") << "javascript:alert(1)" << true << false << false << true;
    }

    void pagesAskingForWindows()
    {
        QFETCH(QString, address);
        QFETCH(bool, userInitiated);
        QFETCH(bool, opened);
        QFETCH(bool, notice);
        QFETCH(bool, error);
        Setup s;
        // The test needs the workspace shown, as after start-up.
        QVERIFY(s.exposed);
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"), QStringLiteral("Page A"));
        // requestWindow gives the new window's control, or null when no window was opened.
        FakeBrowserControl *control = fakeOf(a)->requestWindow(address, userInitiated);
        QCOMPARE(control != nullptr, opened);
        QCOMPARE(s.workspace.browserWindows().size(), opened ? 2 : 1);
        // An opened window's control holds only the adopted request.
        if (opened)
            QCOMPARE(control->calls, QStringList{"adopt " + address}); // nothing else loaded
        // The notice, when there is one, names the blocked address.
        QCOMPARE(!a->notice().isEmpty(), notice);
        if (notice)
            QVERIFY2(a->notice().contains(address), qPrintable(a->notice()));
        // Refused addresses are reported through one error to the prompter.
        QCOMPARE(s.prompter.errors.size(), error ? 1 : 0);
        // The next page of the window takes the notice away.
        fakeOf(a)->startLoading(10);
        // A new load in the window clears the notice.
        QVERIFY(a->notice().isEmpty());
    }

    // Addresses a user may open, and ones turned away: engine pages under any spelling, capitals,
    // about: or view-source, script addresses, text that is no address, and a 3 MiB address.
    void onlyAddressesAUserNeedsOpen_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");

        QTest::newRow("http") << "http://a.example/" << true;
        QTest::newRow("https") << "https://a.example/" << true;
        QTest::newRow("as typed") << "a.example" << true;
        QTest::newRow("a local file") << "file:///tmp/page.htm" << true;
        QTest::newRow("a local path") << "/tmp/page.htm" << true;
        QTest::newRow("data") << "data:text/html,<b>hi</b>" << true;
        QTest::newRow("the blank page") << "about:blank" << true;
        QTest::newRow("the source of a page") << "view-source:http://a.example/" << true;
        QTest::newRow("crashes the browser") << "chrome://inducebrowsercrashforrealz" << false;
        QTest::newRow("crashes the graphics") << "chrome://gpucrash" << false;
        QTest::newRow("hangs the interface") << "chrome://uithreadhang" << false;
        QTest::newRow("hangs the graphics, in capitals") << "CHROME://GPUHANG" << false;
        QTest::newRow("an engine page as about:") << "about:gpu" << false;
        QTest::newRow("the source of an engine page") << "view-source:chrome://crash" << false;
        QTest::newRow("a script") << "javascript:alert(1)" << false;
        QTest::newRow("no address at all") << "two words" << false;
        QTest::newRow("too long") << "http://a.example/" + QString(3 * 1024 * 1024, 'x') << false;
    }

    void onlyAddressesAUserNeedsOpen()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        Setup s;
        QVERIFY(s.exposed);
        TChildWin1 *first = s.open(QStringLiteral("http://first.example/"), QStringLiteral("First"));
        // Replacing the active window: a refused address leaves it where it is.
        s.workspace.setOpensInNewWindow(false);
        // With new windows off, an accepted address replaces the one open window, so afterwards
        // there is still exactly one.
        s.workspace.OpenWebPage(address);
        QCOMPARE(s.workspace.browserWindows().size(), 1);
        // The open window is still the first one only when the address was refused; an accepted
        // one leaves a different window in its place.
        QCOMPARE(s.workspace.browserWindows().constFirst() == first, !opens);
        QCOMPARE(s.prompter.errors.size(), opens ? 0 : 1);
        if (!opens) {
            // Even for the 3 MiB address the message stays under 1000 characters.
            QVERIFY2(s.prompter.errors.constFirst().size() < 1000, "the message shows a shortened address");
            return;
        }
        // An accepted address leads to exactly one navigation in the new window.
        QCOMPARE(fakeOf(s.workspace.browserWindows().constFirst())->calls.filter(QStringLiteral("navigate ")).size(), 1);
    }

    // A null address and one of blanks both open nothing and raise no error.
    void emptyAddressesOpenNothing()
    {
        Setup s;
        for (const QString &address : {QString(), QStringLiteral("   ")})
            s.workspace.OpenWebPage(address);
        QVERIFY(s.workspace.browserWindows().isEmpty());
        QVERIFY(s.prompter.errors.isEmpty());
    }

    // A 2 MiB title, and a 1 MiB address whose title is the address itself.
    void longTitlesAndAddressesAreShortenedWhereDrawn_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");

        const QString longTitle = QStringLiteral("Title ") + QString(2 * 1024 * 1024, QLatin1Char('t'));
        const QString longAddress = QStringLiteral("http://a.example/") + QString(1024 * 1024, QLatin1Char('a'));
        QTest::newRow("a long title") << longTitle << QStringLiteral("http://a.example/");
        QTest::newRow("a long address without a title") << longAddress << longAddress;
    }

    void longTitlesAndAddressesAreShortenedWhereDrawn()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        Setup s;
        QSignalSpy status(&s.workspace, &Workspace::statusTextChanged);
        TChildWin1 *a = s.open(address, title);
        // Drawn text passes only if it is at most ShownText::MaxLength long.
        const auto drawn = [](const QString &text) { return text.size() <= ShownText::MaxLength; };
        QVERIFY(drawn(a->windowTitle()));
        QVERIFY(drawn(s.workspace.AdvOfficeMDITabSet1->tabText(0)));
        QVERIFY(drawn(s.workspace.AdvOfficeMDITabSet1->tabToolTip(0)));
        QVERIFY(drawn(s.workspace.tiles()->index(0, 0).data().toString()));
        // The status bar shows the title and the address, each shortened.
        QVERIFY(status.constLast().at(0).toString().size() < 3 * ShownText::MaxLength);
        // Shortening keeps the beginning: the tile text starts with the first 100 characters of
        // the title.
        QVERIFY(s.workspace.tiles()->index(0, 0).data().toString().startsWith(title.left(100)));
        // Kept and compared in full.
        QCOMPARE(a->caption(), title);
        // The tile's edit role holds the title in full.
        QCOMPARE(s.workspace.tiles()->index(0, 0).data(Qt::EditRole).toString(), title);
        s.open(QStringLiteral("http://b.example/"), QStringLiteral("Page B"));
        // Looking a window up by caption uses the full title; the shortened window title matches
        // nothing.
        QVERIFY(!s.workspace.ShowWindowByCaption(a->windowTitle()));
        QVERIFY(s.workspace.ShowWindowByCaption(title));
        QCOMPARE(s.workspace.activeBrowserWindow(), a);
    }

    void homeFollowsTheHomePageInEveryWindow()
    {
        Setup s;
        // Set before opening a and b, which then must follow the later change too.
        s.workspace.setHomePage(QStringLiteral("http://first-home.example/"));
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"), QStringLiteral("Page A"));
        TChildWin1 *b = s.open(QStringLiteral("http://b.example/"), QStringLiteral("Page B"));
        // Watches only the changes made after this point.
        QSignalSpy changed(&s.workspace, &Workspace::homePageChanged);
        // Open File (or a Lists double click) makes a local file the home page.
        const QString file = QStringLiteral("/tmp/Saved Page.htm");
        // A local path becomes the home page as given, and the change is announced once.
        s.workspace.setHomePage(file);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(s.workspace.homePage(), file);
        // C is opened after the change and must use the new home page as well.
        TChildWin1 *c = s.open(QStringLiteral("http://c.example/"), QStringLiteral("Page C"));
        for (TChildWin1 *window : {a, b, c}) {
            QTest::mouseClick(window->button(QStringLiteral("HomeBtn")), Qt::LeftButton);
            QCOMPARE(fakeOf(window)->calls.constLast(), QStringLiteral("home ") + QUrl::fromLocalFile(file).toString());
        }
        // Setting the same page again is no change.
        s.workspace.setHomePage(file);
        // Setting the same page again sends no second change.
        QCOMPARE(changed.size(), 1);

        // Find opens the search page the options hold now.
        s.settings.SearchPage = QStringLiteral("http://search.example/?q=");
        // The search address is read from the options when Find is clicked, not when the window
        // was made.
        QTest::mouseClick(a->button(QStringLiteral("SearchBtn")), Qt::LeftButton);
        QCOMPARE(fakeOf(a)->calls.constLast(), QStringLiteral("search http://search.example/?q="));
    }

    void refusedStartPagesAreToldOnceWithoutABox()
    {
        Setup s;
        // Refused before the frame is up, as at start-up.
        Workspace hidden{s.frame, s.settings, s.prompter, [] { return new FakeBrowserControl; }};
        // Of the four entries, the script address and the engine page are refused, the empty one
        // is skipped without counting, and only a.example opens.
        hidden.openStartPages({QStringLiteral("javascript:alert(1)"), QStringLiteral("http://a.example/"),
                               QStringLiteral("chrome://gpu"), QString()});
        // Shown only after the start pages were refused, as the frame is at start-up.
        hidden.resize(800, 600);
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));
        // Anything told later than now would have been queued before this.
        bool settled = false;
        // A zero-time timer runs after every event already posted, so once it fires any queued
        // message box would have shown.
        QTimer::singleShot(0, &hidden, [&settled] { settled = true; });
        QTRY_VERIFY(settled);
        // Nothing reached the prompter; the refusals appear only in the notice line.
        QVERIFY(s.prompter.errors.isEmpty());
        QCOMPARE(hidden.browserWindows().size(), 1);
        const QString notice = hidden.notice();
        // The notice counts the two refused pages and names each, but not the one that opened.
        QVERIFY2(notice.startsWith(QStringLiteral("2 start pages were not opened")), qPrintable(notice));
        QVERIFY(notice.contains(QStringLiteral("javascript:alert(1)")));
        QVERIFY(notice.contains(QStringLiteral("chrome://gpu")));
        QVERIFY(!notice.contains(QStringLiteral("a.example")));
        // Its cross puts it away.
        auto *close = hidden.findChild<QToolButton *>(QStringLiteral("NoticeClose"));
        // The close button must be visible for the notice and clear it when clicked.
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(hidden.notice(), QString());

        // Pages all opened: no line.
        s.workspace.openStartPages({QStringLiteral("http://b.example/")});
        // Start pages that all open leave the notice empty.
        QCOMPARE(s.workspace.notice(), QString());
    }

    // Area sizes from roomy to smaller than one window, window counts up to forty, and whether
    // windows open maximised.
    void cascadedAndNewWindowsFitTheArea_data()
    {
        QTest::addColumn<QSize>("workspace");
        QTest::addColumn<int>("windows");
        QTest::addColumn<bool>("maximized");

        QTest::newRow("one window") << QSize(900, 700) << 1 << false;
        QTest::newRow("three windows") << QSize(900, 700) << 3 << false;
        QTest::newRow("ten windows") << QSize(900, 700) << 10 << false;
        QTest::newRow("forty windows") << QSize(900, 700) << 40 << false;
        QTest::newRow("an area smaller than the designed size") << QSize(560, 420) << 6 << false;
        QTest::newRow("an area smaller than the smallest window") << QSize(300, 230) << 3 << false;
        QTest::newRow("maximized windows") << QSize(900, 700) << 3 << true;
    }

    void cascadedAndNewWindowsFitTheArea()
    {
        QFETCH(QSize, workspace);
        QFETCH(int, windows);
        QFETCH(bool, maximized);
        Setup s;
        // With MaximizeWindows set, new windows open maximised and each is restored below before
        // its normal geometry is checked.
        s.settings.MaximizeWindows = maximized;
        s.workspace.resize(workspace);
        QTRY_COMPARE(s.workspace.size(), workspace);
        QMdiArea *area = s.workspace.MdiArea;
        // Containment is tested against the viewport's own rectangle, whose origin is (0,0), the
        // same coordinates as the sub-windows' geometry.
        const auto inside = [area](QMdiSubWindow *sub) {
            return area->viewport()->rect().contains(sub->geometry());
        };
        for (int i = 0; i < windows; ++i) {
            TChildWin1 *window = s.open(QStringLiteral("http://%1.example/").arg(i), QStringLiteral("Page %1").arg(i));
            auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
            if (maximized)
                sub->showNormal();
            // Each new window's normal geometry fits inside the area on its own, before any
            // cascade.
            QVERIFY2(inside(sub), qPrintable(QStringLiteral("new window %1").arg(i)));
        }
        // Cascading restores every window and keeps each inside the area.
        s.workspace.cascade();
        const QRect viewport = area->viewport()->rect();
        for (QMdiSubWindow *sub : area->subWindowList()) {
            QVERIFY(!sub->isMaximized());
            QVERIFY2(inside(sub), qPrintable(sub->windowTitle()));
        }
        // The front window is the active one and reaches the area's far corner, so none
        // runs past it and no scroll bar is needed.
        QMdiSubWindow *front = area->subWindowList(QMdiArea::StackingOrder).constLast();
        // The top of the stacking order is the active window.
        QCOMPARE(front, area->activeSubWindow());
        // The front window's bottom right corner sits on the viewport's, so no window reaches
        // further and neither scroll bar shows.
        QCOMPARE(front->geometry().bottomRight(), viewport.bottomRight());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        // Windows behind it peek out above and left of it.
        if (windows > 1 && viewport.width() > 400) {
            // Only checked with more than one window and a viewport wider than 400, which leaves
            // out the 300×230 row.
            const auto stacked = area->subWindowList(QMdiArea::StackingOrder);
            QVERIFY(stacked.at(stacked.size() - 2)->geometry().topLeft() != front->geometry().topLeft());
        }
    }

    void windowsStayInsideWhenTheAreaShrinks()
    {
        Setup s;
        QMdiArea *area = s.workspace.MdiArea;
        QList<QMdiSubWindow *> subs;
        for (int i = 0; i < 5; ++i)
            subs << qobject_cast<QMdiSubWindow *>(s.open(QStringLiteral("http://%1.example/").arg(i), QStringLiteral("Page %1").arg(i))->parentWidget());
        // One the user dragged partly out of the area stays where the user put it.
        subs[0]->move(area->viewport()->width() - 100, 10);
        // Its geometry is kept to compare after each shrink.
        const QRect dragged = subs[0]->geometry();
        // Shrinks the workspace twice; each time the other four windows must be pulled back inside
        // while the dragged one is left exactly where it was.
        for (const QSize size : {QSize(640, 480), QSize(420, 330)}) {
            s.workspace.resize(size);
            QTRY_COMPARE(s.workspace.size(), size);
            for (QMdiSubWindow *sub : subs.mid(1))
                QVERIFY2(area->viewport()->rect().contains(sub->geometry()), qPrintable(sub->windowTitle()));
            QCOMPARE(subs[0]->geometry(), dragged);
        }
    }

    // columns counts the windows whose top is 0: nine side by side make three columns, ten keep
    // three in the first row, and twenty above each other make four.
    void tilingManyWindowsMakesAGrid_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("columns"); // how many windows share the first row

        QTest::newRow("two side by side") << int(Qt::Vertical) << 2 << 2;
        QTest::newRow("three side by side") << int(Qt::Vertical) << 3 << 3;
        QTest::newRow("nine side by side make a grid") << int(Qt::Vertical) << 9 << 3;
        QTest::newRow("ten side by side make a grid") << int(Qt::Vertical) << 10 << 3;
        QTest::newRow("three above each other") << int(Qt::Horizontal) << 3 << 1;
        QTest::newRow("nine above each other make a grid") << int(Qt::Horizontal) << 9 << 3;
        QTest::newRow("twenty above each other make a grid") << int(Qt::Horizontal) << 20 << 4;
    }

    void tilingManyWindowsMakesAGrid()
    {
        QFETCH(int, orientation);
        QFETCH(int, windows);
        QFETCH(int, columns);
        Setup s;
        for (int i = 0; i < windows; ++i)
            s.open(QStringLiteral("http://%1.example/").arg(i), QStringLiteral("Page %1").arg(i));
        // Tiles in the orientation the row gives.
        s.workspace.tile(Qt::Orientation(orientation));
        const QRect area = s.workspace.MdiArea->viewport()->rect();
        QList<QRect> tiles;
        for (TChildWin1 *window : s.workspace.browserWindows())
            tiles << window->parentWidget()->geometry();
        // The windows cover the area once: inside it, none over another, no gap.
        qint64 covered = 0;
        // Every tile lies inside the area, and no two tiles overlap.
        for (int i = 0; i < tiles.size(); ++i) {
            QVERIFY(area.contains(tiles[i]));
            // Areas are summed in 64 bits; with all tiles inside and none overlapping, a sum equal
            // to the area's own size proves there is no gap.
            covered += qint64(tiles[i].width()) * tiles[i].height();
            for (int j = i + 1; j < tiles.size(); ++j)
                QVERIFY2(!tiles[i].intersects(tiles[j]), qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
        }
        QCOMPARE(covered, qint64(area.width()) * area.height());
        // Counts the tiles that start on the area's top edge, which is the number of windows in
        // the first row.
        int firstRow = 0;
        for (const QRect &tile : tiles)
            firstRow += tile.top() == 0;
        QCOMPARE(firstRow, columns);
        // None too narrow or too low for its toolbar and a piece of its page.
        for (const QRect &tile : tiles)
            QVERIFY2(tile.width() >= 200 && tile.height() >= 100, qPrintable(QStringLiteral("%1x%2").arg(tile.width()).arg(tile.height())));
    }

    void tabsStayReadableAndTheBarScrolls()
    {
        Setup s;
        // Twelve windows with long titles, more than the bar can show at once.
        for (int i = 1; i <= 12; ++i)
            s.open(QStringLiteral("http://%1.example/").arg(i), QStringLiteral("Page %1 of the morning news").arg(i));
        QTabBar *tabs = s.workspace.AdvOfficeMDITabSet1;
        // Every tab shows at least "Page 12 of t" of its title, not "P…".
        const int readable = tabs->fontMetrics().horizontalAdvance(QStringLiteral("Page 12 of t"));
        // The width of "Page 12 of t" in the bar's font is the least width allowed for a tab.
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY2(tabs->tabRect(i).width() > readable, qPrintable(QString::number(tabs->tabRect(i).width())));
        // The tabs take more than the bar: it scrolls to the chosen one.
        QVERIFY(tabs->tabRect(tabs->count() - 1).right() > tabs->width() || tabs->tabRect(0).left() < 0);
        // Activates the first, the last and then a middle window; each time the bar must make that
        // tab current and scroll until it lies wholly inside.
        for (int i : {0, tabs->count() - 1, 5}) {
            s.workspace.showWindow(s.workspace.browserWindows().at(i));
            QCOMPARE(tabs->currentIndex(), i);
            QTRY_VERIFY(tabs->rect().contains(tabs->tabRect(i)));
        }
    }

    void equalTitlesShowTheirAddress()
    {
        Setup s;
        // Two windows share the title "News", a third has its own title, and the fourth has no
        // page yet.
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/world/"), QStringLiteral("News"));
        TChildWin1 *b = s.open(QStringLiteral("http://b.example/sport?day=1"), QStringLiteral("News"));
        s.open(QStringLiteral("http://c.example/"), QStringLiteral("Other"));
        s.open(QStringLiteral("http://d.example/"));
        const QStringList both{QStringLiteral("News \u2014 a.example/world"), QStringLiteral("News \u2014 b.example/sport"),
                               QStringLiteral("Other")};
        // Tiles, the address box's list and tabs are views of the one model.
        QCOMPARE(s.tiles(), both);
        // The tabs show the same texts, followed by d, which has only its address.
        QCOMPARE(s.tabs(), both + QStringList{QStringLiteral("http://d.example/")});
        // Kept and compared as the title alone.
        QCOMPARE(s.workspace.tiles()->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("News"));

        // One retitled: the other stands alone again.
        fakeOf(b)->load(QStringLiteral("Sport"), QStringLiteral("http://b.example/sport?day=1"));
        // Once b is retitled, a's title is unique again and loses its address.
        QCOMPARE(s.tiles(), (QStringList{QStringLiteral("News"), QStringLiteral("Sport"), QStringLiteral("Other")}));
        // Made equal again by a page loaded later, then told apart once more by closing.
        TChildWin1 *e = s.open(QStringLiteral("http://e.example/"), QStringLiteral("Sport"));
        // E's arrival makes "Sport" shared. An address of only a host with "/" shows as the host
        // alone, while b's drops its scheme and query string.
        QCOMPARE(s.tiles().at(1), QStringLiteral("Sport \u2014 b.example/sport"));
        QCOMPARE(s.tiles().at(3), QStringLiteral("Sport \u2014 e.example"));
        // Closing e leaves "Sport" unique again; QTRY waits for the views to catch up.
        s.workspace.closeWindow(e);
        QTRY_COMPARE(s.tiles(), (QStringList{QStringLiteral("News"), QStringLiteral("Sport"), QStringLiteral("Other")}));
        QCOMPARE(s.tabs().at(1), QStringLiteral("Sport"));
        // A's tile is found by its window and reads its plain title.
        QCOMPARE(s.tiles().at(s.workspace.tiles()->TileIndex(a)), QStringLiteral("News"));

        // The same page open twice reads the same in both: its address tells nothing apart.
        s.open(QStringLiteral("http://c.example/"), QStringLiteral("Other"));
        // Two windows on the same address read the same, because adding the address would not tell
        // them apart.
        QCOMPARE(s.tiles().mid(2), (QStringList{QStringLiteral("Other"), QStringLiteral("Other")}));
        // One of them goes elsewhere under the same title: now the address tells.
        fakeOf(s.workspace.browserWindows().at(2))->load(QStringLiteral("Other"), QStringLiteral("http://c.example/more"));
        // Window 2 moves to c.example/more under the same title, so both now show their addresses.
        QCOMPARE(s.tiles().mid(2), (QStringList{QStringLiteral("Other \u2014 c.example/more"), QStringLiteral("Other \u2014 c.example")}));
    }

    void stormsOfTitlesAndPagesMakeFewUpdates()
    {
        // A page that changes its title without end: the window and the views that follow
        // it show a few of the titles, and the last one when the page stops.
        Setup s;
        TChildWin1 *a = s.open(QStringLiteral("http://a.example/"), QStringLiteral("Page A"));
        // Spies on the window's own page signal, on its caption and on the workspace status.
        QSignalSpy pageChanges(a, &TChildWin1::pageChanged);
        QSignalSpy captions(a, &QWidget::windowTitleChanged);
        QSignalSpy status(&s.workspace, &Workspace::statusTextChanged);
        for (int n = 1; n <= 1000; ++n)
            fakeOf(a)->changeTitle(QStringLiteral("Storm %1").arg(n));
        // A thousand title changes sent at once; the window ends on the last one.
        QTRY_COMPARE(a->windowTitle(), QStringLiteral("Storm 1000"));
        QCOMPARE(s.tabs(), QStringList{QStringLiteral("Storm 1000")});
        QCOMPARE(s.tiles(), QStringList{QStringLiteral("Storm 1000")});
        // At most two page-change signals and two caption changes came through for all 1000
        // titles.
        QVERIFY2(pageChanges.size() <= 2, qPrintable(QString::number(pageChanges.size())));
        QVERIFY2(captions.size() <= 2, qPrintable(QString::number(captions.size())));

        // The same for pages arriving one after the other: the status bar tells of the
        // first at once and of the last when the window's interval ends.
        a->showPageUpdates();
        // showPageUpdates was called first so anything the title storm left pending is sent before
        // the spy is cleared.
        status.clear();
        for (int n = 1; n <= 100; ++n)
            fakeOf(a)->load(QStringLiteral("Page %1").arg(n), QStringLiteral("http://a.example/%1").arg(n));
        // Of a hundred loads, only the first reached the status at once.
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.constLast().at(0).toString(), QStringLiteral("Page 1 - http://a.example/1"));
        // Ending the interval sends the last page as the second and final status.
        a->showPageUpdates();
        QCOMPARE(status.size(), 2);
        QCOMPARE(status.constLast().at(0).toString(), QStringLiteral("Page 100 - http://a.example/100"));
        // A page that arrives shows its own title at once.
        QCOMPARE(a->windowTitle(), QStringLiteral("Page 100"));
    }

    void permissionRequestsAreAskedOnceASite()
    {
        using Permission = BrowserControl::Permission;
        Setup s;
        // The site is the scheme, host and port; the question shows host and port only.
        const QUrl site(QStringLiteral("http://a.example:8080"));
        TChildWin1 *a = s.open(QStringLiteral("http://a.example:8080/"), QStringLiteral("Page A"));
        // Questions wait their turn, one at a time, over the page.
        emit fakeOf(a)->permissionRequested(site, Permission::Location);
        // The second request waits behind the first; only one question shows.
        emit fakeOf(a)->permissionRequested(site, Permission::Camera);
        PermissionBar *bar = a->permissionBar();
        QCOMPARE(bar->question(), QStringLiteral("a.example:8080 asks to know your location."));
        QVERIFY(bar->isVisible());
        // Above the page, in the window's own coordinates (the page sits in an area of its own).
        QVERIFY(bar->geometry().bottom() < a->control()->mapTo(a, QPoint(0, 0)).y());
        // Denying the first question brings up the one that waited.
        QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("PermissionDenyBtn")), Qt::LeftButton);
        QCOMPARE(bar->question(), QStringLiteral("a.example:8080 asks to use your camera."));
        QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("PermissionAllowBtn")), Qt::LeftButton);
        // With nothing left to ask, the bar hides.
        QVERIFY(bar->isHidden());
        // Only entries containing " to " are answers, so other recorded calls are left out.
        QCOMPARE(fakeOf(a)->calls.filter(QStringLiteral(" to ")),
                 QStringList({QStringLiteral("deny Location to http://a.example:8080"),
                              QStringLiteral("allow Camera to http://a.example:8080")}));

        // The site's next requests, in any window, are answered as the user answered.
        TChildWin1 *b = s.open(QStringLiteral("http://a.example:8080/other"), QStringLiteral("Other"));
        // Another window on the same site gets the remembered answers at once, in the order the
        // requests came.
        emit fakeOf(b)->permissionRequested(site, Permission::Location);
        emit fakeOf(b)->permissionRequested(site, Permission::Camera);
        QCOMPARE(fakeOf(b)->calls.filter(QStringLiteral(" to ")),
                 QStringList({QStringLiteral("deny Location to http://a.example:8080"),
                              QStringLiteral("allow Camera to http://a.example:8080")}));
        // No question shows for requests that were already answered.
        QCOMPARE(b->permissionBar()->question(), QString());
        // Another site, or another permission, is asked.
        emit fakeOf(b)->permissionRequested(QUrl(QStringLiteral("https://b.example")), Permission::Location);
        // The same permission from another site is asked again.
        QCOMPARE(b->permissionBar()->question(), QStringLiteral("b.example asks to know your location."));

        // A request the page withdraws takes its question away, unanswered.
        emit fakeOf(b)->permissionRequestCanceled(QUrl(QStringLiteral("https://b.example")), Permission::Location);
        // Withdrawing the only waiting request hides the bar.
        QVERIFY(b->permissionBar()->isHidden());
        // No answer was sent for the withdrawn request; the two answers are still the remembered
        // ones.
        QCOMPARE(fakeOf(b)->calls.filter(QStringLiteral(" to ")).size(), 2);

        // Closing the window denies what still waits, and keeps nothing for the site.
        emit fakeOf(b)->permissionRequested(site, Permission::Microphone);
        // The microphone question is waiting when the window closes.
        QVERIFY(!b->permissionBar()->question().isEmpty());
        // Taken before the close, so the denial can be read from the control's calls after b is
        // gone.
        FakeBrowserControl *closed = fakeOf(b);
        qobject_cast<QMdiSubWindow *>(b->parentWidget())->close();
        // Closing sent a denial for the waiting request.
        QCOMPARE(closed->calls.constLast(), QStringLiteral("deny Microphone to http://a.example:8080"));
        // The denial made on closing was not remembered: the same request from a is asked again.
        emit fakeOf(a)->permissionRequested(site, Permission::Microphone);
        QCOMPARE(a->permissionBar()->question(), QStringLiteral("a.example:8080 asks to use your microphone."));
    }

    void listRunMarkGoesToTheNextWindowOnly()
    {
        Setup s;
        // Opening with ListRun tags that window only.
        TChildWin1 *marked = s.workspace.OpenWebPage(QStringLiteral("http://a.example/"), OpenHow::ListRun);
        TChildWin1 *plain = s.open(QStringLiteral("http://b.example/"));
        // The marked window comes first and the plain one after it.
        QCOMPARE(s.workspace.browserWindows(), QList<TChildWin1 *>({marked, plain}));
        QCOMPARE(marked->Tag, TChildWin1::ListRunTag);
        // The window opened afterwards without ListRun keeps tag 0.
        QCOMPARE(plain->Tag, 0);
    }
};

KAVIMO_TEST_MAIN(TestWorkspace)
#include "tst_Workspace.moc"
