#pragma once

#include <QObject>
#include <functional>

class KavimoFrame;
class ListStore;
class ListsPage;
class Prompter;
class Settings;
struct Bookmark;

// Page lists in and out: "Import List…" of the Lists menu and of the Lists page's popup
// makes a new list of one folder of a bookmarks file, or of an address list (one address
// a line); "Export List…" writes a list as bookmarks (one folder, its description kept)
// or as an address list. Bookmarks carry each page's own run time both ways. Files dropped on the Lists page are imported as lists.
class ListTransfer : public QObject
{
    Q_OBJECT

public:
    // Asks which folder of root (read from fileName) becomes the list; null for none.
    using FolderChooser = std::function<const Bookmark *(const Bookmark &root, const QString &fileName)>;

    ListTransfer(KavimoFrame &frame, ListsPage &page, ListStore &lists, Settings &settings,
                 Prompter &prompter, QObject *parent = nullptr);

    void ImportList1Click();
    // The current list, from the menu; the list of the tile chosen, from the popup.
    void ExportList1Click();
    void ExportTileClick();

    // Makes a new list of the file at path (asking for the folder when it has several)
    // and writes the list files. The index of the new list, or -1 when none was made;
    // the user is told why.
    int importFile(const QString &path);
    // Writes list to path: an address list when path ends in ".txt", bookmarks otherwise.
    bool exportList(int list, const QString &path);

    // Who picks the folder; a dialog unless set.
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // name as a list name no list has yet: a list field of at most 50 characters,
    // with " (2)", " (3)" ... when taken.
    static QString freeListName(const QString &name, const ListStore &lists);

private:
    void exportFrom(int list);

    ListsPage &m_page;
    ListStore &m_lists;
    Settings &m_settings;
    Prompter &m_prompter;
    FolderChooser m_chooseFolder;
};
