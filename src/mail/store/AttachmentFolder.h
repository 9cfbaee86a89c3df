#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The folder received attachments are saved in, and zip attachments unpacked in. Every
// name comes from a stranger: each becomes a bare name inside the folder, nothing is
// written outside it or through a link, and a zip is unpacked within limits that keep
// a small file from filling the disk.
class AttachmentFolder
{
public:
    struct Limits
    {
        int entries = 10000;
        qint64 totalBytes = qint64(1) << 30;
        // A zip must unpack to less than totalBytes; entries of ratioFrom bytes or more to
        // less than ratio times their packed size.
        int ratio = 100;
        qint64 ratioFrom = qint64(1) << 20;
    };

    struct Unpacked
    {
        QString folder;       // where the zip was unpacked
        QStringList files;    // the paths written, in the zip's order
        QStringList heldBack; // each entry left out, as "name (why)": links, unsafe paths, too packed
        QString error;        // why unpacking stopped, or never started; empty when it did not
        // What the user is told of what was not unpacked and why; empty when all was.
        QString report(const QString &zipName) const;
    };

    explicit AttachmentFolder(const QString &folder);
    QString folder() const { return m_folder; }

    // Saves content under name, made safe; a part without a usable name is named from
    // its type ("picture.png"). A file of that name with other bytes is never
    // replaced: the content goes under "name (2).ext", "name (3).ext"... instead. A
    // file of that name with the same bytes is taken as it is, so showing a message
    // twice keeps one copy. The path written, or empty with the reason in *error.
    QString save(const QString &name, const QByteArray &content, QString *error,
                 const QByteArray &type = QByteArray()) const;
    // The name a part without one gets from its type: "picture.png", "text.txt".
    static QString nameForType(const QByteArray &type);
    // Unpacks the zip at zipPath, a file of this folder, into the folder named by the
    // zip's name before its first "." beside it, in the same way: a member never
    // replaces another file. A zip of which nothing is unpacked leaves no folder.
    Unpacked unzip(const QString &zipPath) const;
    Unpacked unzip(const QString &zipPath, const Limits &limits) const;

private:
    QString m_folder;
};
