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
        // Entries larger than ratioFrom may unpack to at most ratio times their packed size.
        int ratio = 100;
        qint64 ratioFrom = qint64(1) << 20;
    };

    struct Unpacked
    {
        QString folder;    // where the zip was unpacked
        QStringList files; // the paths written, in the zip's order
        int skipped = 0;   // entries left out: links, names leaving the folder, too packed
        QString error;     // why unpacking stopped; empty when it did not
    };

    explicit AttachmentFolder(const QString &folder);
    QString folder() const { return m_folder; }

    // Saves content under name, made safe, replacing a file of that name; the path
    // written, or empty with the reason in *error.
    QString save(const QString &name, const QByteArray &content, QString *error) const;
    // Unpacks the zip at zipPath, a file of this folder, into the folder named by the
    // zip's name before its first "." beside it.
    Unpacked unzip(const QString &zipPath) const;
    Unpacked unzip(const QString &zipPath, const Limits &limits) const;

private:
    QString m_folder;
};
