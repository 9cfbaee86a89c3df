#pragma once

#include <QtGlobal>

// The frame's placement as Options.INI keeps it (lines 5 to 8).
struct SavedPlacement
{
    qint32 SavedLeft = 0;
    qint32 SavedTop = 0;
    qint32 SavedHeight = 0;
    qint32 SavedWidth = 0;
};
