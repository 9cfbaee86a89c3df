#pragma once

#include <QtGlobal>

#include <QColor>
#include <QFont>
#include <QString>

class QPalette;
class QWidget;
class Settings;
struct KeptSettings;

// Builds the program's style sheets from the colour settings, so that the frame and
// every window paint from one place.
class ColourScheme
{
public:
    using Field = qint32 KeptSettings::*;

    // The desktop's palette, which system colours are taken from, so that the defaults
    // follow a light or a dark desktop.
    static QPalette desktopPalette();
    // The colour of one setting. A value that is neither a colour nor a system colour
    // the desktop knows paints as that setting's default, never as black.
    static QColor colour(const Settings &settings, Field field);
    // The same as "#rrggbb", for style sheets.
    static QString css(const Settings &settings, Field field);

    // A vertical gradient from one setting to another; mirrored, it runs back to the
    // first in its lower half, as the glossy surfaces do.
    static QString gradient(const Settings &settings, Field from, Field to, bool mirrored);
    // A glossy face: from one setting to another in the upper half, and again in the
    // lower half.
    static QString face(const Settings &settings, Field from, Field to);
    // The colours of a disabled button whose face runs from one setting to another, as
    // style sheet declarations: a flat face halfway between the two, and text halfway
    // from the button text to that face, or nearer the text where that is needed to
    // keep it readable (a contrast of 4.5 to 1).
    static QString disabledButton(const Settings &settings, Field text, Field faceFrom, Field faceTo);
    // The contrast of two colours as the web's accessibility rules measure it, from 1
    // (the same lightness) to 21 (black on white).
    static double contrast(const QColor &a, const QColor &b);
    // "bold" or "normal", as BoldText says.
    static QString weight(const Settings &settings);
    // The program font (FontName, FontSize), bold when asked.
    static QFont programFont(const Settings &settings, bool bold);
    // Thumbnail pixels for a size in centimetres: 50 pixels a centimetre, halves
    // rounded to the even neighbour.
    static int thumbnailPixels(double centimetres);

    // A toolbar of glossy buttons: faces ButtonColor to ButtonColorTo with text in
    // ButtonTextColor on a MainWindowColor bar; bold when BoldText is set.
    static QString toolbarSheet(const Settings &settings);
    // A dialog named objectName as every dialog paints itself: a backdrop from
    // SelectionColor to SelectionColorTo and back, labels in SelectionTextColor, lists
    // and combo boxes in the list box colours, entry fields in the entry field colours,
    // glossy buttons in the button colours, everything bold when BoldText is set.
    static QString dialogSheet(const Settings &settings, const QString &objectName);
    // Paints dialog with dialogSheet() and extra rules of its own after it; the
    // dialog's palette follows, for what the sheet does not reach.
    static void paintDialog(QWidget &dialog, const Settings &settings, const QString &extra = QString());
};

// A long-lived window that paints itself from the colour settings each time it is
// shown. When the colours change, every such window that is showing paints again.
class SchemePainted
{
public:
    virtual ~SchemePainted() = default;
    virtual void InitColors() = 0;
};
