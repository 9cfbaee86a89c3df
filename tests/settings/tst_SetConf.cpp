// The colours and options dialog, driven through its own widgets: the Utilities menu
// opens it on its page, OK keeps what it shows and repaints the program at once, and
// input that is no size is never kept.

#include "FileBytes.h"
#include "FrameFixture.h"
#include "TestHttpServer.h"
#include "TestMain.h"
#include "app/HistoryPage.h"
#include "browser/TChildWin1.h"
#include "browser/WindowToolbar.h"
#include "browser/Workspace.h"
#include "help/HelpDesk.h"
#include "settings/TQuikTips1.h"
#include "session/store/SessionFile.h"
#include "settings/TSetConf1.h"
#include "common/LineFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

namespace {

// Twenty seconds, in the milliseconds that QTRY_VERIFY_WITH_TIMEOUT takes; only the test with the
// real engine waits this long, for its first page to load from the local server.
constexpr int LoadTimeout = 20000;

// findChild searches all the frame's descendants and returns the first TSetConf1, or null if there
// is none, so the dialog is found only while it is parented to the frame.
TSetConf1 *settingsOf(TKavimo1 &frame)
{
    return frame.findChild<TSetConf1 *>();
}

// Opens the dialog as the Utilities menu does.
TSetConf1 *open(TKavimo1 &frame, const char *command)
{
    // Triggering the named action runs the same handler as picking the menu entry, so the dialog
    // goes through its real opening path.
    frame.action(QLatin1String(command))->trigger();
    TSetConf1 *dialog = settingsOf(frame);
    // A dialog that exists but is hidden counts as not opened, so a caller's QVERIFY(dialog)
    // checks that it is showing as well as that it exists.
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

void doubleClick(QWidget *widget)
{
    // The click lands at the centre of the widget with no modifier keys held; the colour cells,
    // the font field and the start page fields all act on a double click.
    QTest::mouseDClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

// Each test builds its own FrameFixture and program folder; only the HTTP server is shared across
// the tests.
class TestSetConf : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and serving /a.html, which only the real-engine test loads.
    TestHttpServer m_server;

private slots:
    void initTestCase()
    {
        m_server.addHtml(QStringLiteral("/a.html"), QStringLiteral("Page A"), QStringLiteral("<p>A</p>"));
        // If the server fails to start, every test function is skipped, because a failure in
        // initTestCase stops the whole run.
        QVERIFY(m_server.start());
    }

    // A colour and the font changed in the real dialog reach an open browser window, the
    // frame and a dialog that is showing, and Colors.Ini is written at once.
    void okRepaintsEverythingAndWritesColors()
    {
        // The real engine is needed so that the window actually loads the page from m_server; the
        // other tests use the fixture's default engine.
        FrameFixture f(FrameFixture::Engine::Real);
        f.writeOptions({m_server.url(QStringLiteral("/a.html")).toString()});
        TKavimo1 &frame = f.start();
        // Waits for the start page to be in the window before taking the window, so the repaint
        // checks below run on a window that has a page.
        QTRY_VERIFY_WITH_TIMEOUT(!frame.browserWindows().isEmpty() && frame.browserWindows().constFirst()->hasPage(), LoadTimeout);
        TChildWin1 *window = frame.browserWindows().constFirst();
        // A snapshot taken before any change, compared at the end to show that OK leaves
        // Options.INI as it was.
        const QByteArray options = readBytes(f.folder() + QStringLiteral("/Options.INI"));
        // The tips window is opened and left showing so the test can check that a dialog already
        // on screen takes on the new colours.
        frame.action(QStringLiteral("ViewQuickTips1"))->trigger();
        auto *tips = frame.findChild<TQuikTips1 *>();
        QVERIFY(tips->isVisible());

        TSetConf1 *dialog = open(frame, "SetColors1");
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->PageControl1->currentWidget(), dialog->ColorsPage);
        // The fixture's prompter returns this colour from the next colour prompt, so it is set
        // before each double click that asks for a colour.
        f.prompter.color = QColor(0x12, 0x34, 0x56);
        doubleClick(dialog->cell(QStringLiteral("BText1"))); // MainWindowColor
        f.prompter.color = QColor(0xab, 0xcd, 0xef);
        doubleClick(dialog->cell(QStringLiteral("BText8"))); // ButtonColor
        // Two double clicks give two prompts; a cell that asked twice, or not at all, would change
        // this count.
        QCOMPARE(f.prompter.colorsShown.size(), 2);
        QCOMPARE(f.settings.ButtonColor, qint32(0xFF000005)); // nothing kept before OK
        // Unlike the colours, the chosen font goes into the settings as soon as the prompt
        // returns, before OK.
        f.prompter.font = QFont(QStringLiteral("DejaVu Serif"), 13);
        doubleClick(dialog->Text7);
        QCOMPARE(f.settings.FontName, QStringLiteral("DejaVu Serif")); // the font at once
        QCOMPARE(dialog->Text7->text(), QStringLiteral("DejaVu Serif"));
        // OK hides the dialog and applies the colours held in the dialog to settings, windows and
        // Colors.Ini in one step.
        QTest::mouseClick(dialog->OKBtn1, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());

        // The colour is kept with red in the low byte: QColor(0x12, 0x34, 0x56) becomes 0x563412,
        // which is 5649426 in decimal and is the first line of Colors.Ini below; 0xab, 0xcd, 0xef
        // likewise becomes 0xefcdab, or 15715755.
        QCOMPARE(f.settings.MainWindowColor, qint32(0x563412));
        QCOMPARE(f.settings.ButtonColor, qint32(0xefcdab));
        // The frame, its toolbar and the side panel's trees.
        QCOMPARE(frame.palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
        // The button colour reaches the toolbar through its style sheet, written as #abcdef.
        QVERIFY(frame.findChild<QToolBar *>(QStringLiteral("MainToolbar"))->styleSheet().contains(QLatin1String("#abcdef")));
        QCOMPARE(frame.historyPage()->TreeView5->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(frame.historyPage()->TreeView5->font().pointSize(), 13);
        // The browser window, without waiting for it to be activated again.
        QCOMPARE(window->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
        // The browser window takes the new palette and toolbar colour at once, not on its next
        // activation.
        QVERIFY(window->toolbar()->styleSheet().contains(QLatin1String("#abcdef")));
        // The showing tips window, whose buttons wear the new face.
        QVERIFY(tips->styleSheet().contains(QLatin1String("#abcdef")));
        // grab renders the tips window's OK button into an image, so the test reads the pixels
        // actually painted and not just the style sheet.
        const QImage next = tips->OKBtn1->grab().toImage();
        // The face starts at the new light blue, where it was white.
        const QColor top = next.pixelColor(next.width() / 2, 2);
        // A pixel two rows below the top, in the middle: #abcdef has blue above red by 0xef - 0xab
        // = 68 and green above red, while white has both differences at zero, so a threshold of 40
        // tells them apart and still allows for shading.
        QVERIFY2(top.blue() - top.red() > 40 && top.green() > top.red(), qPrintable(top.name()));

        // Colors.Ini, byte for byte: the defaults with the two new colours.
        QCOMPARE(readBytes(f.folder() + QStringLiteral("/Colors.Ini")),
                 QByteArray("5649426\r\n8421504\r\n-16777208\r\n-16777194\r\n0\r\n"
                            "-16777208\r\n12632256\r\n0\r\n16777215\r\n0\r\n16777215\r\n0\r\n"
                            "-16777211\r\n8421504\r\n-16777208\r\n32896\r\n8421504\r\n"
                            "8388608\r\n15715755\r\n8421504\r\n0\r\n12632256\r\n8388608\r\n"
                            "65535\r\n8388608\r\n"));
        // Options.INI waits for the program to close.
        QCOMPARE(readBytes(f.folder() + QStringLiteral("/Options.INI")), options);
    }

    // Each row gives a command to run first (empty for none), the command under test, whether the
    // Colors page must show, and whether the dialog must be modal.
    void opensOnItsPage_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("colours");
        QTest::addColumn<bool>("modal");

        QTest::newRow("colors") << QString() << "SetColors1" << true << true;
        QTest::newRow("options") << QString() << "SetOptions1" << false << false;
        QTest::newRow("start page") << QString() << "SelectStartPage1" << false << false;
        // The options dialog is already open when the colours command comes, so the same dialog
        // must switch to the Colors page and become modal.
        QTest::newRow("colors after options") << "SetOptions1" << "SetColors1" << true << true;
        // The start page command, given while the modal colours dialog shows, must turn the same
        // dialog back to the Options page and make it non-modal.
        QTest::newRow("options while colors show") << "SetColors1" << "SelectStartPage1" << false << false;
    }

    void opensOnItsPage()
    {
        QFETCH(QString, first);
        QFETCH(QString, command);
        QFETCH(bool, colours);
        QFETCH(bool, modal);
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        if (!first.isEmpty()) {
            // open takes a C string, so the row's command is converted to Latin-1 bytes first.
            QVERIFY(open(frame, first.toLatin1().constData()));
            // Moving the open dialog to its third page, the one for mail addresses, means the
            // second command has to set the page itself rather than leave the dialog where it is.
            settingsOf(frame)->PageControl1->setCurrentIndex(2);
        }
        TSetConf1 *dialog = open(frame, command.toLatin1().constData());
        QVERIFY(dialog);
        QCOMPARE(dialog->PageControl1->currentWidget(), colours ? dialog->ColorsPage : dialog->OptionsPage);
        QCOMPARE(dialog->isModal(), modal);
        // page() reports the page as a single letter, "C" for colours and "O" for options.
        QCOMPARE(dialog->page(), colours ? QStringLiteral("C") : QStringLiteral("O"));
    }

    void okKeepsTheOptions()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        TSetConf1 *dialog = open(frame, "SetOptions1");
        QVERIFY(dialog);
        // The dialog fills its fields from the settings when it opens: the first start page from
        // the fixture's options file, and the default thumbnail height of 2.5 cm.
        QCOMPARE(dialog->Text1->text(), QStringLiteral("http://a.example/"));
        QCOMPARE(dialog->THeight1->text(), QStringLiteral("2.5"));
        dialog->Text1->setText(QStringLiteral("http://one.example/"));
        // Surrounding blanks are left in so that the check below can show the start page is kept
        // exactly as typed.
        dialog->Text5->setText(QStringLiteral(" http://three.example/ "));
        dialog->Text2->setText(QStringLiteral("http://search.example/"));
        dialog->THeight1->setText(QStringLiteral("3"));
        dialog->TWidth1->setText(QStringLiteral("4.5"));
        dialog->CHKWINMAX->setChecked(true);
        dialog->CHKSTARTTIPS->setChecked(true);
        dialog->CHKBOLD->setChecked(true);
        dialog->FREMail1->setText(QStringLiteral("me@example.org"));
        // ToEMail is indexed like ToAddress, so field 9 fills address 9.
        dialog->ToEMail[9]->setText(QStringLiteral("ten@example.org"));
        // FontColor is set straight in the settings, not through the dialog; after OK it and
        // ListBoxTextColor must be equal.
        f.settings.FontColor = 0x123456;
        QTest::mouseClick(dialog->OKBtn1, Qt::LeftButton);

        const Settings &G = f.settings;
        QCOMPARE(G.StartPage1, QStringLiteral("http://one.example/"));
        QCOMPARE(G.StartPage3, QStringLiteral(" http://three.example/ ")); // as typed
        QCOMPARE(G.SearchPage, QStringLiteral("http://search.example/"));
        QCOMPARE(G.ThumbnailHeightCm, 3.0);
        QCOMPARE(G.ThumbnailWidthCm, 4.5);
        QVERIFY(G.MaximizeWindows && G.ShowTipsAtStart && G.BoldText);
        // Boxes left unchecked must come out false after OK.
        QVERIFY(!G.ShowButtonsAtStart && !G.FavoritesGridLines);
        QCOMPARE(G.FromAddress, QStringLiteral("me@example.org"));
        QCOMPARE(G.ToAddress[9], QStringLiteral("ten@example.org"));
        QCOMPARE(G.FontColor, G.ListBoxTextColor);
        // BoldText is applied to the frame's font at once, as part of the repaint on OK.
        QVERIFY(frame.font().bold()); // repainted
        // Valid input produces no message.
        QVERIFY(f.prompter.informations.isEmpty());
    }

    // Beside the start pages, kept in the program's own file; Options.INI is unchanged.
    void openingTheLastWindowsIsAnOptionOfItsOwnFile()
    {
        // The restore option depends on no page content, so the fake engine is enough here.
        FrameFixture f(FrameFixture::Engine::Fake);
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        TSetConf1 *dialog = open(frame, "SetOptions1");
        QVERIFY(dialog);
        QVERIFY(!dialog->CHKLASTWINS->isChecked());
        // The box must be visible on the Options page itself, not only exist in the dialog.
        QVERIFY(dialog->CHKLASTWINS->isVisibleTo(dialog->OptionsPage));
        dialog->CHKLASTWINS->setChecked(true);
        QTest::mouseClick(dialog->OKBtn1, Qt::LeftButton);
        // boolOption returns its second argument when the option is absent, so false here would
        // also cover an option that was never written.
        QVERIFY(f.settings.boolOption(SessionFile::RestoreOption, false));
        // Reopening the dialog reads the option back into the box.
        QVERIFY(open(frame, "SetOptions1")->CHKLASTWINS->isChecked());

        // Options.INI is written when the program closes; close must succeed for the files below
        // to exist.
        QVERIFY(frame.close());
        // Options.INI comes out with 36 lines, while the restore option is found as
        // OpenLastWindows=1 in Kavimo.ini.
        QCOMPARE(LineFile::read(f.folder() + QStringLiteral("/Options.INI")).size(), 36);
        QVERIFY(LineFile::read(f.folder() + QStringLiteral("/Kavimo.ini")).contains(QStringLiteral("OpenLastWindows=1")));
    }

    // Each row names the size field by its object name and gives the text typed into it; the range
    // that is accepted runs from 0.5 to 5.0 cm.
    void thumbnailSizeOutOfRange_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << "THeight1" << "0";
        QTest::newRow("negative") << "TWidth1" << "-2";
        QTest::newRow("just below") << "THeight1" << "0.49";
        QTest::newRow("just above") << "TWidth1" << "5.01";
        QTest::newRow("no number") << "THeight1" << "big";
        QTest::newRow("empty") << "TWidth1" << "";
        // A value that reads as a number but is not finite must be refused like text that is no
        // number at all.
        QTest::newRow("not finite") << "THeight1" << "inf";
    }

    // Nothing is kept, the user is told the range, and the field gets the old size back.
    void thumbnailSizeOutOfRange()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        TSetConf1 *dialog = open(frame, "SetOptions1");
        QVERIFY(dialog);
        // findChild matches on object name, so the names in the rows must be the widgets' object
        // names.
        auto *edit = dialog->findChild<QLineEdit *>(field);
        edit->setText(typed);
        // A start page is changed as well, to show that a bad size stops every field from being
        // kept, not just the size.
        dialog->Text1->setText(QStringLiteral("http://not-kept.example/"));
        QTest::mouseClick(dialog->OKBtn1, Qt::LeftButton);
        // Exactly one message, which must state the range.
        QCOMPARE(f.prompter.informations.size(), 1);
        QVERIFY(f.prompter.informations.constFirst().contains(QLatin1String("0.5 to 5.0 cm")));
        // The dialog stays open after the refused OK, so the user can correct the field.
        QVERIFY(dialog->isVisible());
        // The field gets back the size held before, 2.5, whichever field was edited.
        QCOMPARE(edit->text(), QStringLiteral("2.5"));
        QCOMPARE(f.settings.ThumbnailHeightCm, 2.5);
        QCOMPARE(f.settings.ThumbnailWidthCm, 2.5);
        QCOMPARE(f.settings.StartPage1, QStringLiteral("http://a.example/"));
    }

    // The fields show a size as a number; Options.INI keeps its own form.
    void thumbnailSizeShowsAsANumber_data()
    {
        // Each row gives a width put into the settings, the text the field must show for it, and
        // the line Options.INI must hold for it.
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("kept");
        // The file form is a blank, a mantissa with fourteen decimals, and a signed four-digit
        // exponent: 0.75 becomes 7.5 times ten to the minus one, written "
        // 7.50000000000000E-0001".
        QTest::newRow("the default") << 2.5 << "2.5" << " 2.50000000000000E+0000";
        QTest::newRow("whole") << 1.0 << "1" << " 1.00000000000000E+0000";
        QTest::newRow("two decimals") << 0.75 << "0.75" << " 7.50000000000000E-0001";
        // 3.3 has no exact binary value, yet the field shows "3.3" and the file keeps
        // 3.30000000000000.
        QTest::newRow("no exact binary form") << 3.3 << "3.3" << " 3.30000000000000E+0000";
    }

    void thumbnailSizeShowsAsANumber()
    {
        QFETCH(double, size);
        QFETCH(QString, shown);
        QFETCH(QString, kept);
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        // Set after start but before the dialog opens, so the dialog shows the current value, not
        // the one read at start.
        f.settings.ThumbnailWidthCm = size;
        TSetConf1 *dialog = open(frame, "SetOptions1");
        QCOMPARE(dialog->TWidth1->text(), shown);
        QCOMPARE(dialog->THeight1->text(), QStringLiteral("2.5"));
        QTest::mouseClick(dialog->OKBtn1, Qt::LeftButton);
        // OK with the field untouched gives back the same double, so the text shown reads back as
        // the value it came from.
        QCOMPARE(f.settings.ThumbnailWidthCm, size);
        frame.close();
        // Closing the program writes Options.INI, which is then read back line by line.
        const QStringList options = LineFile::read(f.folder() + QStringLiteral("/Options.INI"));
        QVERIFY2(options.contains(kept), qPrintable(options.join(QLatin1Char('|'))));
        // The untouched height keeps the default's line.
        QVERIFY(options.contains(QStringLiteral(" 2.50000000000000E+0000")));
    }

    void thumbnailSizeInRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("size");
        // A size typed in the file's own form is accepted.
        QTest::newRow("as written") << " 3.50000000000000E+0000" << 3.5;
        // Both ends of the range are accepted.
        QTest::newRow("lowest") << "0.5" << 0.5;
        QTest::newRow("highest") << "5" << 5.0;
        // Blanks around the number are ignored.
        QTest::newRow("blanks") << "  1.25 " << 1.25;
    }

    void thumbnailSizeInRange()
    {
        QFETCH(QString, typed);
        QFETCH(double, size);
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        TSetConf1 *dialog = open(frame, "SetOptions1");
        dialog->THeight1->setText(typed);
        QTest::mouseClick(dialog->OKBtn1, Qt::LeftButton);
        QVERIFY(f.prompter.informations.isEmpty());
        QCOMPARE(f.settings.ThumbnailHeightCm, size);
    }

    void pictureIsKeptAtOnce()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        const QString picture = f.folder() + QStringLiteral("/Bmps/Start.Bmp");
        // The prompter returns this path from the next file prompt.
        f.prompter.fileName = picture;
        TSetConf1 *dialog = open(frame, "SetOptions1");
        doubleClick(dialog->Text3);
        // Exactly one file prompt, with this title.
        QCOMPARE(f.prompter.fileTitles, QStringList{QStringLiteral("Select Photo for Main Window")});
        QCOMPARE(dialog->Text3->text(), picture);
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(f.settings.MainWindowPicture, picture); // kept, though cancelled
        // The picture is kept but not yet shown: the workspace background stays a plain colour
        // until OK.
        QCOMPARE(frame.workspace()->MdiArea->background().style(), Qt::SolidPattern);

        dialog = open(frame, "SetOptions1");
        QTest::mouseClick(dialog->OKBtn1, Qt::LeftButton);
        // OK applies the kept picture as a textured background.
        QCOMPARE(frame.workspace()->MdiArea->background().style(), Qt::TexturePattern);
        // An emptied field takes the picture away.
        dialog = open(frame, "SetOptions1");
        // Clearing the field and pressing OK takes the texture away again.
        dialog->Text3->clear();
        QTest::mouseClick(dialog->OKBtn1, Qt::LeftButton);
        QCOMPARE(frame.workspace()->MdiArea->background().style(), Qt::SolidPattern);
    }

    void cancelKeepsTheFontChoiceOnly()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        TSetConf1 *dialog = open(frame, "SetColors1");
        f.prompter.color = QColor(Qt::red);
        // The TText3 cell sets ListBoxTextColor, which is checked below.
        doubleClick(dialog->cell(QStringLiteral("TText3")));
        f.prompter.font = QFont(QStringLiteral("DejaVu Sans Mono"), 11);
        doubleClick(dialog->Text7);
        // The bold box is changed as well, to show that Cancel drops checkbox changes along with
        // colours.
        dialog->CHKBOLD->setChecked(true);
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
        // Only the font survives Cancel; the colour and bold settings keep the values they had at
        // start, and Colors.Ini is never written.
        QCOMPARE(f.settings.ListBoxTextColor, 0);
        QVERIFY(!f.settings.BoldText);
        QCOMPARE(f.settings.FontName, QStringLiteral("DejaVu Sans Mono"));
        QVERIFY(!QFile::exists(f.folder() + QStringLiteral("/Colors.Ini")));
        // A cancelled colour dialog changes nothing either.
        dialog = open(frame, "SetColors1");
        // An invalid QColor from the prompt leaves the cell as it was, so the OK that follows
        // keeps the old colour.
        f.prompter.color = QColor();
        doubleClick(dialog->cell(QStringLiteral("TText3")));
        QTest::mouseClick(dialog->OKBtn1, Qt::LeftButton);
        QCOMPARE(f.settings.ListBoxTextColor, 0);
    }

    void colorsThatCannotBeWritten()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        // A folder with the file's name stands where Colors.Ini would be written, so the write
        // fails.
        QVERIFY(QDir(f.folder()).mkdir(QStringLiteral("Colors.Ini")));
        TSetConf1 *dialog = open(frame, "SetColors1");
        QTest::mouseClick(dialog->OKBtn1, Qt::LeftButton);
        // The failure gives exactly one error naming Colors.Ini, and the dialog still closes.
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(f.prompter.errors.constFirst().startsWith(QLatin1String("The colors could not be saved: ")));
        QVERIFY(f.prompter.errors.constFirst().contains(QLatin1String("Colors.Ini")));
        QVERIFY(!dialog->isVisible());
    }

    void helpFollowsThePage_data()
    {
        // Each row gives a tab index and the help page expected for it; the options tab and the
        // mail addresses tab share one page.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("help");
        QTest::newRow("colors") << 0 << "set_kavimo_colors.htm";
        QTest::newRow("options") << 1 << "set_kavimo_option.htm";
        QTest::newRow("mail addresses") << 2 << "set_kavimo_option.htm";
    }

    void helpFollowsThePage()
    {
        QFETCH(int, page);
        QFETCH(QString, help);
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        // The dialog is opened on the Options page and then moved, so the help follows the tab
        // that shows, not the command that opened it.
        TSetConf1 *dialog = open(frame, "SetOptions1");
        dialog->PageControl1->setCurrentIndex(page);
        QTest::mouseClick(dialog->HelpBtn, Qt::LeftButton);
        // The help path is the program folder, then Help, then the page's file name.
        QCOMPARE(frame.helpDesk()->pagePath(), f.folder() + QStringLiteral("/Help/") + help);
    }

    void editMenuActsOnTheWholeField()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        TSetConf1 *dialog = open(frame, "SetOptions1");
        // The dialog has to be the active window before a field can take focus, and QTRY_VERIFY
        // waits for focus to arrive.
        QApplication::setActiveWindow(dialog);
        dialog->Text4->setText(QStringLiteral("http://second.example/"));
        dialog->Text4->setFocus();
        QTRY_VERIFY(dialog->Text4->hasFocus());
        // With the cursor in the middle and nothing selected, Cut must still take the whole field.
        dialog->Text4->setCursorPosition(3);
        dialog->findChild<QAction *>(QStringLiteral("Cut1"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("http://second.example/"));
        QVERIFY(dialog->Text4->text().isEmpty());
        dialog->Text6->setFocus();
        QTRY_VERIFY(dialog->Text6->hasFocus());
        // Paste puts the whole clipboard text into the focused field.
        dialog->findChild<QAction *>(QStringLiteral("Paste1"))->trigger();
        QCOMPARE(dialog->Text6->text(), QStringLiteral("http://second.example/"));
        dialog->Text6->setText(QStringLiteral("abc"));
        // Copy takes the whole field and leaves it unchanged.
        dialog->findChild<QAction *>(QStringLiteral("Copy1"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
        QCOMPARE(dialog->Text6->text(), QStringLiteral("abc"));
    }

    // A start page field opens the page it shows, the one being edited.
    void startPageFieldsOpenTheirPage()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        TSetConf1 *dialog = open(frame, "SetOptions1");
        dialog->Text5->setText(QStringLiteral("http://third.example/"));
        // The double click opens the text typed into the field, not the start page held in the
        // settings.
        doubleClick(dialog->Text5);
        dialog->Text2->setText(QStringLiteral("http://search.example/"));
        doubleClick(dialog->Text2);
        // An empty field adds no window.
        doubleClick(dialog->Text6); // empty: opens nothing
        QStringList captions;
        // Windows are listed in the order they opened: first the start page from the options file,
        // then the two opened from the fields.
        for (TChildWin1 *window : frame.browserWindows())
            captions << window->windowTitle();
        QCOMPARE(captions, QStringList({QStringLiteral("http://a.example/"), QStringLiteral("http://third.example/"),
                                        QStringLiteral("http://search.example/")}));
    }
};

KAVIMO_TEST_MAIN(TestSetConf)
#include "tst_SetConf.moc"
