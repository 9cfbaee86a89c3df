#pragma once

class KavimoFrame;
class QComboBox;
class QMainWindow;
class QString;
class QToolBox;
class Settings;
class Workspace;

// Paints the main frame and everything on it from the colour settings, the program font
// and the bold option; then has every open browser window and every showing window that
// paints itself paint again, so a change of colours reaches the whole program at once.
class SchemePainter
{
public:
    // The parts of the frame the colour scheme paints by name; everything else is found
    // on them (toolbars, menus, the side panel's pages).
    struct FrameParts
    {
        QMainWindow &frame;
        Workspace &workspace;
        QToolBox &pager;
        QComboBox &addressBox;
    };

    // Running it twice gives what running it once gives.
    static void ApplyColourScheme(const FrameParts &parts, KavimoFrame &windows, Settings &settings);
    // Shows the picture at path behind the browser windows; an empty path brings back
    // the plain background, and one that names no picture changes nothing.
    static void ShowMainWindowPicture(Workspace &workspace, const QString &path);
};
