/*
 * Table-driven checks of FramePlacement::place, which turns four saved numbers, the available
 * screen rectangles, a designed size and the window decorations into a frame position and client
 * size. Each row feeds extreme, negative, zero or off-screen values. place() compares the result
 * with the expected rectangle, then checks that the frame grown by its decorations fits on one
 * screen.
 */
#include "TestMain.h"
#include "app/FramePlacement.h"

#include <QTest>

// Where the frame goes for any four numbers Options.INI may hold, on the screens at hand.
class TestFramePlacement : public QObject
{
    Q_OBJECT

private slots:
    void place_data()
    {
        QTest::addColumn<SavedPlacement>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("placed"); // the frame's outer corner, and its size without decorations

        const QList<QRect> one{QRect(0, 0, 1600, 1000)};
        const QList<QRect> two{QRect(0, 0, 1600, 1000), QRect(1600, 0, 1280, 1024)};
        // A 1600 x 1000 screen at 200 %: 800 x 500 device-independent pixels, less a panel.
        const QList<QRect> doubled{QRect(0, 0, 800, 480)};
        constexpr qint32 Max = 2147483647;

        // The height comes before the width: saved 856 and 966 come out as a 966 x 856 rectangle.
        QTest::newRow("fits as saved") << SavedPlacement{40, 40, 856, 966} << one << QRect(40, 40, 966, 856);
        // With every number at the maximum, the frame is pinned to the corner and shrunk to the
        // screen less the decorations: 1600 − 8 = 1592 wide, 1000 − 34 = 966 high.
        QTest::newRow("the largest numbers") << SavedPlacement{Max, Max, Max, Max} << one
                                             << QRect(0, 0, 1600 - 8, 1000 - 34);
        // A size far beyond the screen is clamped the same way: the corner is kept and the size
        // becomes 1592 x 966.
        QTest::newRow("30000 by 30000 from the corner") << SavedPlacement{0, 0, 30000, 30000} << one
                                                        << QRect(0, 0, 1592, 966);
        // A position far off to the top left is pulled to 0,0, and the 500 x 400 client size is
        // kept.
        QTest::newRow("far up and left") << SavedPlacement{-Max, -Max, 400, 500} << one << QRect(0, 0, 500, 400);
        // The frame would overrun both edges, so it is moved back until the outer frame ends at
        // them: x = 1600 − 500 − 8 = 1092 and y = 1000 − 400 − 34 = 566.
        QTest::newRow("hanging over the right edge") << SavedPlacement{1500, 900, 400, 500} << one
                                                     << QRect(1600 - 508, 1000 - 434, 500, 400);
        QTest::newRow("on the second screen") << SavedPlacement{1700, 50, 600, 800} << two << QRect(1700, 50, 800, 600);
        // Too large for the second screen: the frame is clamped to 1280 − 8 by 1024 − 34 and set
        // at that screen's corner, 1600,0.
        QTest::newRow("larger than the second screen") << SavedPlacement{1700, 50, 3000, 3000} << two
                                                       << QRect(1600, 0, 1272, 990);
        // x 5000 lies on no screen, so x is pulled back to 1600 − 800 − 8 = 792. y 50 already fits
        // and is kept.
        QTest::newRow("on a screen that is gone") << SavedPlacement{5000, 50, 600, 800} << one
                                                  << QRect(1600 - 808, 50, 800, 600);
        // All zeros centres the designed 966 x 856: (1600 − 974) / 2 = 313 and (1000 − 890) / 2 =
        // 55.
        QTest::newRow("nothing saved: the designed size, centred") << SavedPlacement{0, 0, 0, 0} << one
                                                                   << QRect(313, 55, 966, 856);
        // The designed size does not fit 800 x 480, so it shrinks to 792 x 446 at the corner.
        QTest::newRow("nothing saved, at 200 %") << SavedPlacement{0, 0, 0, 0} << doubled << QRect(0, 0, 792, 446);
        // A negative size is handled like nothing saved and gives the same centred result.
        QTest::newRow("a negative size") << SavedPlacement{10, 10, -1, 700} << one << QRect(313, 55, 966, 856);
    }

    void place()
    {
        QFETCH(SavedPlacement, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, placed);
        // Left, top, right and bottom add up to 8 across and 34 down, the sums used in the
        // expected rows.
        const QMargins decorations(4, 30, 4, 4);
        const QRect frame = FramePlacement::place(saved, screens, QSize(966, 856), decorations);
        QCOMPARE(frame, placed);
        // The whole frame, decorations and all, lies on one screen.
        const QRect outer(frame.topLeft(), frame.size().grownBy(decorations));
        // contains() on the outer rectangle requires the whole decorated frame, not just its
        // corner, to lie inside a single screen.
        QVERIFY(std::any_of(screens.begin(), screens.end(), [&](const QRect &s) { return s.contains(outer); }));
    }
};

KAVIMO_TEST_MAIN(TestFramePlacement)
#include "tst_FramePlacement.moc"
