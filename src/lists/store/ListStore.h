#pragma once

#include "common/KeptFile.h"
#include "lists/store/PageTimes.h"
#include "lists/store/WebPageList.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A list as an editor left it: its fields, and the list it was made from (its index and
// full name when the editor took it from the store; index -1 for a list made there).
struct ListEdit
{
    QString name;
    QString description;
    QString iconPath;
    int origin = -1;
    QString originName;
    // Times the editor gave pages of the list, each page found by its address and which
    // page of that address it is (1 for the first).
    struct PageTime
    {
        QString address;
        int occurrence = 1;
        int seconds = 0;
    };
    QList<PageTime> times;
};

// The web page lists and their pages, kept in WebPageList.Ini (one line per list) and
// WebPageListDtl.Ini (one line per page), both in the program folder, and the times of
// pages that run for a time of their own (PageTimes), which the store's own edits carry
// along with the pages.
//
// Lists are looked up in two ways. FindListTile goes by the list name, the part of the
// title before its first hyphen, as the list dialogs show and pass it. The detail file
// goes by a list's full name, so that a list whose name holds a hyphen keeps its pages;
// detail lines that name no list fully (files written by the Windows program, which
// used the list name) are matched by list name.
class ListStore : public QObject
{
    Q_OBJECT

public:
    // Icon indexes 0 and 1 are the program's own pictures (a list, a page); the icons
    // loaded from the lists' icon paths follow from here.
    static constexpr int FirstIconIndex = 2;
    // The icon table has room for this many distinct icon paths; further paths get no
    // icon.
    static constexpr int MaxIconPaths = 250;

    explicit ListStore(const QString &programFolder, QObject *parent = nullptr);

    const QList<WebPageList> &lists() const;

    // True when the lists changed since they were last loaded or saved whole.
    bool isModified() const { return m_modified; }

    // The list name the user chose last on the Lists page (the first list's at start):
    // the one its add button adds to and the run dialog starts from.
    QString currentList() const { return m_currentList; }
    void setCurrentList(const QString &listName) { m_currentList = listName; }

    // The list name of a title: the text before its first "-" less the one character in
    // front of it (the blank of " - "); the whole title when it holds no "-".
    static QString listNameOf(const QString &title);
    // The title and the list name of a list; empty for an index out of range.
    QString title(int list) const;
    QString listName(int list) const;

    // Rebuilds every list and its pages from the two files; the icons loaded so far keep
    // their indexes. False when WebPageList.Ini is missing (then there are no lists).
    // Loading is not a change: changed() is not emitted.
    bool LoadWebPageLists();

    // Makes the .BMP or .ICO picture at path (trimmed) one of the list icons and returns
    // its index, or -1 when it is no such picture or the icon table is full. Each path is
    // read once; later calls return the index recorded for it.
    int LoadListIcon(const QString &path);
    // The icon at imageIndex as LoadListIcon returned it; a null image for any other
    // index, the program's own pictures included.
    QImage listIcon(int imageIndex) const;

    // The first list whose list name equals name, both upper-cased, or -1.
    int FindListTile(const QString &name) const;
    // The first page of the list FindListTile finds for listName whose address equals
    // address, both lower-cased, or -1.
    int FindPageInList(const QString &address, const QString &listName) const;
    // The first list whose full name equals name, both upper-cased, or -1.
    int findList(const QString &name) const;

    // Why the lists may not be saved, naming the file: the last load read WebPageList.Ini
    // or WebPageListDtl.Ini only in part, or could not read it. Empty when they may.
    QString notWhole() const;

    // Rewrites WebPageListDtl.Ini from the pages of every list, in order. When lists were
    // added, renamed or deleted since WebPageList.Ini was last written, that file is
    // written first, since the detail lines name the lists; when page times changed,
    // their file is written after it (unless it was read only in part, which the user
    // is told of at start-up). False when a file could not
    // be written; that file stays whole as it was, and the lists stay as they are. While
    // notWhole() says why, neither file is written: the lists and pages that were not
    // read would be lost.
    bool SaveWebPageListDetails(QString *error = nullptr);
    // Rewrites WebPageList.Ini, then WebPageListDtl.Ini.
    bool SaveWebPageLists(QString *error = nullptr);
    // True while lists were added, renamed, described, given an icon or deleted and
    // WebPageList.Ini was not written since.
    bool listFileOutOfDate() const;

    // True when text can be a name, description or icon path: the list file keeps one
    // list a line with its fields apart by "|@|", so a field holds no line break and no
    // "|@|", nor ends in "|@" (which would make one with the separator after it).
    static bool isListField(const QString &text);

    // Appends a list; -1 when a field is not a list field or a list of that full name
    // (upper-cased) exists.
    int addList(const QString &name, const QString &description, const QString &iconPath);
    // Stores a list by its full name: changes the first list of that name (upper-cased)
    // in place, name spelling included, or appends a new one. Returns its index, or -1
    // when a field is not a list field.
    int saveList(const QString &name, const QString &description, const QString &iconPath);
    // Gives a list a new name; its pages stay with it. False when the name is not a list
    // field or another list has that name.
    bool renameList(int list, const QString &name);
    bool setListDescription(int list, const QString &description);
    bool setListIcon(int list, const QString &iconPath);
    // Removes a list with its pages.
    bool deleteList(int list);
    // Makes the lists those an editor left, in that order: lists it no longer has go with
    // their pages; the others keep theirs (pages added meanwhile too), whatever their
    // new names; new ones are added. A list moved by a change made elsewhere meanwhile
    // is found again by its full name. Then writes both files; false when it could not
    // (the lists stay changed in memory) and *error says why.
    bool applyEdits(const QList<ListEdit> &edits, QString *error = nullptr);

    // Appends address to a list unless the list already holds it (compared lower-cased)
    // or it is empty. Line breaks are dropped from addresses, as browsers do.
    bool addPage(int list, const QString &address);
    bool removePage(int list, int page);
    // Replaces the pages of a list.
    bool setPages(int list, const QStringList &pages);
    // Moves a page of a list so that it stands at position to (counted in the list as
    // it is after the move). False when either is out of range.
    bool movePage(int list, int from, int to);

    // The seconds a run shows a page of a list, or 0 when it has no time of its own.
    int pageSeconds(int list, int page) const;
    // The same for every page of a list, in page order.
    QList<int> pageSecondsOf(int list) const;
    // Gives a page its own time (0: none). The list files do not change, so changed()
    // is not emitted: SavePageTimes writes the times. False for a page that is not
    // there or seconds out of range (0 to PageTimes::MaxSeconds).
    bool setPageSeconds(int list, int page, int seconds);
    // Writes the page times when they changed. False, and *error says why, when the file
    // could not be written, or when the lists or the file were read only in part (the
    // times of the pages that were not read would be lost).
    bool SavePageTimes(QString *error = nullptr);
    // Why the page times are not saved, naming their file; empty when they are.
    QString pageTimesNotWhole() const { return m_times.notWhole(); }

signals:
    // The lists or their pages were changed by the user: the files are out of date.
    // Not emitted by LoadWebPageLists.
    void changed();

    // Told before and after each change, so that models can follow.
    void aboutToReload();
    void reloaded();
    void listAboutToBeInserted(int list);
    void listInserted(int list);
    void listAboutToBeRemoved(int list);
    void listRemoved(int list);
    // The title or the icon of a list changed.
    void listChanged(int list);
    void pagesAboutToBeReset(int list);
    void pagesReset(int list);
    void pageAboutToBeInserted(int list, int page);
    void pageInserted(int list, int page);
    void pageAboutToBeRemoved(int list, int page);
    void pageRemoved(int list, int page);
    void pageAboutToBeMoved(int list, int from, int to);
    void pageMoved(int list, int from, int to);

private:
    bool isList(int list) const;
    WebPageList makeList(const QString &name, const QString &description,
                         const QString &iconPath);
    void listEdited(int list);
    bool mayBeSaved(QString *error) const;
    bool writeListFile(QString *error);
    bool writeDetailFile(QString *error) const;
    bool writeChangedTimes(QString *error);

    QString m_folder;
    KeptFile m_listFile;
    KeptFile m_detailFile;
    PageTimes m_times;
    QList<WebPageList> m_lists;
    bool m_listFileOutOfDate = false;
    bool m_modified = false;
    QString m_currentList;
    // The icon table: each path met, with the index its picture got (-1: none).
    QHash<QString, int> m_iconIndexes;
    QList<QImage> m_icons;
};
