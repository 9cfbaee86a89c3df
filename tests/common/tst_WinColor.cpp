/*
 * Checks that WinColor turns a 32-bit colour value into a QColor and a CSS colour name. A plain
 * value reads red from its low byte, green from the next byte and blue from the third. Each row
 * whose top byte is 0xFF instead expects a colour from the palette it is given, chosen by the low
 * byte. Every row is run through both toQColor and cssColor, so the two must agree, with cssColor
 * giving QColor::name() of the same colour.
 */
#include "common/WinColor.h"

#include "TestMain.h"

#include <QTest>

namespace {

// Every role a colour of its own, so that a wrong role shows.
QPalette distinctPalette()
{
    QPalette palette;
    // NoRole is skipped because setColor is not given it. Each other role gets red 10*role and
    // green 255-10*role, so no two roles share a colour and a mix-up of roles fails the
    // comparison.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (role != QPalette::NoRole)
            palette.setColor(QPalette::ColorRole(role), QColor(10 * role, 255 - 10 * role, 7));
    }
    return palette;
}

} // namespace

class TestWinColor : public QObject
{
    Q_OBJECT

private slots:
    void toQColor_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<QColor>("color");

        // The expected colours come from the same kind of palette that toQColor receives, so each
        // palette row pins down exactly one role.
        const QPalette p = distinctPalette();
        QTest::newRow("black") << 0 << QColor(0, 0, 0);
        QTest::newRow("red in the low byte") << 0x0000FF << QColor(255, 0, 0);
        // This row traces the byte order: 0x563412 gives red 0x12, green 0x34 and blue 0x56.
        QTest::newRow("blue in the high byte") << 0x563412 << QColor(0x12, 0x34, 0x56);
        // From here on, each expected colour is a palette role, picked by the low byte under the
        // 0xFF top byte.
        QTest::newRow("window") << qint32(0xFF000005) << p.color(QPalette::Base);
        QTest::newRow("window text") << qint32(0xFF000008) << p.color(QPalette::Text);
        QTest::newRow("3-D light") << qint32(0xFF000016) << p.color(QPalette::Midlight);
        QTest::newRow("button face") << qint32(0xFF00000F) << p.color(QPalette::Button);
        QTest::newRow("button text") << qint32(0xFF000012) << p.color(QPalette::ButtonText);
        QTest::newRow("highlight text") << qint32(0xFF00000E) << p.color(QPalette::HighlightedText);
        QTest::newRow("info background") << qint32(0xFF000018) << p.color(QPalette::ToolTipBase);
        QTest::newRow("grey text") << qint32(0xFF000011) << p.color(QPalette::PlaceholderText);
        QTest::newRow("desktop") << qint32(0xFF000001) << p.color(QPalette::Window);
    }

    void toQColor()
    {
        QFETCH(qint32, value);
        QFETCH(QColor, color);
        const QPalette palette = distinctPalette();
        QCOMPARE(WinColor::toQColor(value, palette), color);
        // QColor::name() is lower-case "#rrggbb", so this also fixes the text format of cssColor
        // for palette colours.
        QCOMPARE(WinColor::cssColor(value, palette), color.name());
    }

    void cssColor()
    {
        // With a default palette, a plain value ignores the palette and is written as its own hex
        // triple.
        QCOMPARE(WinColor::cssColor(0x563412, QPalette()), QStringLiteral("#123456"));
        QCOMPARE(WinColor::cssColor(0x808080, QPalette()), QStringLiteral("#808080"));
    }
};

KAVIMO_TEST_MAIN(TestWinColor)
#include "tst_WinColor.moc"
