#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class Database;

// A page picture as the "Thumbnails" table keeps it, without the picture's bytes.
struct ThumbnailRecord
{
    // Given by the database; negative for a picture kept for this run only, when the
    // database could not keep it.
    qint64 ID = 0;
    QString PictureName;  // the thumbnail's name (ThumbnailName of the page title)
    QString PictFileName; // where the picture is written out: Temp/<name>.Jpg
    QString PictPathName; // the page address
    QString PictDesc;     // the page title
    QString PictSearch1;  // the page title again
    QDateTime DateCreated;
    QDateTime DateLastUpdated;
};

// The page pictures of the "Thumbnails" table, in "ID" order (the order they were
// captured). The records are held without their pictures; a picture's JPEG bytes are
// read when asked for, so a thousand pictures cost little until they are shown.
class ThumbnailStore : public QObject
{
    Q_OBJECT

public:
    // The declared width of "PictureName"; a thumbnail name is never longer.
    static constexpr int PictureNameWidth = 50;

    explicit ThumbnailStore(Database &database, QObject *parent = nullptr);

    // Reads the records from the database (opening it when it is not open yet),
    // followed by those kept for this run only. False when the database could not be
    // read.
    bool load();
    const QList<ThumbnailRecord> &records() const { return m_records; }
    // The row of the record with this ID, or -1.
    int rowOf(qint64 id) const;
    // The JPEG bytes of the record with this ID; empty when it has none or they cannot
    // be read.
    QByteArray picture(qint64 id) const;

    // Appends a record with its picture in one statement, so it is kept whole or not
    // at all, and gives it its ID. When the database cannot keep it, the record is
    // kept for this run only (negative ID) and the problem is told once. A database
    // that could not be opened before is tried again, and once it opens its records
    // are read first. The row.
    int add(ThumbnailRecord record, const QByteArray &jpeg);
    // Deletes the record with this ID and its picture; false (nothing changed) when
    // the database could not delete it.
    bool remove(qint64 id);

    // The file-safe name of a capture of the page titled title: the word after "www."
    // of a title that is an address, the text after the first ":" of other titles with
    // a full stop, else the whole title; characters a file name cannot hold become
    // "_", and the name is cut to PictureNameWidth without splitting a character.
    static QString ThumbnailName(const QString &title);

signals:
    void aboutToReload();
    void reloaded();
    void aboutToBeInserted(int row);
    void inserted(int row);
    void aboutToBeRemoved(int row);
    void removed(int row);
    // A picture was added or deleted.
    void changed();

private:
    Database &m_database;
    QList<ThumbnailRecord> m_records;
    // The pictures the database could not keep, by their (negative) IDs.
    QHash<qint64, QByteArray> m_unkept;
    qint64 m_lastUnkeptId = 0;
};
