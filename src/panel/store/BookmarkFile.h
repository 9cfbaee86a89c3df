#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One entry of a bookmarks file: a folder with its entries, a link, or a separator.
struct Bookmark
{
    enum class Kind { Folder, Link, Separator };

    Kind kind = Kind::Link;
    QString title;
    QString address; // links only
    // Seconds since 1970 (UTC); 0 when the file gives none.
    qint64 added = 0;
    qint64 modified = 0;
    // The text of the <DD> that follows the entry.
    QString description;
    // The time a list run shows the page, in seconds, carried as KAVIMO_SECONDS; other
    // browsers ignore the attribute.
    std::optional<int> seconds;
    QList<Bookmark> children; // folders only

    // The time the entry was last changed: LAST_MODIFIED, or ADD_DATE without it.
    qint64 changedAt() const { return modified ? modified : added; }
    // The links of a folder and of all its folders.
    qsizetype linkCount() const;
};

// The bookmarks file every browser reads and writes ("<!DOCTYPE NETSCAPE-Bookmark-file-1>":
// nested <DL> lists of <DT><H3> folders and <DT><A HREF> links, <HR> separators, <DD>
// descriptions), and plain address lists (one address a line, "#" comments).
//
// The reader is tolerant, as the files come from many programs: tags and attributes in any
// letter case and order, quoted or bare attribute values, missing end tags, CR LF or LF,
// UTF-8 or Windows-1252, and a file that ends in the middle gives what it holds so far.
class BookmarkFile
{
public:
    struct Contents
    {
        // The entries outside any folder.
        Bookmark root{Bookmark::Kind::Folder, {}, {}, 0, 0, {}, std::nullopt, {}};
        // The text of <H1> (or <TITLE>), the name the file gives its bookmarks.
        QString title;
        // False when the bytes are not a bookmarks file: nothing of them is to be used.
        bool isBookmarks = false;
        // False when the file ends before its lists do (cut off in the middle).
        bool complete = true;
    };

    // Reads bookmarks HTML.
    static Contents parse(const QByteArray &bytes);
    // Reads an address list: each line that is neither blank nor a "#" comment is one
    // link, named after its address.
    static Contents parseAddressList(const QByteArray &bytes);
    // Reads the file at path: an address list when its name ends in ".txt", bookmarks
    // HTML otherwise. *ok (when given) is false when the file could not be read.
    static Contents read(const QString &path, bool *ok = nullptr);

    // The lines of a bookmarks file holding the entries of root; title is its heading.
    static QStringList lines(const Bookmark &root, const QString &title);
    // Writes them to path atomically; false, and *error says why, when it could not.
    static bool write(const QString &path, const Bookmark &root, const QString &title,
                      QString *error = nullptr);
    // An address list of addresses with heading as its first comment line (none when
    // empty), written atomically.
    static bool writeAddressList(const QString &path, const QString &heading,
                                 const QStringList &addresses, QString *error = nullptr);

    // The path the user chose to save bookmarks to, given ".html" when it has no extension.
    static QString savePath(const QString &chosen);
    // True when path names an address list rather than bookmarks HTML.
    static bool isAddressList(const QString &path);
    // True when path names a file either reader takes (".html", ".htm", ".txt").
    static bool isImportable(const QString &path);

    // text with &, <, > and " written as entities, as the file keeps text and attributes.
    static QString escaped(const QString &text);
    // text with its entities (&amp; &#39; &#x27; &nbsp; ...) read.
    static QString unescaped(QStringView text);
};
