// The getting-started window: shown at start when the option says so, quick tips at
// random over the main window, the mail window's start-up tips in turn, and the box
// that turns the start-up showing off.

#include "FrameFixture.h"
#include "TestMain.h"
#include "common/LineFile.h"
#include "help/HelpDesk.h"
#include "settings/TQuikTips1.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

// Finds the first TQuikTips1 below the frame. The tests treat it as the one getting-started
// window.
TQuikTips1 *tipsOf(TKavimo1 &frame)
{
    return frame.findChild<TQuikTips1 *>();
}

// Builds count lines, each the prefix followed by a number from 1 up to count, as in tip 1 to tip
// 36.
QStringList numbered(int count, const QString &prefix)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << prefix + QString::number(i);
    return lines;
}

} // namespace

class TestQuikTips : public QObject
{
    Q_OBJECT

private slots:
    void shownAtStart_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("shown");
        QTest::newRow("on") << "TRUE" << true;
        // The option is matched without regard to case, so true in small letters also shows the
        // window.
        QTest::newRow("on in small letters") << "true" << true;
        QTest::newRow("off") << "FALSE" << false;
    }

    void shownAtStart()
    {
        QFETCH(QString, option);
        QFETCH(bool, shown);
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        const QString options = f.folder() + QStringLiteral("/Options.INI");
        QStringList lines = LineFile::read(options);
        // Options.INI is read as a list of lines indexed from zero, so this option is its 35th
        // line.
        lines[34] = option; // ShowTipsAtStart
        QVERIFY(LineFile::write(options, lines));
        QVERIFY(f.copyData(QStringLiteral("TipHelp.Txt")));
        TKavimo1 &frame = f.start();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        if (shown) {
            QTRY_VERIFY(tipsOf(frame)->isVisible());
            QVERIFY(!tipsOf(frame)->Memo1->toPlainText().trimmed().isEmpty());
            // With the option on, the do-not-show box starts unchecked.
            QVERIFY(!tipsOf(frame)->CHKSTART->isChecked());
        } else {
            // The first paint is over: later ones never show it either.
            frame.repaint();
            QVERIFY(!tipsOf(frame)->isVisible());
        }
    }

    void quickTipsOverTheMainWindow()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        // One line with a bar in it becomes two paragraphs in the memo. There are two line breaks
        // before the first tip and three after each tip.
        QVERIFY(LineFile::write(f.folder() + QStringLiteral("/TipHelp.Txt"), {QStringLiteral("First|Second")}));
        TKavimo1 &frame = f.start();
        frame.action(QStringLiteral("ViewQuickTips1"))->trigger();
        TQuikTips1 *tips = tipsOf(frame);
        QVERIFY(tips->isVisible());
        QCOMPARE(tips->windowTitle(), QStringLiteral("Getting Started with Kavimo"));
        QCOMPARE(tips->Label1->text(), QStringLiteral("Getting Started with . . ."));
        QCOMPARE(tips->Memo1->toPlainText(), QStringLiteral("\n\nFirst\n\n\nSecond\n\n\n"));
        // Quick tips are shown at 12 points. The mail window's tips use 9.
        QCOMPARE(tips->Memo1->font().pointSize(), 12);
        QTest::mouseClick(tips->OKBtn1, Qt::LeftButton);
        // With only one line in the file, OK draws the same tips again.
        QCOMPARE(tips->Memo1->toPlainText(), QStringLiteral("\n\nFirst\n\n\nSecond\n\n\n"));
        QTest::mouseClick(tips->HelpBtn, Qt::LeftButton);
        // Help opens Index.htm from the Help folder under the data folder.
        QCOMPARE(frame.helpDesk()->pagePath(), f.folder() + QStringLiteral("/Help/Index.htm"));
        QTest::mouseClick(tips->CancelBtn, Qt::LeftButton);
        QVERIFY(!tips->isVisible());
    }

    // Showing it while it shows brings it forward without drawing another tip.
    void showingAgainKeepsTheTip()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        QVERIFY(LineFile::write(f.folder() + QStringLiteral("/TipHelp.Txt"), {QStringLiteral("Old tip")}));
        TKavimo1 &frame = f.start();
        frame.action(QStringLiteral("ViewQuickTips1"))->trigger();
        // The file is rewritten between the two triggers. The second trigger must leave the old
        // tip in place rather than read the file again.
        QVERIFY(LineFile::write(f.folder() + QStringLiteral("/TipHelp.Txt"), {QStringLiteral("New tip")}));
        frame.action(QStringLiteral("ViewQuickTips1"))->trigger();
        QVERIFY(tipsOf(frame)->Memo1->toPlainText().contains(QLatin1String("Old tip")));
    }

    void mailWindowTipsInTurn()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        QVERIFY(LineFile::write(f.folder() + QStringLiteral("/StartTip.Txt"), numbered(36, QStringLiteral("tip "))));
        TKavimo1 &frame = f.start();
        TQuikTips1 *tips = tipsOf(frame);
        // The mail context makes the window show tips from StartTip.Txt under its own heading.
        tips->setMailContext([] { return true; });
        frame.action(QStringLiteral("ViewQuickTips1"))->trigger();
        QCOMPARE(tips->Label1->text(), QStringLiteral("Getting Started with Finding Multimedia Files to Add to Lists."));
        // Of the 36 numbered tips, the window starts at tip 34, moves to 35 on OK and then wraps
        // back to 34 rather than on to 36.
        QCOMPARE(tips->Memo1->toPlainText(), QStringLiteral("tip 34\n"));
        QCOMPARE(tips->Memo1->font().pointSize(), 9);
        QTest::mouseClick(tips->OKBtn1, Qt::LeftButton);
        QCOMPARE(tips->Memo1->toPlainText(), QStringLiteral("tip 35\n"));
        QTest::mouseClick(tips->OKBtn1, Qt::LeftButton);
        QCOMPARE(tips->Memo1->toPlainText(), QStringLiteral("tip 34\n"));
    }

    void missingTipFileShowsNothing()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        frame.action(QStringLiteral("ViewQuickTips1"))->trigger();
        QVERIFY(tipsOf(frame)->isVisible());
        // With no TipHelp.Txt the window still opens with an empty memo, and OK leaves it empty.
        QCOMPARE(tipsOf(frame)->Memo1->toPlainText(), QString());
        QTest::mouseClick(tipsOf(frame)->OKBtn1, Qt::LeftButton);
        QCOMPARE(tipsOf(frame)->Memo1->toPlainText(), QString());
    }

    // The box tells what the option is, and turns it off and on again.
    void doNotShowOnStartUp()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        f.settings.ShowTipsAtStart = true;
        frame.action(QStringLiteral("ViewQuickTips1"))->trigger();
        QCheckBox *box = tipsOf(frame)->CHKSTART;
        // The box works as a do-not-show box: with the option on it starts unchecked, and each
        // click flips the option the other way.
        QVERIFY(!box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!f.settings.ShowTipsAtStart);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(f.settings.ShowTipsAtStart);
        // A third click leaves the option off. After the window is closed and shown again, the box
        // reflects this by being checked.
        QTest::mouseClick(box, Qt::LeftButton);
        tipsOf(frame)->reject();
        frame.action(QStringLiteral("ViewQuickTips1"))->trigger();
        QVERIFY(box->isChecked());
    }

    void shippedTipsShow()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        QVERIFY(f.copyData(QStringLiteral("TipHelp.Txt")));
        TKavimo1 &frame = f.start();
        frame.action(QStringLiteral("ViewQuickTips1"))->trigger();
        TQuikTips1 *tips = tipsOf(frame);
        QSet<QString> seen;
        // Twenty draws from the shipped file must all be non-empty and must give more than three
        // different tips.
        for (int i = 0; i < 20; ++i) {
            const QString tip = tips->Memo1->toPlainText().trimmed();
            QVERIFY(!tip.isEmpty());
            seen << tip;
            QTest::mouseClick(tips->OKBtn1, Qt::LeftButton);
        }
        QVERIFY(seen.size() > 3); // drawn at random
    }
};

KAVIMO_TEST_MAIN(TestQuikTips)
#include "tst_QuikTips.moc"
