// Collecting pages while surfing, in the whole program: pages loaded in any browser
// window become the pages of the chosen list. The browser windows load nothing; they
// play the loads.

#include "FakeBrowserControl.h"
#include "FrameFixture.h"
#include "ListFiles.h"
#include "TestMain.h"
#include "browser/TChildWin1.h"
#include "lists/ListChoiceBox.h"
#include "lists/TListAuto1.h"
#include "lists/store/ListStore.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace ListFiles;

namespace {

// The pages list 0 (News) holds as loaded from the files Setup writes; a list that collected
// nothing, or was not the one chosen, must still equal this afterwards.
const QStringList NewsPages{"http://news.example/", "http://paper.example/", "http://third.example/"};

} // namespace

class TestListCollect : public QObject
{
    Q_OBJECT

    struct Setup
    {
        // The fake engine makes browser windows that load nothing, so a page counts as loaded only
        // when visit() plays the load on its control.
        FrameFixture f{FrameFixture::Engine::Fake};
        TKavimo1 *frame = nullptr;
        TListAuto1 *collect = nullptr;

        // The list files go to disk before start(), so the program's store loads them. The collect
        // dialog is looked up before the action fires, so it already exists as a child of the
        // frame; the trigger then makes it visible, as startsIdle checks.
        explicit Setup(const QByteArray &lists = Lists)
        {
            f.writeOptions({});
            write(f.folder(), lists, Details);
            frame = &f.start();
            collect = frame->findChild<TListAuto1 *>();
            frame->action(QStringLiteral("AutoCollect1"))->trigger();
        }

        // Reads the program's own store, not the dialog, so pages() shows only what a stop has
        // saved.
        ListStore &store() { return f.program().context().lists; }
        QStringList pages(int list) { return store().lists().at(list).pages; }
        void choose(int entry)
        {
            // setCurrentIndex alone does not emit activated, which Qt sends only for user choices;
            // the test emits it by hand so the dialog reacts as it would to a click.
            collect->CMBLIST->setCurrentIndex(entry);
            emit collect->CMBLIST->activated(entry);
        }
        // A page loaded in a window of its own.
        void visit(const QString &address)
        {
            // OpenWebPage adds a new browser window, taken to be the last one. Its fake control
            // then reports a load with the title "Title" at the address, and that load is all the
            // collect dialog sees.
            frame->OpenWebPage(address);
            qobject_cast<FakeBrowserControl *>(frame->browserWindows().constLast()->control())
                ->load(QStringLiteral("Title"), address);
        }
    };

private slots:
    void startsIdle()
    {
        Setup s;
        QVERIFY(s.collect->isVisible());
        QCOMPARE(s.collect->windowTitle(), QStringLiteral("Automatically Collect Web Sites for List"));
        QCOMPARE(s.collect->OKBtn1->text(), QStringLiteral("OK"));
        QVERIFY(!s.collect->Label2->isVisible());
        QCOMPARE(s.collect->CMBLIST->currentText(), QStringLiteral("News - Daily papers"));
        QVERIFY(!s.collect->isCollecting());
        // Before OK is pressed a loaded page is not collected.
        s.visit(QStringLiteral("http://not.collected/"));
        QVERIFY(s.collect->CollectedPages.isEmpty());
    }

    void eachPageOnceThenTheListsPages()
    {
        Setup s;
        s.choose(1);
        s.collect->OKBtn1->click();
        QVERIFY(s.collect->isCollecting());
        QCOMPARE(s.collect->OKBtn1->text(), QStringLiteral("Stop"));
        QVERIFY(s.collect->Label2->isVisible());
        // The second address differs from the first only in the case of its scheme and host, and
        // the fourth repeats the first, so four visits leave two pages. ChkListItem then gives b's
        // index, 1, and -1 for an address not collected.
        for (const char *page : {"http://a.example/", "HTTP://A.example/", "http://b.example/", "http://a.example/"})
            s.visit(QLatin1String(page));
        QCOMPARE(s.collect->CollectedPages, (QStringList{"http://a.example/", "http://b.example/"}));
        QCOMPARE(s.collect->ChkListItem(QStringLiteral("http://b.example/")), 1);
        QCOMPARE(s.collect->ChkListItem(QStringLiteral("http://c.example/")), -1);
        QVERIFY(s.pages(1).isEmpty()); // nothing is saved before the stop

        s.collect->OKBtn1->click();
        QVERIFY(!s.collect->isCollecting());
        QCOMPARE(s.collect->OKBtn1->text(), QStringLiteral("Run"));
        QVERIFY(!s.collect->Label2->isVisible());
        QCOMPARE(s.pages(1), (QStringList{"http://a.example/", "http://b.example/"}));
        QVERIFY(s.store().isModified());

        // Started and stopped again without a new choice: the earlier pages stay.
        s.collect->OKBtn1->click();
        s.visit(QStringLiteral("http://c.example/"));
        s.collect->OKBtn1->click();
        QCOMPARE(s.pages(1), (QStringList{"http://a.example/", "http://b.example/", "http://c.example/"}));
    }

    // An empty collection leaves list 0 as it was; any collected page replaces all three of its
    // pages rather than being added to them.
    void theCollectedPagesReplaceTheListsPages_data()
    {
        QTest::addColumn<QStringList>("visits");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("nothing collected: unchanged") << QStringList() << NewsPages;
        QTest::newRow("collected: replaced") << QStringList{"http://x.example/"} << QStringList{"http://x.example/"};
    }

    void theCollectedPagesReplaceTheListsPages()
    {
        QFETCH(QStringList, visits);
        QFETCH(QStringList, pages);
        Setup s;
        s.collect->OKBtn1->click();
        for (const QString &visit : visits)
            s.visit(visit);
        s.collect->OKBtn1->click();
        QCOMPARE(s.pages(0), pages);
    }

    // Choosing another list while collecting throws away what was collected so far but keeps
    // collecting; only the list chosen at the stop is written, and list 0 keeps its pages.
    void choosingAnotherListStartsOver()
    {
        Setup s;
        s.collect->OKBtn1->click();
        s.visit(QStringLiteral("http://a.example/"));
        s.choose(1);
        QVERIFY(s.collect->CollectedPages.isEmpty());
        QVERIFY(s.collect->isCollecting());
        s.visit(QStringLiteral("http://b.example/"));
        s.collect->OKBtn1->click();
        QCOMPARE(s.pages(1), QStringList{QStringLiteral("http://b.example/")});
        QCOMPARE(s.pages(0), NewsPages);
    }

    // Cancel only hides the dialog; collecting stays on, and loads in any window are still taken.
    void collectingGoesOnWhileTheDialogIsHidden()
    {
        Setup s;
        s.collect->OKBtn1->click();
        s.collect->CancelBtn->click();
        QVERIFY(!s.collect->isVisible());
        s.visit(QStringLiteral("http://a.example/"));
        QCOMPARE(s.collect->CollectedPages, QStringList{QStringLiteral("http://a.example/")});
    }

    // The pages go to the list chosen, not to another whose name begins the same way.
    void aNameWithAHyphenGetsItsPages()
    {
        // List 0's name "Das" begins list 1's name "Dash-Board"; saving to list 1 must not match
        // list 0 by that shared beginning.
        Setup s{"Das|@|Short|@||@|\r\nDash-Board|@|Gauges|@||@|\r\n"};
        s.choose(1);
        s.collect->OKBtn1->click();
        s.visit(QStringLiteral("http://wall.example/"));
        s.collect->OKBtn1->click();
        QCOMPARE(s.pages(1), QStringList{QStringLiteral("http://wall.example/")});
        QVERIFY(s.pages(0).isEmpty());
    }

    // Pages collected for a list deleted meanwhile are kept for the next list chosen.
    void aDeletedListLosesNothing()
    {
        // Deleting list 1 (Sport) leaves the choice box at -1, so the stop has no list to save to.
        // It shows one information message and changes nothing, and the old list 2 (Dash-Board)
        // moves to index 1 with its own page.
        Setup s;
        s.choose(1);
        s.collect->OKBtn1->click();
        s.visit(QStringLiteral("http://a.example/"));
        QVERIFY(s.store().deleteList(1));
        QCOMPARE(s.collect->CMBLIST->currentIndex(), -1);
        s.collect->OKBtn1->click();
        QCOMPARE(s.f.prompter.informations.size(), 1);
        QCOMPARE(s.pages(0), NewsPages);
        QCOMPARE(s.pages(1), QStringList{QStringLiteral("http://gauges.example/")});

        // The page collected before the delete survives the new choice; Run and Stop then write it
        // to list 0 in place of News's three pages.
        s.choose(0);
        QCOMPARE(s.collect->CollectedPages, QStringList{QStringLiteral("http://a.example/")});
        s.collect->OKBtn1->click();
        s.collect->OKBtn1->click();
        QCOMPARE(s.pages(0), QStringList{QStringLiteral("http://a.example/")});
    }
};

KAVIMO_TEST_MAIN(TestListCollect)
#include "tst_ListCollect.moc"
