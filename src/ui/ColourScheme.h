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
    // A dialog: backdrop from SelectionColor to SelectionColorTo and back, labels and
    // check boxes in SelectionTextColor, lists, trees and combo boxes in ListBoxColor,
    // entry fields in EntryFieldColor, buttons as on the toolbar; bold when BoldText.
    static QString dialogSheet(const TGlobals &globals, const QPalette &palette);
};
