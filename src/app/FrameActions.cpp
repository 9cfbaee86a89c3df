/*
 * Builds every command of the main window as a QAction from the static tables, then places them in
 * the menu bar, in the toolbar around the address box, and on the frame as keys. The constructor
 * must run first, because buildMenus, buildToolbar and addKeys look the actions up by name in
 * m_actions and use them as made. Each action starts disabled. It takes the picture from the Bmps
 * folder when one loads, and the style's icon otherwise. buildMenus also stores each menu's own
 * action under the menu's name, so one name lookup finds menus and commands alike.
 */
#include "app/FrameActions.h"

#include "ui/ButtonPicture.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// One row of the tables. The name is both the action's object name and the key it is found by. An
// empty caption on a toolbar command makes an icon-only button, an empty hint sets no tooltip, and
// SP_CustomBase means no style icon.
struct Command
{
    const char *name;
    const char *caption;
    const char *hint;
    QKeySequence shortcut;
    QStyle::StandardPixmap icon;
    const char *picture; // a picture of Bmps/ used instead of the style's icon
};

const QKeySequence None;

// The toolbar: the commands before the address box, then those after it.
const Command ToolbarBefore[] = {
    {"TToggleBtn", "", "Toggle between Web Site Buttons", None, QStyle::SP_TitleBarUnshadeButton, "Toggle2.Bmp"},
    {"TNewWinBtn", "New", "Open Web Page in a New Window", None, QStyle::SP_FileIcon, nullptr},
    {"THomeBtn", "Home", "Go to Home Page", None, QStyle::SP_DirHomeIcon, nullptr},
    {"TAddFavBtn", "Add", "Add to Favorites", None, QStyle::SP_DialogYesButton, nullptr},
    {"TAddListBtn", "Add", "Add to Current List", None, QStyle::SP_FileDialogListView, nullptr},
    {"TAddButBtn", "Add", "Add to Buttons", None, QStyle::SP_FileDialogDetailedView, nullptr},
    {"TSwitchBtn", "Switch", "Switch Between using the Current Page Window or Create a New Window", None, QStyle::SP_DialogApplyButton, "BulbOn.Bmp"},
};
// The commands after the address box, in toolbar order; TPrevBtn and TNextBtn have empty captions,
// so they show only their arrows.
const Command ToolbarAfter[] = {
    {"TGoBtn", "Go", "Go to Web Page", None, QStyle::SP_MediaPlay, "Start.Bmp"},
    {"TPrevBtn", "", "Previous Window", None, QStyle::SP_ArrowLeft, nullptr},
    {"TNextBtn", "", "Next Window", None, QStyle::SP_ArrowRight, nullptr},
    {"TEMailBtn", "Mail", "Send and Receive EMail", None, QStyle::SP_DriveNetIcon, nullptr},
    {"TSearchBtn", "Find", "New Search Window", None, QStyle::SP_FileDialogContentsView, "search16_h.bmp"},
    {"THelpBtn", "Help", "Help Table of Contents", None, QStyle::SP_DialogHelpButton, nullptr},
};

// Keys that act without a place in the menus or the toolbar; the component that owns
// each binds it like any other command.
const Command Keys[] = {
    {"Refresh1", "Refresh", "", QKeySequence(Qt::Key_F5), QStyle::SP_CustomBase, nullptr},
    {"Back1", "Back", "", QKeySequence(Qt::ALT | Qt::Key_Left), QStyle::SP_CustomBase, nullptr},
    {"Forward1", "Next", "", QKeySequence(Qt::ALT | Qt::Key_Right), QStyle::SP_CustomBase, nullptr},
    {"SelectAddress1", "Address", "", QKeySequence(Qt::CTRL | Qt::Key_L), QStyle::SP_CustomBase, nullptr},
    {"CloseWindow1", "Close Window", "", QKeySequence(Qt::CTRL | Qt::Key_F4), QStyle::SP_CustomBase, nullptr},
    {"FindInPage1", "Find in Page", "", QKeySequence(Qt::CTRL | Qt::Key_F), QStyle::SP_CustomBase, nullptr},
};

// A menu of the bar; its name becomes the object name of the menu's own action, which buildMenus
// also stores in m_actions.
struct Menu
{
    const char *name;
    const char *caption;
    std::initializer_list<Command> items; // an item without a name is a separator
};

// Menus in the order the bar shows them, and items in their order within each menu; the
// constructor makes an action for every named item, and buildMenus lays them out.
const std::initializer_list<Menu> Menus = {
    {"File1", "&File", {
        {"NewWindow1", "&New Window", "", QKeySequence(Qt::CTRL | Qt::Key_N), QStyle::SP_CustomBase, nullptr},
        {"OpenFile1", "&Open File", "", QKeySequence(Qt::CTRL | Qt::Key_O), QStyle::SP_CustomBase, nullptr},
        {"ImportFavorites1", "&Import Favorites…", "", None, QStyle::SP_CustomBase, nullptr},
        {"ExportFavorites1", "E&xport Favorites…", "", None, QStyle::SP_CustomBase, nullptr},
        {nullptr, "", "", None, QStyle::SP_CustomBase, nullptr},
        {"Exit1", "Exit", "", QKeySequence(Qt::Key_F12), QStyle::SP_CustomBase, nullptr}}},
    {"Edit1", "&Edit", {
        {"Copy1", "&Copy", "", QKeySequence(Qt::CTRL | Qt::Key_C), QStyle::SP_CustomBase, nullptr},
        {"Cut1", "C&ut", "", QKeySequence(Qt::CTRL | Qt::Key_X), QStyle::SP_CustomBase, nullptr},
        {"Paste1", "&Paste", "", QKeySequence(Qt::CTRL | Qt::Key_V), QStyle::SP_CustomBase, nullptr}}},
    {"Lists1", "&Lists", {
        {"CreateList1", "Create Web Page/Web Site List", "", None, QStyle::SP_CustomBase, nullptr},
        {"AddWebPages1", "Add Web Pages to a List", "", None, QStyle::SP_CustomBase, nullptr},
        {"RunList1", "Run Web Page List", "", None, QStyle::SP_CustomBase, nullptr},
        {"AutoCollect1", "Auto Collect Web Pages per List", "", None, QStyle::SP_CustomBase, nullptr},
        {"ImportList1", "Import List…", "", None, QStyle::SP_CustomBase, nullptr},
        {"ExportList1", "Export List…", "", None, QStyle::SP_CustomBase, nullptr},
        {"AssignWebPagesToButtons1", "Assign Web Pages To Buttons", "", None, QStyle::SP_CustomBase, nullptr}}},
    {"EMail1", "E&mail", {
        {"ReceiveEMail1", "Receive EMail", "", QKeySequence(Qt::CTRL | Qt::Key_R), QStyle::SP_CustomBase, nullptr},
        {"SendEMail1", "Send EMail", "", QKeySequence(Qt::CTRL | Qt::Key_S), QStyle::SP_CustomBase, nullptr},
        {"AddressBook1", "Address Book", "", QKeySequence(Qt::CTRL | Qt::Key_A), QStyle::SP_CustomBase, nullptr}}},
    {"Utilities1", "&Utilities", {
        {"SetColors1", "Set Application Colors", "", None, QStyle::SP_CustomBase, nullptr},
        {"SetOptions1", "Set Application Options", "", None, QStyle::SP_CustomBase, nullptr},
        {"SelectStartPage1", "Select Start Up Web Page", "", None, QStyle::SP_CustomBase, nullptr},
        {"ViewWebPageButtons1", "View Web Page Buttons", "", None, QStyle::SP_CustomBase, nullptr}}},
    {"Window1", "&Window", {
        {"Cascade1", "&Cascade", "", None, QStyle::SP_CustomBase, nullptr},
        {"TileHorizontally1", "Tile &Horizontally", "", None, QStyle::SP_CustomBase, nullptr},
        {"TileVertically1", "&Tile Vertically", "", None, QStyle::SP_CustomBase, nullptr},
        {"ReopenClosedWindow1", "&Reopen Closed Window", "", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), QStyle::SP_CustomBase, nullptr},
        {"ClosedWindows1", "Closed &Windows", "", None, QStyle::SP_CustomBase, nullptr}}},
    {"Help1", "&Help", {
        {"HelpContents1", "Help Contents", "", QKeySequence(Qt::Key_F1), QStyle::SP_CustomBase, nullptr},
        {"ViewQuickTips1", "View Quick Tips", "", None, QStyle::SP_CustomBase, nullptr},
        {"AboutKavimo1", "About Kavimo", "", None, QStyle::SP_CustomBase, nullptr}}},
};

} // namespace

FrameActions::FrameActions(const QString &bmpsFolder, QStyle *style, QObject *parent)
    : QObject(parent)
{
    // Used for every table, so each command gets one action. Should a name repeat, the later
    // action replaces the earlier one in m_actions, while both stay children of this object.
    const auto make = [&](const Command &command) {
        auto *action = new QAction(QString::fromUtf8(command.caption), this);
        action->setObjectName(QLatin1String(command.name));
        // Captions are read as UTF-8 because some carry the ellipsis character; hints are plain
        // text read as Latin-1.
        if (*command.hint)
            action->setToolTip(QLatin1String(command.hint));
        action->setShortcut(command.shortcut);
        const QString picture = command.picture ? bmpsFolder + QLatin1Char('/') + QLatin1String(command.picture) : QString();
        // When the picture is missing or fails to load, the icon is null and the style's icon is
        // used instead. Every key and menu item has neither a picture nor a style icon
        // (SP_CustomBase), so they get no icon.
        const QIcon icon = command.picture ? ButtonPicture::icon(picture) : QIcon();
        if (!icon.isNull())
            action->setIcon(icon);
        else if (command.icon != QStyle::SP_CustomBase)
            action->setIcon(style->standardIcon(command.icon));
        // Every action starts disabled, and something else must enable it before its menu item,
        // button or key does anything.
        action->setEnabled(false);
        m_actions.insert(action->objectName(), action);
    };
    for (const Command &command : ToolbarBefore)
        make(command);
    for (const Command &command : ToolbarAfter)
        make(command);
    for (const Command &command : Keys)
        make(command);
    for (const Menu &menu : Menus) {
        for (const Command &command : menu.items) {
            // A separator row has no name and gets no action here; buildMenus turns it into a menu
            // separator.
            if (command.name)
                make(command);
        }
    }
}

// Gives null for an unknown name, since QHash::value returns a default-constructed pointer.
QAction *FrameActions::action(const QString &name) const
{
    return m_actions.value(name);
}

void FrameActions::buildMenus(QMenuBar *bar)
{
    // Adds the very actions the constructor made, so a command's enabled state and shortcut are
    // the same wherever it appears.
    for (const Menu &menu : Menus) {
        QMenu *shown = bar->addMenu(QLatin1String(menu.caption));
        shown->menuAction()->setObjectName(QLatin1String(menu.name));
        // The menu's own action joins m_actions under the menu's name, so action("File1") finds
        // it; if called a second time, the newer menu replaces the older one in the table.
        m_actions.insert(QLatin1String(menu.name), shown->menuAction());
        for (const Command &command : menu.items) {
            if (command.name)
                shown->addAction(action(QLatin1String(command.name)));
            else
                shown->addSeparator();
        }
    }
    // Kept in the menu but never offered: Ctrl+A stays with the text fields.
    action(QStringLiteral("AddressBook1"))->setVisible(false);
}

void FrameActions::buildToolbar(QToolBar *toolbar, QWidget *addressBox)
{
    // widgetForAction gives the QToolButton the toolbar made for the action just added.
    const auto add = [&](const Command &command) {
        QAction *action = this->action(QLatin1String(command.name));
        toolbar->addAction(action);
        // The buttons keep the command's name, so they are found the way it is.
        auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
        button->setObjectName(action->objectName());
        // A command with an empty caption, such as TToggleBtn or TNextBtn, shows only its icon;
        // the others show their caption under the icon.
        button->setToolButtonStyle(*command.caption ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    };
    for (const Command &command : ToolbarBefore)
        add(command);
    // The address box sits between the two tables, so the toolbar reads ToolbarBefore, then the
    // box, then ToolbarAfter.
    toolbar->addWidget(addressBox);
    for (const Command &command : ToolbarAfter)
        add(command);
}

// Adding these actions to the frame lets their shortcuts act within the window, even though they
// have no menu item or button.
void FrameActions::addKeys(QWidget *frame)
{
    for (const Command &command : Keys)
        frame->addAction(action(QLatin1String(command.name)));
}
