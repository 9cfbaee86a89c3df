#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QtGlobal>

// Turns the colour values the option files keep into Qt colours. A plain value is
// 0x00BBGGRR; a value whose top byte is 0xFF names a system colour by the index in its
// low byte, which is taken from the desktop's palette.
class WinColor
{
public:
    // True for a plain colour and for a system colour the desktop knows; a value with
    // any other top byte, or a system colour index past the last one, is no colour.
    static bool isValid(qint32 value);
    // The colour of value; an invalid QColor when isValid(value) is false.
    static QColor toQColor(qint32 value, const QPalette &palette);
    // The colour as "#rrggbb", for style sheets.
    static QString cssColor(qint32 value, const QPalette &palette);
};
