#pragma once

#include <QString>
#include <QStringList>

// The one way the program reads and writes its line-oriented text files.
// Lines end in CR LF when written; CR LF, LF or a lone CR end a line when read. Files
// are written in UTF-8. Each line is read as UTF-8, or as Windows-1252 when its bytes
// are not valid UTF-8 (files brought over from the Windows program, or one line of
// them pasted into a file of ours). File names are matched without regard to letter
// case, as the Windows file system does.
class LineFile
{
public:
    // The most that read() takes of one file, unless setSizeLimit() says otherwise.
    static constexpr qint64 DefaultSizeLimit = 64 * 1024 * 1024;

    // The path of the file that exists under any letter case of path's file name,
    // or path itself when none does.
    static QString resolve(const QString &path);

    // True when a file exists at path under any letter case of its name.
    static bool exists(const QString &path);

    // True when a and b name one existing file, under any spelling of their names.
    static bool sameFile(const QString &a, const QString &b);

    // All lines of the file. Only regular files are read, and opening one never waits
    // (a pipe or a device gives no lines). A missing or unreadable file gives no lines;
    // *ok (when given) tells whether the file could be opened and read. Of a file
    // larger than sizeLimit() only the whole lines within the limit are read, and
    // *truncated (when given) is set: its owner must not rewrite it from them.
    static QStringList read(const QString &path, bool *ok = nullptr, bool *truncated = nullptr);

    // Replaces the file atomically with lines, each followed by CR LF; a CR or LF inside
    // a line is written as a blank, so that every line reads back as one. The file keeps
    // its permissions. A path that names something other than a regular file (a pipe,
    // a device, a folder) is not replaced. On failure the old file stays whole, false is
    // returned and *error (when given) gives the path and the system's reason.
    static bool write(const QString &path, const QStringList &lines, QString *error = nullptr);

    // While a Batch lives, files that write() makes new on this thread are not flushed
    // to disk one by one: the batch flushes their file systems once, when it ends. An
    // import of thousands of small files otherwise waits for the disk thousands of times.
    // Each file still appears whole or not at all, and a file that exists is replaced
    // just as outside a batch.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    };

    // The error a save gives for a file that read() took only in part.
    static QString readInPartError(const QString &path);

    // The limit read() applies; tests and tools may set another.
    static qint64 sizeLimit();
    static void setSizeLimit(qint64 bytes);
};
