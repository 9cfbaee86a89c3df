#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Sample messages and zips for the mail tests, built with VMime and libzip, the
// libraries the program reads them with.
class TestMessages
{
public:
    struct File
    {
        QString name;
        QByteArray content;
        QByteArray type = "application/octet-stream";
    };

    static const QString From;
    static const QString To;

    // A one-part plain text message.
    static QByteArray plain(const QString &subject, const QString &text, const QString &from = From);
    // A message of a text and attachments: plain text, or HTML with its plain
    // alternative (multipart/alternative) when html is not empty; inline objects go
    // beside the HTML (multipart/related) and are named "cid:<name>" in it, where the
    // HTML says "cid:<name>".
    static QByteArray mixed(const QString &subject, const QString &plain, const QString &html,
                            const QList<File> &attachments, const QList<File> &inlineObjects = {});

    struct ZipEntry
    {
        QString name;
        QByteArray content;
        bool link = false; // a symbolic link to content
    };
    // A zip of the entries, deflated.
    static QByteArray zip(const QList<ZipEntry> &entries);
};
