// The colour scheme on the real frame: what each setting paints, the desktop's system
// colours, values that are no colour, the font and bold type, and the thumbnail size.

#include "FrameFixture.h"
#include "TestMain.h"
#include "app/HistoryPage.h"
#include "browser/AddressBox.h"
#include "buttons/ButtonBar.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"
#include "panel/ThumbnailsPage.h"
#include "ui/ColourScheme.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>

namespace {

// Finds the toolbar by its object name. The colour tests read its style sheet for the colours it
// was given.
QToolBar *mainToolbar(TKavimo1 &frame)
{
    return frame.findChild<QToolBar *>(QStringLiteral("MainToolbar"));
}

// A desktop in a dark theme, every role a colour of its own.
QPalette darkDesktop()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x20, 0x22, 0x24));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xe0));
    palette.setColor(QPalette::Base, QColor(0x18, 0x19, 0x1a));
    palette.setColor(QPalette::Text, QColor(0xf0, 0xf1, 0xf2));
    palette.setColor(QPalette::Midlight, QColor(0x40, 0x41, 0x42));
    return palette;
}

// Sets the desktop's palette for one test and puts the old one back.
class DesktopPalette
{
public:
    // The destructor restores the old palette, so a failed QVERIFY, which returns from the test
    // early, still leaves the next test the desktop it started with.
    explicit DesktopPalette(const QPalette &palette) : m_old(QApplication::palette()) { QApplication::setPalette(palette); }
    ~DesktopPalette() { QApplication::setPalette(m_old); }

private:
    QPalette m_old;
};

} // namespace

class TestColourScheme : public QObject
{
    Q_OBJECT

private slots:
    void colour_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<QColor>("painted");

        const QPalette dark = darkDesktop();
        // A plain value is read with its low byte as red: 0x563412 paints as red 0x12, green 0x34,
        // blue 0x56.
        QTest::newRow("plain colour") << qint32(0x563412) << QColor(0x12, 0x34, 0x56);
        // The other rows are compared with the dark desktop's Text role. darkDesktop gives that
        // role its own colour, so the check tells the fallback from any other palette colour.
        QTest::newRow("system window text") << qint32(0xFF000008) << dark.color(QPalette::Text);
        QTest::newRow("top byte neither 0 nor FF") << qint32(0x12345678) << dark.color(QPalette::Text);
        QTest::newRow("system index past the last") << qint32(0xFF0000FF) << dark.color(QPalette::Text);
        QTest::newRow("system value with bits in the middle") << qint32(0xFF010008) << dark.color(QPalette::Text);
    }

    // A value that is no colour paints as the setting's default, here the desktop's
    // window text: readable on the window colour, never black on a dark desktop.
    void colour()
    {
        QFETCH(qint32, value);
        QFETCH(QColor, painted);
        DesktopPalette desktop(darkDesktop());
        // SetDefaultColors fills every colour setting first, so only the setting under test
        // differs from its default.
        Settings G;
        G.SetDefaultColors();
        G.MainWindowTextColor = value;
        QCOMPARE(ColourScheme::colour(G, &Settings::MainWindowTextColor), painted);
    }

    // A disabled button is flat, halfway between its face colours, with text that can be
    // read on it and still looks unlike the enabled text where the colours allow.
    void disabledButtonsCanBeRead_data()
    {
        QTest::addColumn<qint32>("from");
        QTest::addColumn<qint32>("to");
        QTest::addColumn<qint32>("text");
        QTest::addColumn<bool>("greyed"); // false: only the text itself is readable
        // Worked row: white 255 and grey 128 average to 191 per channel with integer division. The
        // face must be within one of #bfbfbf, and the text must reach a contrast of 4.5 on it.
        QTest::newRow("white to grey, black text") << qint32(0xFFFFFF) << qint32(0x808080) << qint32(0) << true;
        QTest::newRow("silver to grey, black text") << qint32(0xC0C0C0) << qint32(0x808080) << qint32(0) << true;
        QTest::newRow("navy to black, white text") << qint32(0x800000) << qint32(0) << qint32(0xFFFFFF) << true;
        // In this row greyed is false, so the test only asks that the disabled text be the button
        // text unchanged.
        QTest::newRow("grey text on grey") << qint32(0x909090) << qint32(0x707070) << qint32(0x808080) << false;
    }

    void disabledButtonsCanBeRead()
    {
        QFETCH(qint32, from);
        QFETCH(qint32, to);
        QFETCH(qint32, text);
        QFETCH(bool, greyed);
        Settings G;
        G.SetDefaultColors();
        G.ButtonColor = from;
        G.ButtonColorTo = to;
        G.ButtonTextColor = text;
        const QString rules = ColourScheme::disabledButton(G, &Settings::ButtonTextColor, &Settings::ButtonColor,
                                                           &Settings::ButtonColorTo);
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("^background: (#[0-9a-f]{6}); color: (#[0-9a-f]{6});$")).match(rules);
        QVERIFY2(match.hasMatch(), qPrintable(rules));
        const QColor face(match.captured(1));
        const QColor shown(match.captured(2));
        const QColor ink = ColourScheme::colour(G, &Settings::ButtonTextColor);
        const QColor a = ColourScheme::colour(G, &Settings::ButtonColor);
        const QColor b = ColourScheme::colour(G, &Settings::ButtonColorTo);
        // Only red and green are checked against the average, with a tolerance of one for
        // rounding.
        QVERIFY(qAbs(face.red() - (a.red() + b.red()) / 2) <= 1 && qAbs(face.green() - (a.green() + b.green()) / 2) <= 1);
        if (greyed) {
            QVERIFY2(ColourScheme::contrast(shown, face) >= 4.5, qPrintable(rules));
            QVERIFY2(shown != ink, qPrintable(rules));
        } else {
            QCOMPARE(shown, ink);
        }
        // The toolbars take these rules for their disabled buttons.
        QVERIFY(ColourScheme::toolbarSheet(G).contains(QStringLiteral(":disabled { ") + rules));
    }

    void thumbnailPixels_data()
    {
        QTest::addColumn<double>("centimetres");
        QTest::addColumn<int>("pixels");
        // Each centimetre is 50 pixels: 2.5 gives 125 and 5.0 gives 250.
        QTest::newRow("2.5") << 2.5 << 125;
        QTest::newRow("0.25: 12.5 to the even 12") << 0.25 << 12;
        QTest::newRow("0.75: 37.5 to the even 38") << 0.75 << 38;
        QTest::newRow("5.0") << 5.0 << 250;
    }

    void thumbnailPixels()
    {
        QFETCH(double, centimetres);
        QFETCH(int, pixels);
        QCOMPARE(ColourScheme::thumbnailPixels(centimetres), pixels);
    }

    // Out of the box the frame follows the desktop: a dark theme gives a dark frame.
    void defaultsFollowTheDesktop()
    {
        DesktopPalette desktop(darkDesktop());
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        const QPalette dark = darkDesktop();
        // The frame's window colour comes from the desktop's Base role, not its Window role. The
        // pager's sheet names the Text colour and the menu bar's sheet the Midlight colour.
        QCOMPARE(frame.palette().color(QPalette::Window), dark.color(QPalette::Base));
        QVERIFY(frame.AdvOfficePager1->styleSheet().contains(dark.color(QPalette::Text).name()));
        QVERIFY(frame.menuBar()->styleSheet().contains(dark.color(QPalette::Midlight).name()));
        TChildWin1 *window = frame.browserWindows().constFirst();
        // PaintColours is called before the browser window's palette is read, so the check sees
        // the colours it applies.
        window->PaintColours();
        QCOMPARE(window->palette().color(QPalette::Window), dark.color(QPalette::Base));
    }

    void settingsPaintTheirParts()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        Settings &G = f.settings;
        // Each setting gets its own value, stored with its low byte as red, so 0x010203 shows as
        // #030201. Each name found below ties one setting to one part.
        G.MainWindowColor = 0x010203;
        G.MainWindowTextColor = 0x040506;
        G.ToolbarColor = 0x070809;
        G.ToolbarTextColor = 0x0a0b0c;
        G.ListBoxColor = 0x0d0e0f;
        G.ListBoxTextColor = 0x101112;
        G.ButtonColor = 0x131415;
        G.ButtonTextColor = 0x161718;
        G.ThumbnailColor = 0x191a1b;
        G.FontColor = 0x1c1d1e;
        frame.ApplyColourScheme();

        QCOMPARE(frame.palette().color(QPalette::Window), QColor(0x03, 0x02, 0x01));
        // The frame's window text follows ButtonTextColor, 0x161718 shown as #181716, not
        // MainWindowTextColor.
        QCOMPARE(frame.palette().color(QPalette::WindowText), QColor(0x18, 0x17, 0x16));
        // The main toolbar's sheet holds the toolbar colour and the button colour. The menu bar
        // takes the toolbar text colour, and the status bar takes the toolbar colour.
        QVERIFY(mainToolbar(frame)->styleSheet().contains(QLatin1String("#090807")));
        QVERIFY(mainToolbar(frame)->styleSheet().contains(QLatin1String("#151413")));
        QVERIFY(frame.menuBar()->styleSheet().contains(QLatin1String("#0c0b0a")));
        QVERIFY(frame.statusBar()->styleSheet().contains(QLatin1String("#090807")));
        // The workspace's tab set holds the main window text colour, and the pager holds the main
        // window colour. The address box holds both list box colours.
        QVERIFY(frame.workspace()->AdvOfficeMDITabSet1->styleSheet().contains(QLatin1String("#060504")));
        QVERIFY(frame.AdvOfficePager1->styleSheet().contains(QLatin1String("#030201")));
        QVERIFY(frame.CMBADDR->styleSheet().contains(QLatin1String("#0f0e0d")));
        QVERIFY(frame.CMBADDR->styleSheet().contains(QLatin1String("#121110")));
        // The trees take the list box colour, and the program font's colour for their text.
        const QString tree = frame.historyPage()->TreeView5->styleSheet();
        QVERIFY(tree.contains(QLatin1String("#0f0e0d")));
        QVERIFY(tree.contains(QLatin1String("#1e1d1c")));
        // The ThumbNails page paints itself from the thumbnail colours.
        QCOMPARE(frame.thumbnailsPage()->ImageEnMView1->palette().color(QPalette::Base).rgba(),
                 QColor(0x1b, 0x1a, 0x19).lighter(115).rgba());
    }

    // The page buttons change with the other toolbar buttons, shown or hidden.
    void pageButtonsRepaintWithTheOthers()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        ButtonBar *bar = frame.buttonBar();
        // The bar is still hidden when its sheet is read below, so the colours reach it while it
        // is not shown.
        QVERIFY(bar->isHidden());
        Settings &G = f.settings;
        G.ButtonColor = 0x131415;
        G.ButtonColorTo = 0x232425;
        G.ButtonTextColor = 0x161718;
        G.BoldText = true;
        frame.ApplyColourScheme();
        const QString sheet = bar->styleSheet();
        // The sheet names the button colour, the colour it shades to and the text colour, each
        // with its low byte as red.
        for (const char *colour : {"#151413", "#252423", "#181716"})
            QVERIFY2(sheet.contains(QLatin1String(colour)), colour);
        QVERIFY(sheet.contains(QLatin1String("font-weight: bold")));
        bar->SetWebButton(1, QStringLiteral("http://one.example/"));
        bar->show();
        const QImage face = bar->button(1)->grab().toImage();
        // A pixel three rows down the middle of the first button's face must be within 12 per
        // channel of ButtonColor, #151413. This shows that the top of the face uses ButtonColor
        // rather than ButtonColorTo.
        const QRgb top = face.pixel(face.width() / 2, 3);
        QVERIFY2(qAbs(qRed(top) - 0x15) < 12 && qAbs(qGreen(top) - 0x14) < 12 && qAbs(qBlue(top) - 0x13) < 12,
                 qPrintable(QColor(top).name()));
    }

    // The ThumbNails page in the side panel stands on the thumbnail colour, not black.
    void theThumbnailsPageTakesTheThumbnailColour()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        f.settings.ThumbnailColor = 0x406080;
        frame.ApplyColourScheme();
        frame.AdvOfficePager1->setCurrentWidget(frame.thumbnailsPage());
        QWidget *view = frame.thumbnailsPage()->ImageEnMView1->viewport();
        // After the page switch, the test waits until the viewport is visible and taller than 20
        // pixels, so both sampled points, 5 pixels in from the bottom corners, lie on it.
        QTRY_VERIFY(view->isVisible() && view->height() > 20);
        const QImage shown = view->grab().toImage();
        // 0x406080 is read with its low byte as red and then lightened by 115 percent, the same
        // rule settingsPaintTheirParts checks on the palette's Base. Each corner may differ by
        // less than 6 per channel.
        const QColor expected = QColor(0x80, 0x60, 0x40).lighter(115);
        for (const QPoint at : {QPoint(shown.width() - 5, shown.height() - 5), QPoint(5, shown.height() - 5)}) {
            const QColor pixel = shown.pixelColor(at);
            QVERIFY2(qAbs(pixel.red() - expected.red()) < 6 && qAbs(pixel.green() - expected.green()) < 6
                         && qAbs(pixel.blue() - expected.blue()) < 6,
                     qPrintable(pixel.name()));
        }
    }

    void fontBoldAndThumbnails()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        Settings &G = f.settings;
        auto *history = frame.historyPage()->TreeView5;
        QListView *thumbnails = frame.thumbnailsPage()->ImageEnMView1;
        // The default thumbnail is 125 by 125, which is 2.5 centimetres at the 50 pixels per
        // centimetre seen in thumbnailPixels.
        QCOMPARE(thumbnails->iconSize(), QSize(125, 125));

        G.FontName = QStringLiteral("DejaVu Serif");
        G.FontSize = 13;
        G.BoldText = true;
        G.ThumbnailHeightCm = 0.75;
        G.ThumbnailWidthCm = 1.25;
        frame.ApplyColourScheme();
        QCOMPARE(history->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(history->font().pointSize(), 13);
        QVERIFY(history->font().bold());
        QVERIFY(frame.font().bold());
        QVERIFY(mainToolbar(frame)->styleSheet().contains(QLatin1String("font-weight: bold")));
        // A width of 1.25 cm gives 62.5, rounded to the even 62. A height of 0.75 cm gives 37.5,
        // rounded to the even 38.
        QCOMPARE(thumbnails->iconSize(), QSize(62, 38));
        // Applying the scheme a second time must give the same sheets, so nothing in them builds
        // up on repeated calls.
        const QString once = mainToolbar(frame)->styleSheet() + frame.AdvOfficePager1->styleSheet();
        frame.ApplyColourScheme();
        QCOMPARE(mainToolbar(frame)->styleSheet() + frame.AdvOfficePager1->styleSheet(), once);

        G.BoldText = false;
        frame.ApplyColourScheme();
        QVERIFY(!history->font().bold());
        QVERIFY(!frame.font().bold());
        // Turning bold off writes font-weight: normal into the sheet rather than leaving the
        // weight out.
        QVERIFY(mainToolbar(frame)->styleSheet().contains(QLatin1String("font-weight: normal")));
    }

    // An empty font name falls back, and the fallback is what Options.INI gets.
    void emptyFontName()
    {
        FrameFixture f;
        f.writeOptions({QStringLiteral("http://a.example/")});
        TKavimo1 &frame = f.start();
        // A name made only of spaces counts as empty.
        f.settings.FontName = QStringLiteral("   ");
        frame.ApplyColourScheme();
        // The fallback is written back into the settings, spelled as it stands here.
        QCOMPARE(f.settings.FontName, QStringLiteral("MS San Serif"));
    }
};

KAVIMO_TEST_MAIN(TestColourScheme)
#include "tst_ColourScheme.moc"
