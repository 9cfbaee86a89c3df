// The list runner in the whole program, on the real web engine against pages served
// from 127.0.0.1: the windows it leaves and the pages they show.

#include "FrameFixture.h"
#include "ListFiles.h"
#include "TestHttpServer.h"
#include "TestMain.h"
#include "browser/TChildWin1.h"
#include "lists/FullScreenRun.h"
#include "lists/TListMain1.h"
#include "lists/TListRun1.h"

#include "browser/BrowserControl.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr int LoadTimeout = 20000;
constexpr int Pages = 3;

QString titleOf(int page)
{
    return QStringLiteral("Run Page %1").arg(page);
}

} // namespace

class TestListRunEngine : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    QString m_refused;

    // The program with one list, "Wall", of the served pages, its run dialog shown and
    // a run started; the test ticks for the timer.
    TListRun1 *startRun(FrameFixture &f, bool newWindow, bool repeat, QStringList addresses = {})
    {
        f.writeOptions({});
        if (addresses.isEmpty()) {
            for (int page = 0; page < Pages; ++page)
                addresses << m_server.url(QStringLiteral("/p%1.html").arg(page)).toString();
        }
        QByteArray details;
        for (const QString &address : addresses)
            details += "Wall|@|" + address.toUtf8() + "\r\n";
        if (!ListFiles::write(f.folder(), "Wall|@|Pages on the wall|@||@|\r\n", details))
            return nullptr;
        TKavimo1 &frame = f.start();
        auto *run = frame.findChild<TListRun1 *>();
        run->Timer1->stop();
        run->show();
        run->CHKNEWIN->setChecked(newWindow);
        run->CHKCONTRUN->setChecked(repeat);
        run->OKBtn1Click();
        return run;
    }

    static QStringList markedTitles(TKavimo1 &frame)
    {
        QStringList titles;
        for (TChildWin1 *window : frame.browserWindows()) {
            if (window->Tag == TChildWin1::ListRunTag)
                titles << window->windowTitle();
        }
        return titles;
    }

private slots:
    void initTestCase()
    {
        for (int page = 0; page < Pages; ++page)
            m_server.addHtml(QStringLiteral("/p%1.html").arg(page), titleOf(page),
                             QStringLiteral("<h1>%1</h1>").arg(titleOf(page)));
        m_server.addHtml(QStringLiteral("/slow.html"), QStringLiteral("Slow Page"), QStringLiteral("<h1>Slow</h1>"));
        m_server.setDelay(QStringLiteral("/slow.html"), 800);
        m_server.setDelay(QStringLiteral("/never.html"), -1);
        QVERIFY(m_server.start());
        // A port nobody listens on refuses.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_refused = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    }

    // A slow page comes up only once loaded: until then the page before stays, in the
    // same control; each page then gets its whole time from its appearance.
    void pagesComeUpLoadedForTheirWholeTime()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        TListRun1 *run = startRun(f, false, true,
                                  {m_server.url(QStringLiteral("/p0.html")).toString(),
                                   m_server.url(QStringLiteral("/slow.html")).toString()});
        QVERIFY(run);
        QList<qint64> shownAt;
        QStringList shownTitles;
        QElapsedTimer clock;
        clock.start();
        connect(&run->oneWindow(), &OneWindowRun::shown, this, [&](int) {
            shownAt << clock.elapsed();
            shownTitles << run->oneWindow().window()->control()->locationName();
        });
        run->Timer1Timer();
        QTRY_COMPARE_WITH_TIMEOUT(shownTitles.size(), 1, LoadTimeout);
        TChildWin1 *window = run->oneWindow().window();
        BrowserControl *first = window->control();
        // The timer counts from now on its own: the slow page is asked for in 3 s.
        run->Timer1->start(3000);
        QTRY_VERIFY_WITH_TIMEOUT(run->oneWindow().isLoading(), 5000);
        QCOMPARE(window->control(), first);
        QTest::qWait(400);
        QVERIFY(run->oneWindow().isLoading());
        QCOMPARE(window->control(), first);
        QCOMPARE(window->windowTitle(), titleOf(0));
        QTRY_COMPARE_WITH_TIMEOUT(shownTitles.size(), 2, LoadTimeout);
        QVERIFY(window->control() != first);
        QCOMPARE(window->windowTitle(), QStringLiteral("Slow Page"));
        // The empty tick between passes, then the first page again: the two controls
        // take turns, in the one window.
        QTRY_COMPARE_WITH_TIMEOUT(shownTitles.size(), 3, 15000);
        QCOMPARE(shownTitles, (QStringList{titleOf(0), QStringLiteral("Slow Page"), titleOf(0)}));
        QCOMPARE(window->control(), first);
        QCOMPARE(markedTitles(f.frame()), QStringList{titleOf(0)});
        QCOMPARE(f.frame().browserWindows().size(), 1);
        // 3 s to the tick, 0.8 s to load; the slow page kept its 3 s, and a tick more.
        QVERIFY2(shownAt.at(1) - shownAt.at(0) >= 3700, qPrintable(QString::number(shownAt.at(1) - shownAt.at(0))));
        QVERIFY2(shownAt.at(2) - shownAt.at(1) >= 5900, qPrintable(QString::number(shownAt.at(2) - shownAt.at(1))));
    }

    // Pages that are refused or do not answer are skipped, the page before staying in
    // view; they are tried again on the next pass. No error page is ever shown.
    void failingPagesAreSkippedAndTriedAgain()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        TListRun1 *run = startRun(f, false, true,
                                  {m_server.url(QStringLiteral("/p0.html")).toString(), m_refused,
                                   m_server.url(QStringLiteral("/never.html")).toString(),
                                   m_server.url(QStringLiteral("/p1.html")).toString()});
        QVERIFY(run);
        run->oneWindow().setLoadTimeout(1000);
        QStringList failures;
        connect(&run->oneWindow(), &OneWindowRun::failed, this,
                [&](int, const QString &address, const QString &) { failures << address; });
        QStringList shown;
        connect(&run->oneWindow(), &OneWindowRun::shown, this,
                [&] { shown << run->oneWindow().window()->control()->locationName(); });
        run->Timer1Timer();
        QTRY_COMPARE_WITH_TIMEOUT(shown, QStringList{titleOf(0)}, LoadTimeout);
        run->Timer1Timer();
        QTRY_COMPARE_WITH_TIMEOUT(shown, (QStringList{titleOf(0), titleOf(1)}), LoadTimeout);
        QCOMPARE(failures, (QStringList{m_refused, m_server.url(QStringLiteral("/never.html")).toString()}));
        QVERIFY(run->stateText().isEmpty() || !run->stateText().contains(QStringLiteral("skipped")));
        run->Timer1Timer(); // between passes
        run->Timer1Timer();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 3, LoadTimeout);
        run->Timer1Timer();
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 4, LoadTimeout);
        QCOMPARE(m_server.requests().count(QStringLiteral("/never.html")), 2);
        QVERIFY(f.prompter.errors.isEmpty());
        QCOMPARE(f.frame().browserWindows().size(), 1);
    }

    // Full screen takes the run's controls into a top-level window and back; the pages
    // go on loading and coming up in either place.
    void fullScreenAndBack()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        TListRun1 *run = startRun(f, false, true);
        QVERIFY(run);
        TKavimo1 &frame = f.frame();
        run->CHKFULL->setChecked(true);
        run->Timer1Timer();
        QTRY_VERIFY_WITH_TIMEOUT(run->fullScreen(), LoadTimeout);
        QPointer<FullScreenRun> screen = run->fullScreen();
        TChildWin1 *window = run->oneWindow().window();
        QVERIFY(screen->isFullScreen());
        QVERIFY(screen->isAncestorOf(window->control()));
        run->Timer1Timer();
        QTRY_COMPARE_WITH_TIMEOUT(markedTitles(frame), QStringList{titleOf(1)}, LoadTimeout);
        QVERIFY(screen->isAncestorOf(window->control()));
        QCOMPARE(screen->windowTitle(), titleOf(1));
        QTest::keyClick(window->control()->focusProxy() ? window->control()->focusProxy() : window->control(),
                        Qt::Key_Escape);
        QTRY_VERIFY(!screen);
        QVERIFY(window->isAncestorOf(window->control()));
        QVERIFY(run->isRunning());
        run->Timer1Timer();
        QTRY_COMPARE_WITH_TIMEOUT(markedTitles(frame), QStringList{titleOf(2)}, LoadTimeout);
        QCOMPARE(frame.browserWindows().size(), 1);
    }

    // A run asked to resume comes back when the program starts again, full screen and
    // from the page it had reached, without a question.
    void aRestartResumesTheRun()
    {
        QTemporaryDir folder;
        {
            FrameFixture f(FrameFixture::Engine::Real, folder.path());
            TListRun1 *run = startRun(f, false, true);
            QVERIFY(run);
            run->CHKRESUME->setChecked(true);
            run->CHKFULL->setChecked(true);
            run->Timer1Timer();
            QTRY_COMPARE_WITH_TIMEOUT(markedTitles(f.frame()), QStringList{titleOf(0)}, LoadTimeout);
            run->Timer1Timer();
            QTRY_COMPARE_WITH_TIMEOUT(markedTitles(f.frame()), QStringList{titleOf(1)}, LoadTimeout);
        }
        FrameFixture again(FrameFixture::Engine::Real, folder.path());
        TKavimo1 &frame = again.start();
        auto *run = frame.findChild<TListRun1 *>();
        QTRY_VERIFY_WITH_TIMEOUT(run->isRunning(), LoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(markedTitles(frame), QStringList{titleOf(1)}, LoadTimeout);
        QVERIFY(!run->CHKNEWIN->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(run->fullScreen(), LoadTimeout);
        QVERIFY(again.prompter.questions.isEmpty());
        run->OKBtn1Click();
    }

    // The arrow keys in the run's window step at once, Space pauses, a click pauses.
    void inputInTheRunWindow()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        TListRun1 *run = startRun(f, false, true);
        QVERIFY(run);
        TKavimo1 &frame = f.frame();
        run->Timer1Timer();
        QTRY_COMPARE_WITH_TIMEOUT(markedTitles(frame), QStringList{titleOf(0)}, LoadTimeout);
        auto page = [run] {
            QWidget *control = run->oneWindow().window()->control();
            return control->focusProxy() ? control->focusProxy() : control;
        };
        QTest::keyClick(page(), Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(markedTitles(frame), QStringList{titleOf(1)}, LoadTimeout);
        QTest::keyClick(page(), Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(markedTitles(frame), QStringList{titleOf(2)}, LoadTimeout);
        QTest::keyClick(page(), Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(markedTitles(frame), QStringList{titleOf(1)}, LoadTimeout);
        QTest::keyClick(page(), Qt::Key_Space);
        QVERIFY(run->isPaused());
        run->Timer1Timer();
        QVERIFY(!run->oneWindow().isLoading());
        QTest::keyClick(page(), Qt::Key_Space);
        QVERIFY(!run->isPaused());
        QTest::mouseClick(page(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(run->isPaused());
        QVERIFY(run->stateText().contains(QStringLiteral("paused while the page is used")));
    }

    // One window shows the pages in order, with one tick without a page between passes.
    void oneWindowShowsThePagesInOrder()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        TListRun1 *run = startRun(f, false, true);
        QVERIFY(run);
        TKavimo1 &frame = f.frame();
        const QList<int> ticks{0, 1, 2, -1, 0, 1, 2, -1, 0};
        int shown = -1;
        for (const int page : ticks) {
            run->Timer1Timer();
            if (page >= 0)
                shown = page;
            QTRY_COMPARE_WITH_TIMEOUT(markedTitles(frame), QStringList{titleOf(shown)}, LoadTimeout);
            QCOMPARE(frame.browserWindows().size(), 1);
        }
        QVERIFY(run->isRunning());
    }

    // A window per page, but no more windows than the list has pages, pass after pass.
    void aWindowPerPageAsManyAsPages()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        TListRun1 *run = startRun(f, true, true);
        QVERIFY(run);
        TKavimo1 &frame = f.frame();
        QList<TChildWin1 *> firstPass;
        for (int tick = 0; tick < 3 * (Pages + 1); ++tick) {
            run->Timer1Timer();
            const int windows = qMin(tick + 1, Pages);
            QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().size(), windows, LoadTimeout);
            if (tick == Pages - 1)
                firstPass = frame.browserWindows();
        }
        QStringList titles;
        for (int page = 0; page < Pages; ++page)
            titles << titleOf(page);
        QTRY_COMPARE_WITH_TIMEOUT(markedTitles(frame), titles, LoadTimeout);
        for (TChildWin1 *window : frame.browserWindows())
            QVERIFY(!firstPass.contains(window));
    }

    // A list deleted in the maintenance dialog while it runs ends the run at the next tick.
    void deletingTheListStopsTheRun()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        TListRun1 *run = startRun(f, false, true);
        QVERIFY(run);
        TKavimo1 &frame = f.frame();
        run->Timer1Timer();
        QTRY_COMPARE_WITH_TIMEOUT(markedTitles(frame), QStringList{titleOf(0)}, LoadTimeout);

        frame.action(QStringLiteral("CreateList1"))->trigger();
        auto *lists = frame.findChild<TListMain1 *>();
        lists->TDeleteBtnClick();
        lists->close();
        run->Timer1Timer();
        QVERIFY(!run->isRunning());
        QCOMPARE(frame.browserWindows().size(), 1);
        QCOMPARE(markedTitles(frame), QStringList{titleOf(0)});
        run->Timer1Timer();
        QCOMPARE(frame.browserWindows().size(), 1);
    }
};

KAVIMO_TEST_MAIN(TestListRunEngine)
#include "tst_ListRunEngine.moc"
