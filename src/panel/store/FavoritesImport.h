#pragma once

#include "panel/store/BookmarkFile.h"

#include <QList>
#include <QSet>
#include <QString>

// Bookmarks made favorites: each folder a folder, each link an Internet shortcut, under
// a folder of the Favorites tree. Names are made as "Add to Favorites" makes them, and a
// name already there (in any letter case) is given " (2)", " (3)" ...; each file and
// folder gets the time the bookmark was last changed. The work is done a few links at a
// time, so that a large file can show its progress and be stopped: every file written
// is whole, and stopping leaves the folders made so far with what they hold.
class FavoritesImport
{
public:
    enum class Skip { Script, Query, TooLong, NoAddress, NotWritten };

    struct Skipped
    {
        QString title;
        QString address;
        Skip reason;
    };

    // Longer addresses are pictures or scripts written out, not pages: no web server
    // takes a request line past 8 KB.
    static constexpr qsizetype MaxAddressLength = 8192;

    // root's entries go into folder, which must exist; root must outlive this.
    FavoritesImport(const Bookmark &root, const QString &folder);

    // Imports up to count more links (and makes the folders on the way); false once
    // everything is done.
    bool step(int count);
    // Stops: the folders still open get their times. step() does this when it is done.
    void finish();

    // Links to go through in all, and gone through so far.
    qsizetype total() const { return m_total; }
    qsizetype done() const { return m_done; }
    int imported() const { return m_imported; }
    const QList<Skipped> &skipped() const { return m_skipped; }

    // Why address is not made a favorite; none when it is.
    static std::optional<Skip> skipReason(const QString &address);
    // Why a link was skipped, as the user is told.
    static QString reasonText(Skip reason);
    // What the user is told of the links skipped: one line each, the first few only.
    static QString skippedText(const QList<Skipped> &skipped);
    // The name of a folder of bookmarks titled title in the Favorites tree.
    static QString folderName(const QString &title);
    // name, or name + " (2)", " (3)" ..., whichever with extension is not among taken
    // (lower-cased names); the result, lower-cased, is added to taken.
    static QString freeName(const QString &name, const QString &extension, QSet<QString> &taken);
    // Sets the modification time of a file or folder; seconds since 1970 (UTC).
    static bool setModified(const QString &path, qint64 seconds);

private:
    struct Level
    {
        const Bookmark *folder;
        qsizetype next = 0;
        QString path;
        QSet<QString> taken;
    };

    void enter(const Bookmark &folder, const QString &path, bool existing);
    void leave();
    void importLink(const Bookmark &link, Level &level);
    void skipAll(const Bookmark &folder, Skip reason);

    QList<Level> m_levels;
    qsizetype m_total = 0;
    qsizetype m_done = 0;
    int m_imported = 0;
    QList<Skipped> m_skipped;
};
