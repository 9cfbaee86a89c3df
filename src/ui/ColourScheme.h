#pragma once

#include <QString>

class QPalette;
class TGlobals;

// Builds the program's style sheets from the colour settings, so that the frame and
// every window paint from one place.
class ColourScheme
{
public:
    // A toolbar of glossy buttons: faces ButtonColor to ButtonColorTo with text in
    // ButtonTextColor on a MainWindowColor bar (a QToolBar or a browser window's toolbar); bold when BoldText is set.
    static QString toolbarSheet(const TGlobals &globals, const QPalette &palette);
};
