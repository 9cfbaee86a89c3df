#pragma once

#include "settings/store/SavedPlacement.h"

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

// Where the frame goes on the screens at hand. Options.INI may hold any four numbers
// (a placement saved on a larger or a missing screen, or a damaged file); the frame is
// kept whole on one screen: on the one that holds most of the saved placement, else the
// first, no larger than that screen's available area and moved into it.
namespace FramePlacement {

// The placement to apply: its top-left is the position of the frame's outer corner (as
// Options.INI keeps it), its size that of the frame without its decorations. saved is
// used when its size is positive, else designed, centred on the first screen. screens
// are the available areas of the screens, the first the primary one; decorations is
// the room the window manager's frame takes around the window.
QRect place(const SavedPlacement &saved, const QList<QRect> &screens, const QSize &designed,
            const QMargins &decorations);

} // namespace FramePlacement
