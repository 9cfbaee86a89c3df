/*
 * Paints the main window from the colour settings in one pass: the frame's palette and font, then
 * stylesheets for its direct toolbars, the menu bar and its menus, the workspace tab bar, the
 * side-panel pager, the status bar and the address box; then it asks browser windows and
 * self-painting widgets to paint themselves again. The helpers in the anonymous namespace build
 * stylesheet text from the ColourScheme helpers. paintPager sorts each pager page by its title
 * through kindOf and hands the page's item views to paintTiles or paintList. Each call to
 * setStyleSheet replaces the whole sheet rather than adding to it. ShowMainWindowPicture sets or
 * clears the picture behind the MDI area on its own.
 */
#include "settings/SchemePainter.h"

#include "settings/store/Settings.h"
#include "browser/KavimoFrame.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"
#include "common/PictureFile.h"
#include "ui/ColourScheme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>

namespace {

using CS = ColourScheme;

// The pages of the side panel by what they show.
enum class PageKind { Tiles, Thumbnails, Favorites, Lists };

// Maps a pager page title to the way its views are painted. Both "Web Pages" and "Lists" give
// Tiles. Any other title, such as "OffLine" or "History", falls through to Lists. Titles must
// match exactly, case included, so "Thumbnails" would count as Lists.
PageKind kindOf(const QString &title)
{
    if (title == QLatin1String("Web Pages") || title == QLatin1String("Lists"))
        return PageKind::Tiles;
    if (title == QLatin1String("ThumbNails"))
        return PageKind::Thumbnails;
    if (title == QLatin1String("Favorites"))
        return PageKind::Favorites;
    return PageKind::Lists;
}

// Builds button rules for the given selector. %1 is repeated in all three rules. %3, the button
// text colour, is both the text colour and the hover border, and %5, the end colour, is the
// resting border. The disabled look comes whole from ColourScheme::disabledButton.
QString buttonFaceRules(const Settings &G, const QString &selector)
{
    return QStringLiteral("%1 { background: %2; color: %3; font-weight: %4; border: 1px solid %5;"
                          " border-radius: 3px; padding: 1px 4px; margin: 1px; }"
                          "%1:hover { border-color: %3; }"
                          "%1:disabled { %6 }")
        .arg(selector, CS::face(G, &Settings::ButtonColor, &Settings::ButtonColorTo),
             CS::css(G, &Settings::ButtonTextColor), CS::weight(G), CS::css(G, &Settings::ButtonColorTo),
             CS::disabledButton(G, &Settings::ButtonTextColor, &Settings::ButtonColor, &Settings::ButtonColorTo));
}

// A tree or list of the side panel (Favorites, OffLine, History): the list box colours,
// then the program font and its colour, bold as the option says. The Favorites list
// draws grid lines when the option says so.
void paintList(QAbstractItemView *view, const Settings &G, bool favorites)
{
    // Grid lines are only asked for on the Favorites page; on every other page the option has no
    // effect.
    const bool grid = favorites && G.FavoritesGridLines;
    QString sheet = QStringLiteral("QAbstractItemView { background: %1; color: %2; }")
                        .arg(CS::css(G, &Settings::ListBoxColor), CS::css(G, &Settings::FontColor));
    // A table view has a grid of its own, so the option is set on it directly, which also turns
    // the grid off when it is not wanted. Any other view imitates grid lines with a bottom border
    // on each item, in the list box text colour.
    if (auto *table = qobject_cast<QTableView *>(view))
        table->setShowGrid(grid);
    else if (grid)
        sheet += QStringLiteral("QAbstractItemView::item { border-bottom: 1px solid %1; }")
                     .arg(CS::css(G, &Settings::ListBoxTextColor));
    view->setStyleSheet(sheet);
    // Unlike the tiles, lists follow the bold option.
    view->setFont(CS::programFont(G, G.BoldText));
}

// The Web Pages and Lists tiles: the main gradient behind and on the tiles, reversed on
// the selected one.
void paintTiles(QAbstractItemView *view, const Settings &G)
{
    // The same gradient in both directions; the reversed one marks the selected tile.
    const QString main = CS::gradient(G, &Settings::MainWindowColor, &Settings::MainWindowColorTo, true);
    const QString reversed = CS::gradient(G, &Settings::MainWindowColorTo, &Settings::MainWindowColor, true);
    view->setStyleSheet(QStringLiteral("QAbstractItemView { background: %1; color: %2; }"
                                       "QAbstractItemView::item { background: %1; color: %2;"
                                       " border: 1px solid %3; border-radius: 3px; margin: 1px; }"
                                       "QAbstractItemView::item:selected { background: %4; color: %2; }"
                                       "QScrollBar { background: %3; }")
                            .arg(main, CS::css(G, &Settings::FontColor),
                                 CS::css(G, &Settings::MainWindowColorTo), reversed));
    // Tiles are never bold, whatever BoldText says.
    view->setFont(CS::programFont(G, false));
}

// Styles the pager and its tab headers first, then each page. A self-painting page repaints
// itself; on any other page every item view found beneath it is painted according to the page's
// kind.
void paintPager(QToolBox &pager, const Settings &G)
{
    const QString main = CS::gradient(G, &Settings::MainWindowColor, &Settings::MainWindowColorTo, true);
    const QString tab = CS::gradient(G, &Settings::MainWindowColor, &Settings::MainWindowColorTo, false);
    const QString text = CS::css(G, &Settings::MainWindowTextColor);
    pager.setStyleSheet(QStringLiteral("QToolBox { background: %1; }"
                                       "QToolBox::tab { background: %2; color: %3; border: 1px solid %4;"
                                       " border-radius: 3px; padding-left: 4px; }"
                                       "QToolBox::tab:selected { font-weight: bold; }"
                                       "QToolBox QScrollArea, QToolBox QScrollArea > QWidget > QWidget"
                                       " { background: transparent; }"
                                       "QToolBox QLabel { color: %3; background: transparent; }")
                            .arg(main, tab, text, CS::css(G, &Settings::MainWindowColor))
                        + buttonFaceRules(G, QStringLiteral("QToolBox QToolButton")));
    for (int i = 0; i < pager.count(); ++i) {
        QWidget *page = pager.widget(i);
        // A page that paints itself from the settings is asked to.
        if (auto *painted = dynamic_cast<SchemePainted *>(page)) {
            painted->InitColors();
            continue;
        }
        const PageKind kind = kindOf(pager.itemText(i));
        for (QAbstractItemView *view : page->findChildren<QAbstractItemView *>()) {
            // A combo box's pop-up list has the combo box as its grandparent, so it is skipped and
            // keeps the combo's own look.
            if (view->parent() && qobject_cast<QComboBox *>(view->parent()->parent()))
                continue; // a combo box's pop-up list
            // Only list views count as tiles; a tree or table on a Tiles page is painted as a
            // plain list.
            const bool main = qobject_cast<QListView *>(view) != nullptr;
            if (kind == PageKind::Tiles && main)
                paintTiles(view, G);
            else
                paintList(view, G, kind == PageKind::Favorites);
        }
    }
}

} // namespace

void SchemePainter::ApplyColourScheme(const FrameParts &parts, KavimoFrame &windows, Settings &G)
{
    // The empty-name fallback writes into the settings themselves, so this function changes G as
    // well as the screen.
    QMainWindow &frame = parts.frame;
    // The name stays in the settings and reaches Options.INI at shutdown.
    if (G.FontName.trimmed().isEmpty())
        G.FontName = QStringLiteral("MS San Serif");

    // The palette reaches widgets that get no stylesheet below; the window text takes the button
    // text colour, not the main window text colour.
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, CS::colour(G, &Settings::MainWindowColor));
    palette.setColor(QPalette::WindowText, CS::colour(G, &Settings::ButtonTextColor));
    frame.setPalette(palette);
    // Only the bold flag of the frame's font changes; its family and size stay as they were.
    QFont font = frame.font();
    font.setBold(G.BoldText);
    frame.setFont(font);

    const QString toolbar = CS::gradient(G, &Settings::ToolbarColor, &Settings::ToolbarColorTo, false);
    const QString buttonText = CS::css(G, &Settings::ButtonTextColor);
    // Direct children only, so the toolbar sheet is set just on the frame's own toolbars; the next
    // loop searches at every depth.
    for (QToolBar *bar : frame.findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        bar->setStyleSheet(QStringLiteral("QToolBar { background: %1; border: none; color: %2; }").arg(toolbar, buttonText)
                           + buttonFaceRules(G, QStringLiteral("QToolBar > QToolButton")));
    // A toolbar that paints itself (the page buttons, docked or floated, shown or not) is
    // asked to, so that its buttons change with the others.
    for (QToolBar *bar : frame.findChildren<QToolBar *>()) {
        if (auto *painted = dynamic_cast<SchemePainted *>(bar))
            painted->InitColors();
    }

    const QString menuText = CS::css(G, &Settings::ToolbarTextColor);
    // Menus use a left-to-right toolbar gradient written out here rather than through
    // CS::gradient. A selected item takes the button face and the button text colour.
    const QString menuRules = QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2);"
                                             " color: %3;")
                                  .arg(CS::css(G, &Settings::ToolbarColor), CS::css(G, &Settings::ToolbarColorTo), menuText);
    const QString selected = QStringLiteral("background: %1; color: %2;")
                                 .arg(CS::face(G, &Settings::ButtonColor, &Settings::ButtonColorTo), buttonText);
    QMenuBar *menus = frame.menuBar();
    menus->setStyleSheet(QStringLiteral("QMenuBar { %1 } QMenuBar::item { background: transparent; color: %2; }"
                                        " QMenuBar::item:selected { %3 }")
                             .arg(menuRules, menuText, selected));
    // findChildren reaches menus owned by the menu bar at any depth, submenus included. Disabled
    // items take the main window end colour.
    for (QMenu *menu : menus->findChildren<QMenu *>())
        menu->setStyleSheet(QStringLiteral("QMenu { %1 } QMenu::item:selected { %2 }"
                                           " QMenu::item:disabled { color: %3; }")
                                .arg(menuRules, selected, CS::css(G, &Settings::MainWindowColorTo)));

    // Tabs sit on the main gradient. The main window start colour is every tab's border and the
    // selected tab's background.
    parts.workspace.AdvOfficeMDITabSet1->setStyleSheet(
        QStringLiteral("QTabBar { background: %1; }"
                       "QTabBar::tab { background: %1; color: %2; border: 1px solid %3; padding: 3px 6px; }"
                       "QTabBar::tab:selected { background: %3; }")
            .arg(CS::gradient(G, &Settings::MainWindowColor, &Settings::MainWindowColorTo, false),
                 CS::css(G, &Settings::MainWindowTextColor), CS::css(G, &Settings::MainWindowColor)));

    paintPager(parts.pager, G);

    // The status text stands on the start colour; the end colour only shades the edge.
    frame.statusBar()->setStyleSheet(QStringLiteral("QStatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                                    " stop:0 %1, stop:0.6 %1, stop:1 %2); }"
                                                    " QStatusBar QLabel { color: %3; }")
                                         .arg(CS::css(G, &Settings::ToolbarColor), CS::css(G, &Settings::ToolbarColorTo),
                                              menuText));

    // The address box, its line edit and its drop-down list all take the list box colours and the
    // bold weight.
    parts.addressBox.setStyleSheet(QStringLiteral("QComboBox, QComboBox QLineEdit, QComboBox QAbstractItemView"
                                                  " { background: %1; color: %2; font-weight: %3; }")
                                       .arg(CS::css(G, &Settings::ListBoxColor), CS::css(G, &Settings::ListBoxTextColor),
                                            CS::weight(G)));

    // Browser windows repaint first. Then only visible top-level self-painting windows are asked;
    // hidden ones are skipped and pick up the colours when they are next shown, as TQuikTips1 and
    // TSetConf1 do from showEvent.
    for (TChildWin1 *window : windows.browserWindows())
        window->PaintColours();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *painted = dynamic_cast<SchemePainted *>(window); painted && window->isVisible())
            painted->InitColors();
    }
}

void SchemePainter::ShowMainWindowPicture(Workspace &workspace, const QString &path)
{
    const QString picture = path.trimmed();
    if (picture.isEmpty()) {
        // A blank path brings back the Dark brush of the MDI area's own palette.
        workspace.MdiArea->setBackground(workspace.MdiArea->palette().brush(QPalette::Dark));
        return;
    }
    // A picture that cannot be loaded leaves the background as it was.
    const QPixmap pixmap = QPixmap::fromImage(PictureFile::image(picture));
    if (!pixmap.isNull())
        workspace.MdiArea->setBackground(QBrush(pixmap));
}
