// The bar of the 34 page buttons: filled from WebButtons.Ini, each button opening its
// page as stored, shown and hidden by the toggle and the menu, and in the frame at
// start-up and after the assign dialog's Save.

#include "ComponentFixture.h"
#include "FileBytes.h"
#include "FrameFixture.h"
#include "TestMain.h"
#include "browser/Workspace.h"
#include "buttons/ButtonBar.h"
#include "buttons/TSetBtns1.h"
#include "buttons/store/ButtonStore.h"
#include "common/LineFile.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>
#include <QToolButton>

namespace {

// Renders the icon at 16 by 16 pixels into an image, so that two icons can be compared pixel by
// pixel. QIcon itself has no equality operator.
QImage pictureOf(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

} // namespace

// Tests the bar in two ways: alone over a ComponentFixture, which records what the frame is asked
// to open, and inside a started frame built by FrameFixture.
class TestButtonBar : public QObject
{
    Q_OBJECT

    struct Setup : ComponentFixture
    {
        // The store is declared before the bar because members are built in declaration order and
        // the bar is given a reference to it.
        ButtonStore store{dir.path()};
        ButtonBar bar{frame, workspace, settings, store, prompter};

        // The body runs after the bar is built, so this setting reaches only what the bar reads
        // from settings later, such as the toggle pictures compared in the tests below.
        Setup() { settings.ProgramFolder = QStringLiteral(KAVIMO_DATA); } // the program's pictures

        // Collects the captions of the enabled buttons, from 1 to ButtonCount in order. The
        // captions are the button numbers, so the result lists which buttons have an address.
        QStringList enabled() const
        {
            QStringList numbers;
            for (int n = 1; n <= ButtonStore::ButtonCount; ++n) {
                if (bar.button(n)->isEnabled())
                    numbers << bar.button(n)->text();
            }
            return numbers;
        }
    };

private slots:
    // The fixture file has lines for buttons 1, 2, 5, 7, 12 and 34. Button 7 appears twice, and
    // its later line is the one the bar keeps.
    void buttonsOpenTheirPagesAsStored()
    {
        Setup s;
        QVERIFY(QFile::copy(QStringLiteral(KAVIMO_FIXTURES "/buttons/WebButtons.Ini"), s.store.path()));
        QVERIFY(s.bar.LoadWebButtons());
        QCOMPARE(s.enabled(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"),
                                           QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("34")}));
        // Button 2's address keeps its leading and trailing blanks in both the tooltip and the
        // page opened.
        const QString blanks = QStringLiteral("  http://www.example.org/caf\u00e9  ");
        QCOMPARE(s.bar.button(2)->toolTip(), blanks);
        QCOMPARE(s.bar.button(7)->toolTip(), QStringLiteral("http://www.seven.example/"));

        // Clicks are made in this order, and each one appends to the frame's opened list. Button
        // 12's line has an empty address, yet the button is enabled and a click passes that empty
        // address on.
        for (int n : {2, 5, 7, 12})
            QTest::mouseClick(s.bar.button(n), Qt::LeftButton);
        QCOMPARE(s.frame.opened, (QStringList{blanks, QStringLiteral("http://www.example.net/page##anchor"),
                                              QStringLiteral("http://www.seven.example/"), QString()}));
        QTest::mouseClick(s.bar.button(3), Qt::LeftButton); // unassigned: disabled
        // The count stays at 4, which shows that clicking a disabled button opened nothing.
        QCOMPARE(s.frame.opened.size(), 4);
        QVERIFY(s.prompter.errors.isEmpty());
    }

    void withoutTheFileEveryButtonIsDisabled()
    {
        Setup s;
        // One line loads first, so the test can then show that a missing file clears buttons that
        // were enabled earlier.
        QVERIFY(writeBytes(s.store.path(), "3##http://three/\r\n"));
        QVERIFY(s.bar.LoadWebButtons());
        QCOMPARE(s.enabled(), QStringList{QStringLiteral("3")});
        QFile::remove(s.store.path());
        // LoadWebButtons returns false when the file is gone.
        QVERIFY(!s.bar.LoadWebButtons());
        QVERIFY(s.enabled().isEmpty());
        // Every one of the ButtonCount addresses is now empty.
        QCOMPARE(s.bar.WebButtonURLs(), QStringList(ButtonStore::ButtonCount));
    }

    void linesThatAreNoButtonLinesAreToldOnceAndPassedOver()
    {
        Setup s;
        QVERIFY(writeBytes(s.store.path(), "x##http://x/\r\n0##http://zero/\r\n35##http://35/\r\n4##http://four/\r\nrubbish\r\n"));
        QVERIFY(s.bar.LoadWebButtons());
        QCOMPARE(s.enabled(), QStringList{QStringLiteral("4")});
        // Both bad lines come in a single error. The waiting compare allows that report to arrive
        // after LoadWebButtons has returned.
        QTRY_COMPARE(s.prompter.errors.size(), 1);
        // The message lists the bad line numbers as ": 1, 5.".
        QVERIFY2(s.prompter.errors.first().contains(QStringLiteral(": 1, 5.")), qPrintable(s.prompter.errors.first()));
    }

    void theToggleShowsAndHidesTheBarWithItsPicture()
    {
        Setup s;
        // The actions are looked up by their object names in the frame.
        QAction *toggle = s.frame.action(QStringLiteral("TToggleBtn"));
        QAction *view = s.frame.action(QStringLiteral("ViewWebPageButtons1"));
        QVERIFY(toggle->isEnabled() && view->isEnabled());
        QVERIFY(s.bar.isHidden());

        toggle->trigger();
        QVERIFY(!s.bar.isHidden());
        // Showing the bar sets the toggle's picture to Toggle2.Bmp, and hiding it sets the picture
        // back to Start.Bmp.
        QCOMPARE(pictureOf(toggle->icon()), pictureOf(QIcon(QStringLiteral(KAVIMO_DATA "/Bmps/Toggle2.Bmp"))));
        toggle->trigger();
        QVERIFY(s.bar.isHidden());
        const QImage start = pictureOf(QIcon(QStringLiteral(KAVIMO_DATA "/Bmps/Start.Bmp")));
        QCOMPARE(pictureOf(toggle->icon()), start);

        // The menu item flips the bar and leaves the picture as it is.
        view->trigger();
        QVERIFY(!s.bar.isHidden());
        QCOMPARE(pictureOf(toggle->icon()), start);
        view->trigger();
        QVERIFY(s.bar.isHidden());
    }

    void bothCommandsShowTheAssignDialog_data()
    {
        QTest::addColumn<QString>("command");
        // The toolbar button and the menu item are tested as two rows that share one test body.
        QTest::newRow("toolbar") << QStringLiteral("TAddButBtn");
        QTest::newRow("menu") << QStringLiteral("AssignWebPagesToButtons1");
    }

    void bothCommandsShowTheAssignDialog()
    {
        QFETCH(QString, command);
        Setup s;
        // The file is written before the command runs, so the dialog's fields come from it when it
        // is shown.
        QVERIFY(writeBytes(s.store.path(), "6##http://six/\r\n"));
        s.frame.action(command)->trigger();
        QVERIFY(s.bar.SetBtns->isVisible());
        QCOMPARE(s.bar.SetBtns->Edit(6)->text(), QStringLiteral("http://six/"));
        // The dialog is not modal, so the frame stays usable while it is open.
        QVERIFY(!s.bar.SetBtns->isModal());
    }

    void theFrameShowsTheBarAtStartAndReloadsItAfterSave()
    {
        FrameFixture fixture;
        fixture.writeOptions({QStringLiteral("http://start.example/")});
        // "Display Web Page Buttons on Start Up.", the last line of Options.INI.
        const QString options = fixture.folder() + QLatin1String("/Options.INI");
        // The last line of Options.INI is replaced with "TRUE" and written back before the frame
        // starts, so the bar is shown at start-up.
        QStringList lines = LineFile::read(options);
        lines.last() = QStringLiteral("TRUE");
        QVERIFY(LineFile::write(options, lines));
        QVERIFY(writeBytes(fixture.folder() + QLatin1String("/WebButtons.Ini"), "1##http://one.example/\r\n"));

        // The frame starts only after both files are in place, since it reads them while starting.
        TKavimo1 &frame = fixture.start();
        ButtonBar *bar = frame.buttonBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->button(1)->isEnabled() && !bar->button(2)->isEnabled());
        QTest::mouseClick(bar->button(1), Qt::LeftButton);
        // The page opened by button 1 is the newest browser window, and its title is the button's
        // address.
        QCOMPARE(frame.browserWindows().constLast()->windowTitle(), QStringLiteral("http://one.example/"));

        frame.action(QStringLiteral("AssignWebPagesToButtons1"))->trigger();
        bar->SetBtns->Edit(2)->setText(QStringLiteral("http://two.example/"));
        // Save writes the file and reloads the bar, so button 2 becomes enabled with its new
        // address as tooltip, and no error is shown.
        bar->SetBtns->OKBtn1Click();
        QVERIFY(bar->button(2)->isEnabled());
        QCOMPARE(bar->button(2)->toolTip(), QStringLiteral("http://two.example/"));
        QVERIFY(fixture.prompter.errors.isEmpty());
    }

    // The bar docks between the side panel and the browser windows; the user floats it
    // by its handle, and it still shows and hides with the toggle.
    void theBarCanBeFloated()
    {
        FrameFixture fixture;
        fixture.writeOptions({QStringLiteral("http://start.example/")});
        TKavimo1 &frame = fixture.start();
        ButtonBar *bar = frame.buttonBar();
        // Without the start-up option the bar begins hidden, so one toggle shows it.
        frame.action(QStringLiteral("TToggleBtn"))->trigger();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->isMovable() && bar->isFloatable());
        // The bar's parent is the main window whose toolbar areas it docks in.
        auto *dock = qobject_cast<QMainWindow *>(bar->parentWidget());
        QVERIFY(dock);
        QCOMPARE(dock->toolBarArea(bar), Qt::LeftToolBarArea);
        // The bar's left edge lies at or right of the side panel's right edge, and its right edge
        // at or left of the workspace.
        const int left = bar->mapTo(&frame, QPoint(0, 0)).x();
        QVERIFY(left >= frame.AdvOfficePager1->mapTo(&frame, QPoint(frame.AdvOfficePager1->width(), 0)).x());
        QVERIFY(left + bar->width() <= frame.workspace()->mapTo(&frame, QPoint(0, 0)).x());

        // Dragged by its handle, away from the edges where it docks.
        const QPoint handle(bar->width() / 2, 3);
        // The drag starts from the handle near the bar's top edge, mapped to screen coordinates so
        // each move can be placed relative to it.
        const QPoint start = bar->mapToGlobal(handle);
        QTest::mousePress(bar, Qt::LeftButton, {}, handle);
        // The first small step starts the drag, and the larger steps carry the bar well away from
        // the docking edges.
        for (const QPoint step : {QPoint(12, 12), QPoint(150, 120), QPoint(300, 200)}) {
            // Each move is built by hand so that it carries the left button as held, both as the
            // event's button and in its button state.
            QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(start + step), start + step, Qt::LeftButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(bar, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(start + QPoint(300, 200)),
                            start + QPoint(300, 200), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(bar, &release);
        // Floating can take effect after the release, so the check waits for it.
        QTRY_VERIFY(bar->isFloating());
        QVERIFY(bar->isVisible());
        QTest::mouseClick(bar->button(1), Qt::LeftButton); // disabled: nothing
        frame.action(QStringLiteral("TToggleBtn"))->trigger();
        QVERIFY(!bar->isVisible());
        frame.action(QStringLiteral("TToggleBtn"))->trigger();
        // A floating bar hides and shows again with the toggle, and it stays floating.
        QVERIFY(bar->isVisible() && bar->isFloating());
    }

    void theBarIsHiddenAtStartWithoutTheOption()
    {
        FrameFixture fixture;
        fixture.writeOptions({QStringLiteral("http://start.example/")});
        TKavimo1 &frame = fixture.start();
        // Without the option the bar is hidden. No WebButtons.Ini was written here, so button 1 is
        // disabled.
        QVERIFY(frame.buttonBar()->isHidden());
        QVERIFY(!frame.buttonBar()->button(1)->isEnabled());
    }
};

KAVIMO_TEST_MAIN(TestButtonBar)
#include "tst_ButtonBar.moc"
