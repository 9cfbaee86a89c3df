#pragma once

#include <QChar>
#include <QList>
#include <QString>

class QAction;
class TChildWin1;

// How OpenWebPage opens a page.
enum class OpenHow {
    // In a new window, or in place of the active one when the user's switch says so.
    AsSwitched,
    // In a new window tagged as the list run's window.
    ListRun,
    // In a new window whatever the switch says.
    NewWindow,
};

// The page of the active browser window.
struct ShownPage
{
    QString title;
    QString address;
};

// The operations through which the program's windows meet the main frame. Browser
// windows, side-panel pages and dialogs know the frame only through this.
class KavimoFrame
{
public:
    virtual ~KavimoFrame() = default;

    // Opens URL as how says and returns the window that shows it; null when nothing was
    // opened (an empty or refused address, which is told to the user).
    virtual TChildWin1 *OpenWebPage(const QString &URL, OpenHow how = OpenHow::AsSwitched) = 0;
    // The title and address of the active browser window's page; empty without one.
    virtual ShownPage currentPage() const = 0;
    // Makes address the page Home opens, on the toolbar and in every browser window.
    virtual void setHomePage(const QString &address) = 0;
    // Brings forward the first browser window whose caption equals Text in any case;
    // false when there is none.
    virtual bool ShowWindowByCaption(const QString &Text) = 0;
    // Shows a page of the Help folder in the help window, its name matched in any letter
    // case; a name the folder has not shows the table of contents.
    virtual void ShowHelpPage(const QString &page) = 0;
    // Paints the frame and every open window again from the colour settings.
    virtual void ApplyColourScheme() = 0;
    // The browser windows in the frame's window order.
    virtual QList<TChildWin1 *> browserWindows() const = 0;
    // A command of the menus or the toolbar by its name ("RunList1", "TGoBtn"), for the
    // component that owns it to connect; null for an unknown name.
    virtual QAction *action(const QString &name) const = 0;
    // Reloads the page buttons from WebButtons.Ini; false when there is no such file.
    virtual bool LoadWebButtons() = 0;
    // For an Internet shortcut file (".url"), sets URL to the address it holds and
    // returns true; any other file leaves URL as it was.
    virtual bool ReadShortcutURL(const QString &FileName, QString &URL) = 0;

    // The 1-based position of the last Ch in Text, or -1.
    static int LastCharPos(const QString &Text, QChar Ch)
    {
        const qsizetype i = Text.lastIndexOf(Ch);
        return i < 0 ? -1 : int(i) + 1;
    }
};
