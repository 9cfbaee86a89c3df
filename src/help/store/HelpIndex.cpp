#include "help/store/HelpIndex.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>

namespace {

struct Topic
{
    const char *name;
    const char *page;
};

// In alphabetical order, so that the search box finds the first of them. Every page of
// the manual has a topic of its own here.
const Topic Topics[] = {
    {"About Kavimo", "about_kavimo.htm"},
    {"Assigning Web Sites to Toolbar Buttons and Function Keys", "assigning_buttons_to_web_sites.htm"},
    {"Browsing the Web", "web_browser_window.htm"},
    {"Color Settings", "set_kavimo_colors.htm"},
    {"Contents", "index.htm"},
    {"Creating and Using Favorite Lists", "creating_and_using_favorite_list.htm"},
    {"Creating and Using Favorites", "creating_and_using_favorites.htm"},
    {"Creating New Folders for Favorites", "creating_new_folders_for_favorit.htm"},
    {"Deleting and Renaming Favorites", "deleting_and_renaming_favorites.htm"},
    {"Displaying Web Page History", "displaying_web_page_history.htm"},
    {"Displaying Web Sites automatically", "set_kavimo_option.htm"},
    {"E-Mail Accounts", "email_configuration.htm"},
    {"E-Mail Address Book", "e-mail address list.htm"},
    {"E-Mail Address List", "e-mail address list.htm"},
    {"E-Mail Files over the Internet", "sending files over the internet.htm"},
    {"Favorite Lists of Web Sites", "creating_and_using_favorite_list.htm"},
    {"Favorite Web Sites", "creating_and_using_favorites.htm"},
    {"Favorites Folder Creation", "creating_new_folders_for_favorit.htm"},
    {"File Properties", "web_browser_window.htm"},
    {"General Overview of Kavimo", "welcome_to_kavimo.htm"},
    {"Getting Started", "quick_tips.htm"},
    {"Getting Started Tips", "quick_tips.htm"},
    {"Help Window", "help_window.htm"},
    {"Installing and Removing the Program", "installing_and_removing_the_prog.htm"},
    {"Introduction", "welcome_to_kavimo.htm"},
    {"Kavimo", "using_kavimo.htm"},
    {"Kavimo Options", "set_kavimo_option.htm"},
    {"Mail Accounts", "email_configuration.htm"},
    {"New Folders for Favorites", "creating_new_folders_for_favorit.htm"},
    {"OffLine Pages", "side_panel_pages.htm"},
    {"Program Options", "set_kavimo_option.htm"},
    {"Quick Tips", "quick_tips.htm"},
    {"Receiving Mail", "receiving pictures.htm"},
    {"Renaming Favorites", "deleting_and_renaming_favorites.htm"},
    {"Reopening Closed Windows", "restoring_windows.htm"},
    {"Restoring Windows", "restoring_windows.htm"},
    {"Running a Web Site List", "running_a_web_site_list.htm"},
    {"Sending Mail", "sending files over the internet.htm"},
    {"Set Kavimo Colors", "set_kavimo_colors.htm"},
    {"Set Kavimo Options", "set_kavimo_option.htm"},
    {"Set Program Colors", "set_kavimo_colors.htm"},
    {"Set Window Colors", "set_kavimo_colors.htm"},
    {"Setting Program Options", "set_kavimo_option.htm"},
    {"Side Panel", "side_panel_pages.htm"},
    {"Table of Contents", "Index.htm"},
    {"The Web Browser Window", "web_browser_window.htm"},
    {"ThumbNails Page", "side_panel_pages.htm"},
    {"Tips Window", "quick_tips.htm"},
    {"Toolbar Buttons and Function Keys", "assigning_buttons_to_web_sites.htm"},
    {"UnInstall Program", "installing_and_removing_the_prog.htm"},
    {"Using Favorite Lists", "creating_and_using_favorite_list.htm"},
    {"Using Kavimo", "using_kavimo.htm"},
    {"Using the Help Window", "help_window.htm"},
    {"Viewer Window", "web_browser_window.htm"},
    {"Web Pages Page", "side_panel_pages.htm"},
};

// The entry of folder called name in any letter case; an exact match first.
QString findEntry(const QDir &folder, const QString &name)
{
    if (QFileInfo::exists(folder.filePath(name)))
        return name;
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

const QString HelpIndex::ContentsPage = QStringLiteral("Index.htm");

int HelpIndex::count()
{
    return int(std::size(Topics));
}

QString HelpIndex::topic(int entry)
{
    return entry >= 0 && entry < count() ? QString::fromLatin1(Topics[entry].name) : QString();
}

QString HelpIndex::page(int entry)
{
    return entry >= 0 && entry < count() ? QString::fromLatin1(Topics[entry].page) : QString();
}

QStringList HelpIndex::topics()
{
    QStringList names;
    for (const Topic &topic : Topics)
        names << QString::fromLatin1(topic.name);
    return names;
}

int HelpIndex::find(const QString &typed)
{
    const QStringList names = topics();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].startsWith(typed, Qt::CaseInsensitive))
            return i;
    }
    for (int i = 0; i < names.size(); ++i) {
        for (qsizetype at = names[i].indexOf(typed, 0, Qt::CaseInsensitive); at >= 0;
             at = names[i].indexOf(typed, at + 1, Qt::CaseInsensitive)) {
            if (at == 0 || !names[i].at(at - 1).isLetterOrNumber())
                return i;
        }
    }
    return -1;
}

QString HelpIndex::resolvePage(const QString &helpFolder, const QString &name)
{
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Resolved component by component inside the folder: ".." at the top stays there.
    QStringList parts;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    if (parts.isEmpty())
        return {};
    QDir folder(helpFolder);
    for (int i = 0; i < parts.size(); ++i) {
        const QString entry = findEntry(folder, parts[i]);
        if (entry.isEmpty())
            return {};
        if (i + 1 < parts.size() && !folder.cd(entry))
            return {};
        if (i + 1 == parts.size()) {
            const QFileInfo file(folder.filePath(entry));
            // A link inside the folder must not lead out of it either.
            const QString root = QFileInfo(helpFolder).canonicalFilePath() + QLatin1Char('/');
            if (!file.isFile() || !file.canonicalFilePath().startsWith(root))
                return {};
            return file.filePath();
        }
    }
    return {};
}
