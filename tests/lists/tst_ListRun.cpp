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
#include "lists/ListChoiceBox.h"
#include "lists/TListRun1.h"
#include "lists/store/ListStore.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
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
            run = std::make_unique<TListRun1>(frame, settings, *store, workspace.get());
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
        // Ticks once; what it opened, or "-" when it opened nothing.
        QString tick()
        {
            const qsizetype before = frame.opened.size();
            run->Timer1Timer();
            QCoreApplication::processEvents(); // closed windows go
            return frame.opened.size() > before ? frame.opened.constLast() : QStringLiteral("-");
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

    void oneWindowIsReplacedPageAfterPage()
    {
        Setup s;
        s.frame.OpenWebPage(QStringLiteral("http://other.example/"));
        s.start(QStringLiteral("Three"), false, true);
        for (const char *page : {"http://a.example/", "http://b.example/", "http://c.example/"}) {
            s.tick();
            QCOMPARE(s.captions(), QStringList{QLatin1String(page)});
            QCOMPARE(s.workspace->browserWindows().constLast()->Tag, TChildWin1::ListRunTag);
        }
        // The window that is not the run's stays.
        QCOMPARE(s.workspace->browserWindows().size(), 2);
        QCOMPARE(s.workspace->browserWindows().constFirst()->Tag, 0);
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
