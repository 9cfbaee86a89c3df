// The session journal and closed windows on the real program: a killed Kavimo's windows
// come back, a normal end asks nothing, a damaged journal is told, closed windows reopen.

#include "FrameFixture.h"
#include "SessionScene.h"
#include "TestHttpServer.h"
#include "TestMain.h"
#include "browser/BrowserControl.h"
#include "browser/OpenPagesModel.h"
#include "browser/TChildWin1.h"
#include "session/SessionKeeper.h"
#include "session/store/SessionFile.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// The time allowed, in milliseconds, for a page from the local server to load.
constexpr int kLoadTimeout = 30000;

// The MDI frame around a browser window. qobject_cast returns null if the parent is some other
// widget.
QMdiSubWindow *subOf(TChildWin1 *window)
{
    return qobject_cast<QMdiSubWindow *>(window->parentWidget());
}

QStringList addressesOf(const QList<TChildWin1 *> &windows)
{
    QStringList addresses;
    for (TChildWin1 *window : windows)
        addresses << window->address();
    return addresses;
}

// The question asked at start after an unclean end, with the number of windows it would restore.
QString restoreQuestion(int windows)
{
    return QStringLiteral("Kavimo did not close properly. Restore the %1 windows of the last session?").arg(windows);
}

// Start pages written to the options, and pages opened during the session before the start. The
// tests compare these addresses as text.
const QStringList StartPages = {QStringLiteral("http://127.0.0.1:9/start-a"), QStringLiteral("http://127.0.0.1:9/start-b")};
const QStringList Opened = {QStringLiteral("http://127.0.0.1:9/one"), QStringLiteral("http://127.0.0.1:9/two"),
                            QStringLiteral("http://127.0.0.1:9/three")};

// How the session before the start ended.
enum class Ending { Closed, Killed, KilledDuringARun };

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void aKilledSessionComesBackAsItWas()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        QStringList addresses;
        for (int i = 0; i < SessionScene::Windows; ++i) {
            const QString path = QStringLiteral("/page%1.html").arg(i);
            server.addHtml(path, QStringLiteral("Page %1").arg(i));
            addresses << server.url(path).toString();
        }
        QTemporaryDir folder;
        QVERIFY(FrameFixture::writeOptionsFile(folder.path(), {}));

        // session_child opens the five pages, arranges them as SessionScene describes, and prints
        // "ready" once the journal matches.
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(SESSION_CHILD), QStringList{folder.path()} + addresses);
        QVERIFY(child.waitForStarted());
        QByteArray said;
        // The event loop runs while waiting: this process serves the child's pages.
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("ready"), 2 * kLoadTimeout);
        // SIGKILL ends the child without any shutdown step. The journal is left exactly as the
        // running program last wrote it.
        QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        FrameFixture f(FrameFixture::Engine::Real, folder.path());
        f.prompter.choice = 0; // Restore
        TKavimo1 &frame = f.start();
        QCOMPARE(f.prompter.questions, QStringList{restoreQuestion(SessionScene::Windows)});
        const QList<QStringList> offered{{QStringLiteral("Restore"), QStringLiteral("Start fresh")}};
        QCOMPARE(f.prompter.choicesOffered, offered);

        // The same pages in the same order of tiles, the moved one first.
        QStringList expected = addresses;
        // Window 4 moved to the first tile, so the expected addresses are 4, 0, 1, 2, 3.
        expected.move(SessionScene::MovedToFront, 0);
        const QList<TChildWin1 *> windows = frame.workspace()->pages()->windows();
        QCOMPARE(addressesOf(windows), expected);
        QTRY_COMPARE_WITH_TIMEOUT(windows.at(0)->caption(), QStringLiteral("Page %1").arg(SessionScene::MovedToFront),
                                  kLoadTimeout);
        // Each in its place, as it was maximised or minimised, the active one active.
        QTRY_VERIFY(subOf(windows.at(1 + SessionScene::Maximized))->isMaximized());
        for (int i = 0; i < SessionScene::Windows; ++i) {
            // Maps window i to its tile after the move: window 4 is at tile 0, and each earlier
            // window is at i + 1. For example, the minimised window 3 is at tile 4.
            const int opened = i == SessionScene::MovedToFront ? 0 : i + (i < SessionScene::MovedToFront ? 1 : 0);
            QMdiSubWindow *sub = subOf(windows.at(opened));
            QCOMPARE(sub->isMaximized(), i == SessionScene::Maximized);
            QCOMPARE(sub->isMinimized(), i == SessionScene::Minimized);
            // Only normal windows are checked for their exact place, because a maximised or
            // minimised frame has other geometry.
            if (i != SessionScene::Maximized && i != SessionScene::Minimized)
                QCOMPARE(sub->geometry(), SessionScene::place(i));
        }
        // Tile 2 holds window 1, so the active window is also the maximised one.
        QCOMPARE(frame.workspace()->activeBrowserWindow(), windows.at(SessionScene::ActiveTile));
        // Restored: a maximised window goes back to where it was.
        QMdiSubWindow *maximized = subOf(windows.at(1 + SessionScene::Maximized));
        maximized->showNormal();
        // place(1) is QRect(60, 40, 430, 300). The restored window must return there, not to its
        // maximised geometry.
        QCOMPARE(maximized->geometry(), SessionScene::place(SessionScene::Maximized));
        QCOMPARE(f.prompter.errors, QStringList());
    }

    // How the start after a session goes, by how it ended and what the options say.
    void theStartFollowsHowTheLastSessionEnded_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("alwaysRestore");
        QTest::addColumn<bool>("resumeRun");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("restored");
        QTest::newRow("closed: no question") << Ending::Closed << false << false << 0 << false << false;
        QTest::newRow("closed, always restore") << Ending::Closed << true << false << -1 << false << true;
        QTest::newRow("killed, restore") << Ending::Killed << false << false << 0 << true << true;
        QTest::newRow("killed, start fresh") << Ending::Killed << false << false << 1 << true << false;
        // A choice of -1 stands for the box closed without an answer, which must act like starting
        // fresh.
        QTest::newRow("killed, box closed") << Ending::Killed << false << false << -1 << true << false;
        QTest::newRow("killed, always restore") << Ending::Killed << true << false << -1 << false << true;
        QTest::newRow("killed during a run set to resume") << Ending::KilledDuringARun << false << true << 0 << false << false;
        QTest::newRow("killed during a run not set to resume") << Ending::KilledDuringARun << false << false << 0 << true << true;
    }
    void theStartFollowsHowTheLastSessionEnded()
    {
        QFETCH(Ending, ending);
        QFETCH(bool, alwaysRestore);
        QFETCH(bool, resumeRun);
        QFETCH(int, choice);
        QFETCH(bool, asked);
        QFETCH(bool, restored);
        QTemporaryDir folder;
        {
            // The earlier session runs in its own block, so its fixture is gone before the second
            // start opens the same folder.
            FrameFixture before(FrameFixture::Engine::Fake, folder.path());
            before.writeOptions(StartPages);
            TKavimo1 &frame = before.start();
            for (const QString &address : Opened)
                QVERIFY(frame.OpenWebPage(address));
            // Closing the first window twice removes the two start pages and leaves the three
            // opened pages.
            frame.workspace()->closeWindow(frame.browserWindows().at(0));
            frame.workspace()->closeWindow(frame.browserWindows().at(0));
            // QTRY waits because closing windows is not finished immediately.
            QTRY_COMPARE(frame.browserWindows().size(), Opened.size());
            if (ending == Ending::KilledDuringARun)
                frame.session()->setListRun(QStringLiteral("News"));
            before.settings.setOption(SessionFile::RestoreOption, alwaysRestore);
            before.settings.setOption(SessionKeeper::ResumeListRunOption, resumeRun);
            // Closing the frame is the normal end. The other branch writes the journal and saves
            // the options, then drops the fixture without closing. That leaves the folder as a
            // killed program would.
            if (ending == Ending::Closed) {
                QVERIFY(frame.close());
            } else {
                // What the journal held when the program died, left as it was.
                frame.session()->writeJournal();
                QVERIFY(before.settings.SaveOwnOptions());
            }
        }
        FrameFixture f(FrameFixture::Engine::Fake, folder.path());
        f.prompter.choice = choice;
        TKavimo1 &frame = f.start();
        QCOMPARE(f.prompter.questions, asked ? QStringList{restoreQuestion(Opened.size())} : QStringList());
        QCOMPARE(addressesOf(frame.browserWindows()), restored ? Opened : StartPages);
        // The name of the interrupted list run is kept only when the session died during that run.
        QCOMPARE(frame.session()->lastListRun(),
                 ending == Ending::KilledDuringARun ? QStringLiteral("News") : QString());
        QCOMPARE(f.prompter.errors, QStringList());
    }

    void aDamagedJournalIsToldAndTheStartPagesOpen()
    {
        QTemporaryDir folder;
        Session last;
        for (const QString &address : Opened)
            last.windows.append({address, QString(), QRect(0, 0, 400, 300), false, false, false});
        const QByteArray whole = SessionFile::serialise(last);
        QFile journal(SessionFile(folder.path()).path());
        QVERIFY(journal.open(QIODevice::WriteOnly));
        // The journal is cut 20 bytes short, so its content is incomplete.
        QCOMPARE(journal.write(whole.left(whole.size() - 20)), whole.size() - 20);
        journal.close();

        FrameFixture f(FrameFixture::Engine::Fake, folder.path());
        f.writeOptions(StartPages);
        f.prompter.choice = 0;
        TKavimo1 &frame = f.start();
        QCOMPARE(addressesOf(frame.browserWindows()), StartPages);
        // The damage is reported in an error that names the journal file. No restore question is
        // asked, and the start pages open instead.
        QTRY_COMPARE(f.prompter.errors.size(), 1);
        QVERIFY2(f.prompter.errors.at(0).contains(QStringLiteral("damaged"))
                     && f.prompter.errors.at(0).contains(QStringLiteral("Session.json")),
                 qPrintable(f.prompter.errors.at(0)));
        QCOMPARE(f.prompter.questions, QStringList());
        // The journal of this session replaces it.
        QVERIFY(frame.close());
        Session now;
        // After a normal close the journal reads again, is marked clean and holds the two start
        // pages.
        QCOMPARE(SessionFile(folder.path()).read(now), SessionFile::State::Read);
        QVERIFY(now.clean);
        QCOMPARE(now.windows.size(), StartPages.size());
    }

    void closedWindowsReopenLastFirstWithTheirHistory()
    {
        TestHttpServer server;
        for (const char *name : {"a", "b", "c", "d"})
            server.addHtml(QStringLiteral("/%1.html").arg(QLatin1String(name)),
                           QStringLiteral("Page %1").arg(QString::fromLatin1(name).toUpper()));
        QVERIFY(server.start());
        const auto page = [&](const char *name) { return server.url(QStringLiteral("/%1.html").arg(QLatin1String(name))).toString(); };
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({});
        TKavimo1 &frame = f.start();
        // Reopen has its shortcut and starts disabled, because nothing has been closed yet.
        QAction *reopen = frame.action(QStringLiteral("ReopenClosedWindow1"));
        QCOMPARE(reopen->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+T")));
        QVERIFY(!reopen->isEnabled());

        // The first window went from A to B and back: B is forward of it.
        TChildWin1 *first = frame.OpenWebPage(page("a"));
        QTRY_COMPARE_WITH_TIMEOUT(first->caption(), QStringLiteral("Page A"), kLoadTimeout);
        first->control()->navigate(QUrl(page("b")));
        QTRY_COMPARE_WITH_TIMEOUT(first->caption(), QStringLiteral("Page B"), kLoadTimeout);
        // Going back from B to A leaves B forward in the first window's history. Reopening must
        // bring that history back too.
        first->control()->goBack();
        QTRY_COMPARE_WITH_TIMEOUT(first->caption(), QStringLiteral("Page A"), kLoadTimeout);
        QTRY_VERIFY(first->control()->canGoForward());
        TChildWin1 *second = frame.OpenWebPage(page("c"));
        TChildWin1 *third = frame.OpenWebPage(page("d"));
        QTRY_COMPARE_WITH_TIMEOUT(third->caption(), QStringLiteral("Page D"), kLoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(second->caption(), QStringLiteral("Page C"), kLoadTimeout);
        const QRect secondPlace(30, 40, 500, 320);
        // The second window gets a place of its own, so its reopened geometry can be checked.
        subOf(second)->setGeometry(secondPlace);
        for (TChildWin1 *window : {first, second, third})
            frame.workspace()->closeWindow(window);
        QTRY_COMPARE(frame.browserWindows().size(), 0);
        QVERIFY(reopen->isEnabled());

        // The closed windows' list, last closed first.
        QMenu *list = frame.action(QStringLiteral("ClosedWindows1"))->menu();
        QVERIFY(list);
        emit list->aboutToShow();
        QStringList items;
        for (QAction *item : list->actions())
            items << item->text();
        // The menu lists the last closed window first, with numbered accelerators and each
        // window's current title. The first window shows Page A, where it was when closed.
        QCOMPARE(items, QStringList({"&1 Page D", "&2 Page C", "&3 Page A"}));

        reopen->trigger();
        reopen->trigger();
        // Two reopens bring back D, then C, in the order the list offers them.
        QCOMPARE(addressesOf(frame.browserWindows()), QStringList({page("d"), page("c")}));
        // Row 1 is C, reopened second, and it comes back to the place it had.
        QTRY_COMPARE(subOf(frame.browserWindows().at(1))->geometry(), secondPlace);
        reopen->trigger();
        // With the last closed window reopened, the command disables again.
        QVERIFY(!reopen->isEnabled());
        const QList<TChildWin1 *> back = frame.browserWindows();
        QCOMPARE(back.size(), 3);
        TChildWin1 *again = back.at(2);
        QCOMPARE(frame.workspace()->activeBrowserWindow(), again);
        QTRY_COMPARE_WITH_TIMEOUT(again->caption(), QStringLiteral("Page A"), kLoadTimeout);
        // Its history came with it: B is forward, and nothing is back of A.
        QTRY_VERIFY(again->control()->canGoForward());
        // Only the forward history came back: nothing lies behind A, and going forward reaches B.
        QVERIFY(!again->control()->canGoBack());
        again->control()->goForward();
        QTRY_COMPARE_WITH_TIMEOUT(again->caption(), QStringLiteral("Page B"), kLoadTimeout);
        QCOMPARE(f.prompter.errors, QStringList());
    }
};

KAVIMO_TEST_MAIN(TestSession)
#include "tst_Session.moc"
