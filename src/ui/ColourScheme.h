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
    // ButtonTextColor on a MainWindowColor bar, greyed when disabled; bold when BoldText
    // is set.
    static QString toolbarSheet(const TGlobals &globals, const QPalette &palette);
    // A dialog: a SelectionColor to SelectionColorTo backdrop with its mirror half, labels
    // in SelectionTextColor, lists in ListBoxColor, entry fields in EntryFieldColor and
    // buttons like the toolbar's; bold when BoldText is set.
    static QString dialogSheet(const TGlobals &globals, const QPalette &palette);
};
