// The list runner in the whole program, on the real web engine against pages served
// from 127.0.0.1: the windows it leaves and the pages they show.

#include "FrameFixture.h"
#include "ListFiles.h"
#include "TestHttpServer.h"
#include "TestMain.h"
#include "browser/TChildWin1.h"
#include "lists/TListMain1.h"
#include "lists/TListRun1.h"

#include <QCheckBox>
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

    // The program with one list, "Wall", of the served pages, its run dialog shown and
    // a run started; the test ticks for the timer.
    TListRun1 *startRun(FrameFixture &f, bool newWindow, bool repeat)
    {
        f.writeOptions({});
        QByteArray details;
        for (int page = 0; page < Pages; ++page)
            details += "Wall|@|" + m_server.url(QStringLiteral("/p%1.html").arg(page)).toEncoded() + "\r\n";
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
        QVERIFY(m_server.start());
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
