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
    // ButtonTextColor on a MainWindowColor bar; bold when BoldText is set.
    static QString toolbarSheet(const TGlobals &globals, const QPalette &palette);
    // A dialog: a backdrop from SelectionColor to SelectionColorTo and back again, labels
    // and check boxes in SelectionTextColor, lists, trees, combo boxes and progress bars
    // in the list-box colours, entry fields in the entry-field colours and buttons with
    // faces ButtonColor to ButtonColorTo in ButtonTextColor; bold when BoldText is set.
    static QString dialogSheet(const TGlobals &globals, const QPalette &palette);
};
