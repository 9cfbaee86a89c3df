// The about box: its texts, the calendar of today's month, its buttons and its link.

#include "FrameFixture.h"
#include "TestMain.h"
#include "browser/TChildWin1.h"
#include "help/MonthCalendar.h"
#include "help/HelpDesk.h"
#include "help/TAbout1.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

TAbout1 *aboutOf(TKavimo1 &frame)
{
    // The dialog is shown through the frame's action, as a user would show it. A hidden or missing
    // box gives nullptr so the checks fail plainly.
    frame.action(QStringLiteral("AboutKavimo1"))->trigger();
    TAbout1 *about = frame.findChild<TAbout1 *>();
    return about && about->isVisible() ? about : nullptr;
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void showsNameVersionAndTodaysMonth()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        // The fixture's clock fixes "today", so the calendar's month and its highlighted day do
        // not depend on the real date.
        f.clock.time = QDateTime(QDate(2026, 12, 12), QTime(9, 0));
        TKavimo1 &frame = f.start();
        TAbout1 *about = aboutOf(frame);
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About Kavimo"));
        QVERIFY(about->Label1->text().contains(QLatin1String("Kavimo 5")));
        QCOMPARE(about->Label2->text(), QStringLiteral("Kavimo Surfs the Internet using any Number of Windows. Create Lists"
                                                        " and run continuously on a Timer. Create Thumbnails for Web Pages."));
        MonthCalendar *calendar = about->PlannerCalendar1;
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 12));
        const QStringList headings{"Wk", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        // Row 0 holds the headings: a week-number column, then Monday to Sunday.
        for (int column = 0; column < headings.size(); ++column)
            QCOMPARE(calendar->cellText(0, column), headings[column]);
        // December 2026 begins on a Tuesday, in week 49.
        QCOMPARE(calendar->cellText(1, 0), QStringLiteral("49"));
        // Row 1 starts on Monday 30 November, the day before 1 December.
        QCOMPARE(calendar->cellText(1, 1), QStringLiteral("30")); // a November day, grey
        QVERIFY(calendar->cell(1, 1)->styleSheet().contains(QLatin1String("#808080")));
        QCOMPARE(calendar->cellText(1, 2), QStringLiteral("1"));
        // Row 2 starts on Monday 7 December, so column 6, Saturday, is the 12th.
        QCOMPARE(calendar->cellText(2, 6), QStringLiteral("12")); // today, teal and white
        QVERIFY(calendar->cell(2, 6)->styleSheet().contains(QLatin1String("#008080")));
        QVERIFY(calendar->cell(2, 6)->styleSheet().contains(QLatin1String("white")));
        QVERIFY(calendar->cell(2, 7)->styleSheet().contains(QLatin1String("red"))); // Sunday
        // Focus starts on the OK button.
        QCOMPARE(about->focusWidget(), about->OKBtn1);
    }

    // Every showing starts from today, so two days of one run show their own months.
    void eachShowingShowsToday()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        f.clock.time = QDateTime(QDate(2026, 1, 31), QTime(23, 59));
        TKavimo1 &frame = f.start();
        TAbout1 *about = aboutOf(frame);
        // The shown month is moved away from today before the box is closed, to prove that the
        // next showing resets it.
        about->PlannerCalendar1->showNextMonth();
        QCOMPARE(about->PlannerCalendar1->shownMonth(), QDate(2026, 2, 1));
        QTest::mouseClick(about->OKBtn1, Qt::LeftButton);
        QVERIFY(!about->isVisible());
        // Between the two showings the clock crosses into March, past February.
        f.clock.time = QDateTime(QDate(2026, 3, 1), QTime(0, 1));
        about = aboutOf(frame);
        QCOMPARE(about->PlannerCalendar1->selectedDate(), QDate(2026, 3, 1));
        QCOMPARE(about->PlannerCalendar1->shownMonth(), QDate(2026, 3, 1));
        QTest::mouseClick(about->CancelBtn, Qt::LeftButton);
        QVERIFY(!about->isVisible());
    }

    void helpAndLink()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        TAbout1 *about = aboutOf(frame);
        QTest::mouseClick(about->HelpBtn, Qt::LeftButton);
        // The Help button opens the box's own page in the Help folder under the program's folder.
        QCOMPARE(frame.helpDesk()->pagePath(), f.folder() + QStringLiteral("/Help/about_kavimo.htm"));
        QTest::mouseClick(about->Label2, Qt::LeftButton);
        // Clicking Label2 opens a second browser window, titled with the maker's site, beside the
        // frame's first.
        QCOMPARE(frame.browserWindows().size(), 2);
        QCOMPARE(frame.browserWindows().constLast()->windowTitle(), about->makerSite());
        QVERIFY(about->isVisible()); // the box stays open on top
    }

    // The calendar keeps its grey and black whatever the colours are.
    void calendarKeepsItsColours()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        // The settings change after start but before the box is shown, so the box must read them
        // when it opens.
        f.settings.SelectionColor = 0x000080;
        f.settings.SelectionTextColor = 0xFFFFFF;
        f.settings.BoldText = true;
        TAbout1 *about = aboutOf(frame);
        QVERIFY(about->styleSheet().contains(QLatin1String("#800000"))); // the backdrop
        QVERIFY(about->styleSheet().contains(QLatin1String("#PlannerCalendar1 { background: #c0c0c0;")));
        QVERIFY(about->styleSheet().contains(QLatin1String("font-weight: bold")));
        const QImage calendar = about->PlannerCalendar1->grab().toImage();
        // A pixel near the left edge, halfway down, is still the calendar's grey, not the
        // selection colour set above.
        QCOMPARE(calendar.pixelColor(2, calendar.height() / 2), QColor(0xc0, 0xc0, 0xc0));
    }
};

KAVIMO_TEST_MAIN(TestAbout)
#include "tst_About.moc"
