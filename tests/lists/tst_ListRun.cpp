// The list runner over a workspace of browser windows that load nothing: the run's
// states, its ticks and the windows it leaves. tst_ListRunEngine runs it on real pages.

#include "FakeBrowserControl.h"
#include "FakeFrame.h"
#include "ListFiles.h"
#include "ScriptedPrompter.h"
#include "TestMain.h"
#include "settings/store/Settings.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"
#include "lists/FullScreenRun.h"
#include "lists/ListChoiceBox.h"
#include "lists/TListRun1.h"
#include "lists/store/ListStore.h"

#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace ListFiles;

namespace {

// Three lists: Three with pages a, b and c, Two with x and y, Empty with none.
const QByteArray RunLists = "Three|@|Three pages|@||@|\r\nTwo|@|Two pages|@||@|\r\nEmpty|@|None|@||@|\r\n";
const QByteArray RunDetails = "Three|@|http://a.example/\r\nThree|@|http://b.example/\r\nThree|@|http://c.example/\r\n"
                              "Two|@|http://x.example/\r\nTwo|@|http://y.example/\r\n";

} // namespace

class TestListRun : public QObject
{
    Q_OBJECT

    struct Setup
    {
        QTemporaryDir dir;
        FakeFrame frame;
        Settings settings;
        ScriptedPrompter prompter;
        std::unique_ptr<ListStore> store;
        std::unique_ptr<Workspace> workspace;
        std::unique_ptr<TListRun1> run;

        explicit Setup(bool pictures = true)
        {
            write(dir.path(), RunLists, RunDetails);
            settings.ProgramFolder = dir.path();
            if (pictures) {
                QDir().mkpath(dir.filePath(QStringLiteral("Bmps")));
                for (const char *name : {"Stop.Bmp", "Check.Bmp"})
                    QFile::copy(QStringLiteral(KAVIMO_DATA "/Bmps/") + QLatin1String(name),
                                dir.filePath(QStringLiteral("Bmps/")) + QLatin1String(name));
            }
            store = std::make_unique<ListStore>(dir.path());
            store->LoadWebPageLists();
            workspace = std::make_unique<Workspace>(frame, settings, prompter, [] { return new FakeBrowserControl; });
            frame.onOpen = [this](const QString &url, OpenHow how) { return workspace->OpenWebPage(url, how); };
            frame.windows = [this] { return workspace->browserWindows(); };
            workspace->resize(900, 700);
            workspace->show();
            makeRun();
        }

        // The run dialog, as the program makes it when it starts.
        void makeRun()
        {
            run = std::make_unique<TListRun1>(
                frame, settings, *store, [this](TChildWin1 *window) { return workspace->addControl(window); },
                workspace.get());
            // The tests tick for it.
            run->Timer1->stop();
        }

        // Shows the dialog with list chosen, one window or a window per page, repeating
        // or not, and starts the run.
        void start(const QString &list, bool newWindow, bool repeat)
        {
            store->setCurrentList(list);
            run->show();
            run->CHKNEWIN->setChecked(newWindow);
            run->CHKCONTRUN->setChecked(repeat);
            run->OKBtn1Click();
        }

        QList<TChildWin1 *> marked() const
        {
            QList<TChildWin1 *> windows;
            for (TChildWin1 *window : workspace->browserWindows()) {
                if (window->Tag == TChildWin1::ListRunTag)
                    windows << window;
            }
            return windows;
        }
        QStringList captions() const
        {
            QStringList texts;
            for (TChildWin1 *window : marked())
                texts << window->windowTitle();
            return texts;
        }
        // Ticks once; what it asked to show, or "-" when nothing. A page that loads in
        // the run's window arrives at once (when arrives) or fails.
        QString tick(bool arrives = true)
        {
            const qsizetype before = frame.opened.size();
            run->Timer1Timer();
            QCoreApplication::processEvents(); // closed windows go
            return loaded(before, arrives);
        }
        // What the run asked to show since frame.opened had before entries.
        QString loaded(qsizetype before, bool arrives = true)
        {
            if (!run->CHKNEWIN->isChecked() && run->oneWindow().isLoading()) {
                auto *spare = qobject_cast<FakeBrowserControl *>(run->oneWindow().spareControl());
                const QString address = spare->lastNavigation();
                spare->finishNavigation(arrives);
                return address;
            }
            return frame.opened.size() > before && !frame.opened.constLast().startsWith(QLatin1String("data:"))
                ? frame.opened.constLast()
                : QStringLiteral("-");
        }
        // The address the run's window shows.
        QString shown() const
        {
            TChildWin1 *window = run->oneWindow().window();
            return window ? window->control()->locationURL() : QString();
        }
        bool running() const { return run->isRunning(); }
    };

private slots:
    void createdIdle()
    {
        Setup s;
        QCOMPARE(s.run->windowTitle(), QStringLiteral("Run Web Page List"));
        QCOMPARE(s.run->OKBtn1->text(), QStringLiteral("Run"));
        QVERIFY(!s.run->Label2->isVisibleTo(s.run.get()));
        QVERIFY(s.run->CHKNEWIN->isChecked());
        QVERIFY(!s.run->CHKCONTRUN->isChecked());
        QCOMPARE(s.run->CMBINTV->currentIndex(), 0);
        QCOMPARE(s.run->Timer1->interval(), 1000);
        QCOMPARE(s.run->RunPosition, 0);
        QVERIFY(!s.running());
        // Not a tick of it shows a page while no run is active.
        QCOMPARE(s.tick(), QStringLiteral("-"));
    }

    void intervals_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("first") << 0 << "3 Seconds" << 3000;
        QTest::newRow("seconds") << 6 << "45 Seconds" << 45000;
        QTest::newRow("minutes") << 9 << "2 Minutes" << 120000;
        QTest::newRow("last") << 13 << "15 minutes" << 900000;
    }

    void intervals()
    {
        QFETCH(int, entry);
        QFETCH(QString, text);
        QFETCH(int, milliseconds);
        Setup s;
        QCOMPARE(s.run->CMBINTV->count(), 14);
        QCOMPARE(s.run->CMBINTV->itemText(entry), text);
        s.start(QStringLiteral("Three"), false, false);
        // A new choice takes effect after the next page.
        s.run->CMBINTV->setCurrentIndex(entry);
        QCOMPARE(s.run->Timer1->interval(), 1000);
        s.tick();
        QCOMPARE(s.run->Timer1->interval(), milliseconds);
    }

    void runAndStop_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("with the pictures") << true;
        QTest::newRow("without the pictures") << false;
    }

    void runAndStop()
    {
        QFETCH(bool, pictures);
        Setup s(pictures);
        const qint64 idlePicture = s.run->OKBtn1->icon().cacheKey();
        s.start(QStringLiteral("Three"), false, false);
        QVERIFY(s.running());
        QCOMPARE(s.run->OKBtn1->text(), QStringLiteral("Stop"));
        QVERIFY(s.run->Label2->isVisible());
        QCOMPARE(s.run->Label2->text(), QStringLiteral(" - Running List - "));
        QCOMPARE(s.run->OKBtn1->icon().cacheKey() != idlePicture, pictures);
        s.run->CMBINTV->setCurrentIndex(3);
        s.tick();
        s.tick();
        QCOMPARE(s.run->RunPosition, 2);

        s.run->OKBtn1->click();
        QVERIFY(!s.running());
        QCOMPARE(s.run->OKBtn1->text(), QStringLiteral("Run"));
        QVERIFY(!s.run->Label2->isVisible());
        QCOMPARE(s.run->RunPosition, 0);
        QCOMPARE(s.run->Timer1->interval(), 3000);
        QCOMPARE(s.run->CMBINTV->currentText(), QStringLiteral("3 Seconds"));
        QCOMPARE(s.tick(), QStringLiteral("-"));
        QVERIFY(s.prompter.errors.isEmpty());
    }

    void ticks_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<bool>("runningAfter");
        const QString a = QStringLiteral("http://a.example/");
        const QString b = QStringLiteral("http://b.example/");
        const QString c = QStringLiteral("http://c.example/");
        QTest::newRow("once") << "Three" << false << QStringList{a, b, c, "-", "-"} << false;
        // One tick without a page between the passes.
        QTest::newRow("repeat") << "Three" << true << QStringList{a, b, c, "-", a, b, c, "-", a} << true;
        QTest::newRow("an empty list stops") << "Empty" << false << QStringList{"-"} << false;
        QTest::newRow("an empty list idles with repeat") << "Empty" << true << QStringList{"-", "-", "-"} << true;
    }

    void ticks()
    {
        QFETCH(QString, list);
        QFETCH(bool, repeat);
        QFETCH(QStringList, ticks);
        QFETCH(bool, runningAfter);
        Setup s;
        s.start(list, false, repeat);
        QStringList seen;
        for (int i = 0; i < ticks.size(); ++i) {
            seen << s.tick();
            // One window shows the run, page after page.
            QVERIFY(s.marked().size() <= 1);
        }
        QCOMPARE(seen, ticks);
        QCOMPARE(s.running(), runningAfter);
        if (!runningAfter)
            QCOMPARE(s.run->OKBtn1->text(), QStringLiteral("Run"));
    }

    // One window stays for the whole run: each page loads beneath the shown one and is
    // raised once loaded; the two controls take turns.
    void oneWindowStaysPageAfterPage()
    {
        Setup s;
        s.frame.OpenWebPage(QStringLiteral("http://other.example/"));
        s.start(QStringLiteral("Three"), false, true);
        QPointer<TChildWin1> window;
        for (const char *page : std::initializer_list<const char *>{"http://a.example/", "http://b.example/", "http://c.example/", nullptr,
                                 "http://a.example/", "http://b.example/"}) {
            const QString before = s.shown();
            s.run->Timer1Timer();
            if (!page) {
                QVERIFY(!s.run->oneWindow().isLoading()); // the tick between passes
                continue;
            }
            // Loading, the page before stays in view.
            QVERIFY(s.run->oneWindow().isLoading());
            QCOMPARE(s.shown(), before);
            QCOMPARE(s.loaded(0), QLatin1String(page));
            QCOMPARE(s.shown(), QLatin1String(page));
            QCOMPARE(s.captions(), QStringList{QLatin1String(page)});
            if (!window)
                window = s.marked().constFirst();
            QCOMPARE(s.marked(), QList<TChildWin1 *>{window.data()});
            QCOMPARE(window->findChildren<BrowserControl *>().size(), 2);
            QCOMPARE(s.workspace->browserWindows().constLast()->Tag, TChildWin1::ListRunTag);
        }
        // The window that is not the run's stays.
        QCOMPARE(s.workspace->browserWindows().size(), 2);
        QCOMPARE(s.workspace->browserWindows().constFirst()->Tag, 0);
        // Opened once, for the notice it shows until the first page has come.
        QCOMPARE(s.frame.opened.size(), 2);
    }

    // A page that fails is skipped at once while the page before stays; it is tried
    // again on the next pass, and the dialog says which one failed and why.
    void aFailedPageIsSkipped()
    {
        Setup s;
        s.start(QStringLiteral("Three"), false, true);
        QCOMPARE(s.tick(), QStringLiteral("http://a.example/"));
        s.run->Timer1Timer();
        auto *spare = qobject_cast<FakeBrowserControl *>(s.run->oneWindow().spareControl());
        QCOMPARE(spare->lastNavigation(), QStringLiteral("http://b.example/"));
        spare->finishNavigation(false);
        // c loads at once, a still in view.
        QVERIFY(s.run->oneWindow().isLoading());
        QCOMPARE(s.shown(), QStringLiteral("http://a.example/"));
        QVERIFY(s.run->stateText().contains(QStringLiteral("Page 2 was skipped: http://b.example/")));
        QCOMPARE(s.loaded(0), QStringLiteral("http://c.example/"));
        QCOMPARE(s.shown(), QStringLiteral("http://c.example/"));
        QVERIFY(!s.run->stateText().contains(QStringLiteral("skipped")));
        QCOMPARE(s.tick(), QStringLiteral("-"));
        QCOMPARE(s.tick(), QStringLiteral("http://a.example/"));
        QCOMPARE(s.tick(), QStringLiteral("http://b.example/"));
        QVERIFY(s.prompter.errors.isEmpty());
    }

    // When every page fails the run does not spin: it waits for the next tick, the
    // window telling what it waits for.
    void aRunOfFailingPagesWaits()
    {
        Setup s;
        s.start(QStringLiteral("Two"), false, true);
        QCOMPARE(s.tick(false), QStringLiteral("http://x.example/"));
        QCOMPARE(s.loaded(0, false), QStringLiteral("http://y.example/"));
        QVERIFY(!s.run->oneWindow().isLoading());
        QVERIFY(s.run->isRunning());
        const QString notice = qobject_cast<FakeBrowserControl *>(s.run->oneWindow().window()->control())->lastNavigation();
        QVERIFY(notice.startsWith(QLatin1String("data:")));
        QVERIFY(QUrl::fromPercentEncoding(notice.toLatin1()).contains(QStringLiteral("could not be shown")));
        QCOMPARE(s.tick(), QStringLiteral("-"));
        QCOMPARE(s.tick(), QStringLiteral("http://x.example/"));
        QCOMPARE(s.shown(), QStringLiteral("http://x.example/"));
    }

    void aPageThatDoesNotAnswerTimesOut()
    {
        Setup s;
        s.settings.setOption(QLatin1String(TListRun1::LoadTimeoutKey), 1);
        s.start(QStringLiteral("Two"), false, true);
        QCOMPARE(s.tick(), QStringLiteral("http://x.example/"));
        s.run->Timer1Timer();
        QVERIFY(s.run->oneWindow().isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(s.run->stateText().contains(QStringLiteral("no answer within 1 seconds")), 3000);
        QCOMPARE(s.shown(), QStringLiteral("http://x.example/"));
    }

    void nextPreviousAndPause_data()
    {
        QTest::addColumn<bool>("newWindow");
        QTest::newRow("one window") << false;
        QTest::newRow("a window per page") << true;
    }

    // Next and Previous act at once, from any place in the list; a paused run does
    // not tick on.
    void nextPreviousAndPause()
    {
        QFETCH(bool, newWindow);
        Setup s;
        s.start(QStringLiteral("Three"), newWindow, false);
        QCOMPARE(s.tick(), QStringLiteral("http://a.example/"));
        qsizetype before = s.frame.opened.size();
        s.run->NextBtn->click();
        QCOMPARE(s.loaded(before), QStringLiteral("http://b.example/"));
        before = s.frame.opened.size();
        s.run->PrevBtn->click();
        QCOMPARE(s.loaded(before), QStringLiteral("http://a.example/"));
        before = s.frame.opened.size();
        s.run->PrevBtn->click(); // from the first page round to the last
        QCOMPARE(s.loaded(before), QStringLiteral("http://c.example/"));
        s.run->PauseBtn->click();
        QVERIFY(s.run->isPaused());
        QCOMPARE(s.run->PauseBtn->text(), QStringLiteral("Go On"));
        QVERIFY(s.run->stateText().startsWith(QStringLiteral("Page 3 of 3, paused")));
        QCOMPARE(s.tick(), QStringLiteral("-"));
        s.run->PauseBtn->click();
        QVERIFY(!s.run->isPaused());
        before = s.frame.opened.size();
        s.run->NextBtn->click(); // past the end, to the first
        QCOMPARE(s.loaded(before), QStringLiteral("http://a.example/"));
    }

    // In the run's window the arrow keys step and Space pauses; a click pauses until the
    // page has been left alone for the quiet time.
    void inputInTheRunWindow()
    {
        Setup s;
        s.settings.setOption(QLatin1String(TListRun1::QuietTimeKey), 1);
        s.start(QStringLiteral("Three"), false, true);
        QCOMPARE(s.tick(), QStringLiteral("http://a.example/"));
        BrowserControl *page = s.run->oneWindow().window()->control();
        QTest::keyClick(page, Qt::Key_Right);
        QCOMPARE(s.loaded(0), QStringLiteral("http://b.example/"));
        page = s.run->oneWindow().window()->control();
        QTest::keyClick(page, Qt::Key_Left);
        QCOMPARE(s.loaded(0), QStringLiteral("http://a.example/"));
        page = s.run->oneWindow().window()->control();
        QTest::keyClick(page, Qt::Key_Space);
        QVERIFY(s.run->isPaused());
        QTest::keyClick(page, Qt::Key_Space);
        QVERIFY(!s.run->isPaused());
        // Keys elsewhere are not the run's.
        QTest::keyClick(s.run->CMBINTV, Qt::Key_Space);
        QVERIFY(!s.run->isPaused());
        QTest::mouseClick(page, Qt::LeftButton);
        QVERIFY(s.run->isPaused());
        QCOMPARE(s.tick(), QStringLiteral("-"));
        QTRY_VERIFY_WITH_TIMEOUT(!s.run->isPaused(), 3000);
        QCOMPARE(s.tick(), QStringLiteral("http://b.example/"));
    }

    void resumeAfterARestart_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("newWindow");
        QTest::addColumn<QString>("expected");
        QTest::newRow("from the page it reached") << true << false << false << "http://b.example/";
        QTest::newRow("a window per page") << true << false << true << "http://b.example/";
        QTest::newRow("not asked for") << false << false << false << "-";
        QTest::newRow("a stopped run stays stopped") << true << true << false << "-";
    }

    // A run that was going on when the program ended, killed or not, goes on by itself
    // when it starts again, in the same mode and from the page it had reached.
    void resumeAfterARestart()
    {
        QFETCH(bool, resume);
        QFETCH(bool, stopped);
        QFETCH(bool, newWindow);
        QFETCH(QString, expected);
        Setup s;
        s.run->CHKRESUME->setChecked(resume);
        s.start(QStringLiteral("Three"), newWindow, true);
        s.run->CMBINTV->setCurrentIndex(2);
        s.tick();
        s.tick();
        if (stopped)
            s.run->OKBtn1->click();
        // Gone without a stop: the program was killed.
        s.run.reset();
        s.makeRun();
        QCOMPARE(s.run->CHKRESUME->isChecked(), resume);
        const qsizetype before = s.frame.opened.size();
        QCOMPARE(s.run->resumeSavedRun(), expected != QLatin1String("-"));
        QCOMPARE(s.loaded(before), expected);
        QCOMPARE(s.running(), expected != QLatin1String("-"));
        if (s.running()) {
            QCOMPARE(s.run->CHKNEWIN->isChecked(), newWindow);
            QVERIFY(s.run->CHKCONTRUN->isChecked());
            QCOMPARE(s.run->CMBINTV->currentIndex(), 2);
            QCOMPARE(s.tick(), QStringLiteral("http://c.example/"));
        }
    }

    // Full screen shows the run's controls alone in a top-level window; F11 or Esc
    // brings them back into the run's window and the run goes on.
    void fullScreen_data()
    {
        QTest::addColumn<int>("leaveKey");
        QTest::newRow("F11") << int(Qt::Key_F11);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void fullScreen()
    {
        QFETCH(int, leaveKey);
        Setup s;
        s.start(QStringLiteral("Three"), false, true);
        s.run->CHKFULL->setChecked(true);
        QVERIFY(!s.run->fullScreen()); // nothing shown yet
        QCOMPARE(s.tick(), QStringLiteral("http://a.example/"));
        QPointer<FullScreenRun> screen = s.run->fullScreen();
        QVERIFY(screen);
        QVERIFY(screen->isFullScreen());
        TChildWin1 *window = s.run->oneWindow().window();
        QVERIFY(screen->isAncestorOf(window->control()));
        QVERIFY(!window->isAncestorOf(window->control()));
        QCOMPARE(s.tick(), QStringLiteral("http://b.example/"));
        QVERIFY(screen->isAncestorOf(window->control()));
        QVERIFY(screen->isAncestorOf(s.run->oneWindow().spareControl()));
        // The pointer hides when it rests, and moving it only shows it again.
        QTRY_VERIFY_WITH_TIMEOUT(screen->pointerHidden(), FullScreenRun::PointerRestMs + 2000);
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), window->control()->mapToGlobal(QPointF(10, 10)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window->control(), &move);
        QVERIFY(!screen->pointerHidden());
        QVERIFY(!s.run->isPaused());
        QTest::keyClick(window->control(), Qt::Key(leaveKey));
        QTRY_VERIFY(!screen);
        QVERIFY(!s.run->CHKFULL->isChecked());
        QVERIFY(window->isAncestorOf(window->control()));
        QVERIFY(window->isAncestorOf(s.run->oneWindow().spareControl()));
        QVERIFY(s.running());
        QCOMPARE(s.tick(), QStringLiteral("http://c.example/"));
        // F11 in the run's window goes back to full screen.
        QTest::keyClick(window->control(), Qt::Key_F11);
        QVERIFY(s.run->fullScreen());
        s.run->OKBtn1->click();
        QVERIFY(!s.run->fullScreen());
        QVERIFY(window->isAncestorOf(window->control()));
    }

    void historyOption_data()
    {
        QTest::addColumn<bool>("newWindow");
        QTest::addColumn<bool>("keepOut");
        QTest::newRow("one window, kept out") << false << true;
        QTest::newRow("one window, in the history") << false << false;
        QTest::newRow("a window per page, kept out") << true << true;
        QTest::newRow("a window per page, in the history") << true << false;
    }

    // A run's pages are visits only when the option lets them be; on by default.
    void historyOption()
    {
        QFETCH(bool, newWindow);
        QFETCH(bool, keepOut);
        Setup s;
        QVERIFY(s.run->CHKHISTORY->isChecked());
        s.run->CHKHISTORY->setChecked(keepOut);
        QCOMPARE(s.settings.boolOption(QLatin1String(TListRun1::KeepOutOfHistoryKey), true), keepOut);
        QSignalSpy visits(s.workspace.get(), &Workspace::pageCompleted);
        s.start(QStringLiteral("Two"), newWindow, false);
        s.tick();
        if (newWindow)
            qobject_cast<FakeBrowserControl *>(s.marked().constLast()->control())
                ->load(QStringLiteral("X"), QStringLiteral("http://x.example/"));
        s.tick();
        if (newWindow)
            qobject_cast<FakeBrowserControl *>(s.marked().constLast()->control())
                ->load(QStringLiteral("Y"), QStringLiteral("http://y.example/"));
        QCOMPARE(visits.size(), keepOut ? 0 : 2);
        if (!keepOut)
            QCOMPARE(visits.constLast().at(1).toString(), QStringLiteral("http://y.example/"));
    }

    void aWindowPerPage_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("once") << false << 4
                              << QStringList{"http://a.example/", "http://b.example/", "http://c.example/"};
        // From the second pass on each page replaces the window of its last pass.
        QTest::newRow("repeat") << true << 14
                                << QStringList{"http://a.example/", "http://b.example/", "http://c.example/"};
    }

    void aWindowPerPage()
    {
        QFETCH(bool, repeat);
        QFETCH(int, ticks);
        QFETCH(QStringList, captions);
        Setup s;
        s.start(QStringLiteral("Three"), true, repeat);
        // Watched, not compared by address: a new window may take a closed one's memory.
        QList<QPointer<TChildWin1>> firstPass;
        for (int i = 0; i < ticks; ++i) {
            s.tick();
            QVERIFY(s.marked().size() <= 3);
            if (i == 2) {
                for (TChildWin1 *window : s.marked())
                    firstPass << window;
            }
        }
        QStringList sorted = s.captions();
        sorted.sort();
        QCOMPARE(sorted, captions);
        if (repeat) {
            for (const QPointer<TChildWin1> &window : firstPass)
                QVERIFY(!window || !s.marked().contains(window.data()));
        }
    }

    void aListChosenDuringARunGoesOnFromTheSamePosition()
    {
        Setup s;
        s.start(QStringLiteral("Three"), false, false);
        QCOMPARE(s.tick(), QStringLiteral("http://a.example/"));
        s.run->CMBLIST->setCurrentIndex(1);
        emit s.run->CMBLIST->activated(1);
        QCOMPARE(s.run->RunListChoice, 1);
        QCOMPARE(s.tick(), QStringLiteral("http://y.example/"));
        // Two is shorter: the next tick finds its end.
        QCOMPARE(s.tick(), QStringLiteral("-"));
        QVERIFY(!s.running());
    }

    // A page with a time of its own is shown for it, and the dialog says so; the others
    // keep the interval chosen.
    void aPageRunsForItsOwnTime()
    {
        Setup s;
        QVERIFY(s.store->setPageSeconds(0, 1, 20));
        s.start(QStringLiteral("Three"), false, false);
        s.run->CMBINTV->setCurrentIndex(1); // 5 seconds
        QCOMPARE(s.run->secondsFor(0), 5);
        QCOMPARE(s.run->secondsFor(1), 20);
        QCOMPARE(s.run->ownSecondsFor(1), 20);
        QCOMPARE(s.run->ownSecondsFor(2), 0);
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            s.tick();
            seen << QString::number(s.run->Timer1->interval()) + QLatin1Char(' ') + s.run->Label2->text();
        }
        QCOMPARE(seen, (QStringList{"5000  - Running List - ", "20000  - Running List - This Page 20 Seconds",
                                    "5000  - Running List - "}));
    }

    void listsOfOneNameRunAsOne()
    {
        Setup s;
        write(s.dir.path(), RunLists + "Three|@|Again|@||@|\r\n", RunDetails);
        s.store->LoadWebPageLists();
        s.store->setPages(3, {QStringLiteral("http://d.example/")});
        s.start(QStringLiteral("Three"), false, false);
        QStringList seen;
        for (int i = 0; i < 5; ++i)
            seen << s.tick();
        QCOMPARE(seen, (QStringList{"http://a.example/", "http://b.example/", "http://c.example/",
                                    "http://d.example/", "-"}));
    }

    void aDeletedListStopsTheRun()
    {
        Setup s;
        s.start(QStringLiteral("Two"), false, true);
        s.tick();
        QVERIFY(s.store->deleteList(1));
        QCOMPARE(s.tick(), QStringLiteral("-"));
        QVERIFY(!s.running());
        QCOMPARE(s.run->OKBtn1->text(), QStringLiteral("Run"));
        QVERIFY(!s.frame.opened.contains(QString()));
    }

    void aBlankPageShowsNothing()
    {
        Setup s;
        s.store->setPages(1, {QStringLiteral("http://x.example/"), QStringLiteral("  "),
                              QStringLiteral("http://y.example/")});
        s.start(QStringLiteral("Two"), false, false);
        QStringList seen;
        for (int i = 0; i < 3; ++i)
            seen << s.tick();
        QCOMPARE(seen, (QStringList{"http://x.example/", "-", "http://y.example/"}));
    }

    void theDialogOffersTheCurrentList_data()
    {
        QTest::addColumn<QString>("currentList");
        QTest::addColumn<int>("entry");
        QTest::newRow("by its list name") << "Two" << 1;
        QTest::newRow("exact case only") << "two" << 0;
    }

    void theDialogOffersTheCurrentList()
    {
        QFETCH(QString, currentList);
        QFETCH(int, entry);
        Setup s;
        s.store->setCurrentList(currentList);
        s.run->show();
        QCOMPARE(s.run->CMBLIST->currentIndex(), entry);
        QCOMPARE(s.run->CMBLIST->currentText(), s.store->title(entry));
        QCOMPARE(s.run->CMBLIST->count(), 3);
    }

    void closingTheDialogLeavesTheRunGoing()
    {
        Setup s;
        s.start(QStringLiteral("Two"), false, true);
        s.tick();
        s.run->CancelBtn->click();
        QVERIFY(!s.run->isVisible());
        QCOMPARE(s.tick(), QStringLiteral("http://y.example/"));
        // Reopened, it shows the list that runs, whatever the current list is.
        s.store->setCurrentList(QStringLiteral("Three"));
        s.run->show();
        QCOMPARE(s.run->CMBLIST->currentIndex(), 1);
        QCOMPARE(s.run->OKBtn1->text(), QStringLiteral("Stop"));
        QCOMPARE(s.tick(), QStringLiteral("-"));
        QCOMPARE(s.tick(), QStringLiteral("http://x.example/"));
        s.run->OKBtn1->click();
        QVERIFY(!s.running());
        s.run->HelpBtn->click();
        QCOMPARE(s.frame.helpPages, QStringList{QStringLiteral("running_a_web_site_list.htm")});
    }
};

KAVIMO_TEST_MAIN(TestListRun)
#include "tst_ListRun.moc"
