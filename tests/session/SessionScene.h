#pragma once

#include <QRect>

// The five windows session_child arranges before it is killed, as tst_Session expects
// them back: each one's place, which is maximised and which minimised, which tile moves
// first and which window is the active one.
namespace SessionScene {

constexpr int Windows = 5;
inline QRect place(int window)
{
    return QRect(20 + 40 * window, 10 + 30 * window, 420 + 10 * window, 300);
}
constexpr int Maximized = 1;
constexpr int Minimized = 3;
// The window opened last is moved to the first tile.
constexpr int MovedToFront = 4;
// The active window, counted in the tiles' order after the move.
constexpr int ActiveTile = 2;

} // namespace SessionScene
