#pragma once

#include <QString>
#include <QStringList>

// Packs the files of a message into one zip, the way the mail window sends them by
// default: bare names, no folder entries. It never deletes or overwrites a file: the
// zip goes under a name nobody uses yet, and only a zip whose name the program chose
// is removed once the message is sent.
class AttachmentZip
{
public:
    struct Target
    {
        QString path;
        bool ours = false; // the program chose the name: remove the zip after sending
        QString problem;   // why no zip can be made there
    };

    // Where the zip of files goes. chosen is the Zip File field: when it names a file
    // that does not exist yet, the zip goes there and stays. Otherwise the name comes
    // from the first file (its folder and its name up to the first ".", plus ".Zip"),
    // with " (2)", " (3)"... added while that is taken, in tempFolder when the folder
    // cannot be written.
    static Target target(const QString &chosen, const QStringList &files, const QString &tempFolder);

    // Writes the zip at path, which must not exist, from files (each must exist). Files
    // already packed (pictures, archives, media) are stored; the rest deflated. Two
    // files of one name get " (2)" and so on in the zip. False with the reason when it
    // fails, leaving no zip behind.
    static bool write(const QString &path, const QStringList &files, QString *problem);
};
