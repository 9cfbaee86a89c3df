#include "common/WinColor.h"

namespace {

QPalette::ColorRole systemRole(int index)
{
    switch (index) {
    case 5: return QPalette::Base;              // window
    case 8: return QPalette::Text;              // window text
    case 15: return QPalette::Button;           // button face
    case 18: return QPalette::ButtonText;       // button text
    case 13: return QPalette::Highlight;        // highlight
    case 14: return QPalette::HighlightedText;  // highlight text
    case 22: return QPalette::Midlight;         // 3-D light
    case 20: return QPalette::Light;            // button highlight
    case 16: return QPalette::Dark;             // button shadow
    case 21: return QPalette::Shadow;           // 3-D dark shadow
    case 23: return QPalette::ToolTipText;      // info text
    case 24: return QPalette::ToolTipBase;      // info background
    case 26: return QPalette::Link;             // hot-tracked item
    case 4: return QPalette::Window;            // menu
    case 7: return QPalette::WindowText;        // menu text
    case 12: return QPalette::Mid;              // application workspace
    case 17: return QPalette::PlaceholderText;  // grey text
    // Title bars: the desktop draws its own, so the selection colours stand in.
    case 2:                                     // active caption
    case 27:                                    // its gradient
    case 29: return QPalette::Highlight;        // menu highlight
    case 9: return QPalette::HighlightedText;   // caption text
    // The remaining text colours and the window frame are drawn like text.
    case 6:                                     // window frame
    case 19: return QPalette::WindowText;       // inactive caption text
    default: return QPalette::Window;           // surfaces: desktop, borders, bars
    }
}

// The highest system colour index (the flat menu bar).
constexpr quint32 LastSystemColor = 30;

} // namespace

bool WinColor::isValid(qint32 value)
{
    const quint32 bits = quint32(value);
    switch (bits >> 24) {
    case 0x00: return true;
    case 0xFF: return (bits & 0x00FFFFFF) <= LastSystemColor;
    default: return false;
    }
}

QColor WinColor::toQColor(qint32 value, const QPalette &palette)
{
    if (!isValid(value))
        return QColor();
    const quint32 bits = quint32(value);
    if ((bits >> 24) == 0xFF)
        return palette.color(systemRole(int(bits & 0xFF)));
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

QString WinColor::cssColor(qint32 value, const QPalette &palette)
{
    return toQColor(value, palette).name(QColor::HexRgb);
}
