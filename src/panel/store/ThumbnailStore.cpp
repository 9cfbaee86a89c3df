/*
 * Holds the page-picture records of the Thumbnails table in ID order, while each picture's JPEG
 * bytes stay in the database until picture() fetches them one at a time. load() replaces the whole
 * list between aboutToReload and reloaded. add() and remove() change one row between their before
 * and after signals, so a model built on the store can follow each step. Records the database
 * refused get negative IDs, and their bytes are held in m_unkept; load() carries these records
 * over, so they outlast a reload. ThumbnailName() turns a page title into a short name that a file
 * path can hold.
 */
#include "panel/store/ThumbnailStore.h"

#include "database/store/Database.h"

#include <QTextBoundaryFinder>

namespace {

// Where the database did not take a picture, the user is told this once.
QString notKept(const QString &why)
{
    return QStringLiteral("The page picture could not be kept in the database: %1\n"
                          "New page pictures are shown until Kavimo closes but are not kept.")
        .arg(why);
}

bool unfitForFileName(QChar c)
{
    static const QString unfit = QStringLiteral("/\\?=;<>#@:*|\"");
    // Besides the listed characters, every control character, such as a tab or newline, is
    // refused.
    return unfit.contains(c) || c.category() == QChar::Other_Control;
}

// The longest start of text of at most width characters that ends between two
// characters as the reader sees them (never inside a surrogate pair or an accent).
QString cutAtCharacter(const QString &text, int width)
{
    // A text of exactly width characters is kept whole, with no boundary search.
    if (text.size() <= width)
        return text;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    boundaries.setPosition(width);
    // Example: with width 50 and a surrogate pair at 49 and 50, position 50 falls inside the pair,
    // so the cut moves back to 49 and 49 units are kept.
    if (!boundaries.isAtBoundary())
        boundaries.toPreviousBoundary();
    // qMax keeps the length from going below zero when no earlier boundary is found.
    return text.left(qMax<qsizetype>(0, boundaries.position()));
}

} // namespace

ThumbnailStore::ThumbnailStore(Database &database, QObject *parent)
    : QObject(parent)
    , m_database(database)
{
}

bool ThumbnailStore::load()
{
    // The list is built apart and swapped in at the end, so listeners see the old list until
    // aboutToReload.
    QList<ThumbnailRecord> records;
    bool ok = m_database.open();
    if (ok) {
        QString error;
        QSqlQuery query = m_database.run(
            QStringLiteral("SELECT ID, PictureName, PictFileName, PictPathName, PictDesc, PictSearch1, "
                           "DateCreated, DateLastUpdated FROM Thumbnails ORDER BY ID"),
            {}, &ok, &error);
        // A failed open or query leaves ok false, so no rows are read and records ends up holding
        // only the unkept ones added below.
        while (ok && query.next()) {
            ThumbnailRecord record;
            record.ID = query.value(0).toLongLong();
            record.PictureName = query.value(1).toString();
            record.PictFileName = query.value(2).toString();
            record.PictPathName = query.value(3).toString();
            record.PictDesc = query.value(4).toString();
            record.PictSearch1 = query.value(5).toString();
            record.DateCreated = query.value(6).toDateTime();
            record.DateLastUpdated = query.value(7).toDateTime();
            records.append(record);
        }
        if (!ok)
            m_database.reportProblem(QStringLiteral("The page pictures could not be read from %1: %2")
                                         .arg(m_database.path(), error));
    }
    // Pictures of this run that the database could not keep stay until the end.
    for (const ThumbnailRecord &record : std::as_const(m_records)) {
        // Only negative IDs are carried over; their bytes stay in m_unkept, which load() never
        // clears.
        if (record.ID < 0)
            records.append(record);
    }
    emit aboutToReload();
    m_records = records;
    emit reloaded();
    return ok;
}

int ThumbnailStore::rowOf(qint64 id) const
{
    // The scan is plain because the list is not sorted by ID as a whole: negative IDs follow the
    // database ones.
    for (int row = 0; row < m_records.size(); ++row) {
        if (m_records.at(row).ID == id)
            return row;
    }
    return -1;
}

QByteArray ThumbnailStore::picture(qint64 id) const
{
    // Negative IDs were never written, so their bytes come from the copy held here; an unknown one
    // gives an empty array.
    if (id < 0)
        return m_unkept.value(id);
    bool ok = false;
    QSqlQuery query = m_database.run(QStringLiteral("SELECT Picture FROM Thumbnails WHERE ID = ?"), {id}, &ok);
    // An ID with no row gives an empty array, the same as a failed query.
    return ok && query.next() ? query.value(0).toByteArray() : QByteArray();
}

int ThumbnailStore::add(ThumbnailRecord record, const QByteArray &jpeg)
{
    // This is taken before open() so that a database opening only on this call can be told apart.
    // Its rows are then read in before the new row index is taken.
    const bool wasOpen = m_database.isOpen();
    bool ok = m_database.open() && m_database.isWritable();
    // Opened only now (another program held it locked until now): the pictures it
    // keeps show from here on too.
    if (!wasOpen && m_database.isOpen())
        load();
    // This is the reason told when the database cannot be opened or written; a failing statement
    // can give its own reason through error.
    QString error = QStringLiteral("it cannot be written");
    if (ok) {
        QSqlQuery query = m_database.run(
            QStringLiteral("INSERT INTO Thumbnails (PictureName, PictFileName, PictPathName, PictDesc, "
                           "PictSearch1, DateCreated, DateLastUpdated, Picture) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {record.PictureName, record.PictFileName, record.PictPathName, record.PictDesc,
             record.PictSearch1, record.DateCreated, record.DateLastUpdated, jpeg},
            &ok, &error);
        if (ok)
            record.ID = query.lastInsertId().toLongLong();
    }
    if (!ok) {
        // IDs count down from -1 (-1, -2, ...), so unkept IDs never clash with each other or with
        // the zero default.
        record.ID = --m_lastUnkeptId;
        m_unkept.insert(record.ID, jpeg);
        // This is reported on each failed add, through the database's own report.
        m_database.reportProblem(notKept(error));
    }
    // The row is the list size before appending, counted after any load() above, so a store of 3
    // records puts the new one at row 3.
    const int row = int(m_records.size());
    emit aboutToBeInserted(row);
    m_records.append(record);
    emit inserted(row);
    emit changed();
    return row;
}

bool ThumbnailStore::remove(qint64 id)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    // Only IDs above zero are deleted from the table; a negative one was never written, so only
    // its record and held bytes go.
    if (id > 0) {
        bool ok = false;
        QString error;
        m_database.run(QStringLiteral("DELETE FROM Thumbnails WHERE ID = ?"), {id}, &ok, &error);
        if (!ok) {
            m_database.reportProblem(QStringLiteral("The page picture could not be deleted from %1: %2")
                                         .arg(m_database.path(), error));
            // The record stays in the list and no signals are sent.
            return false;
        }
    }
    // This has no effect for IDs the database kept.
    m_unkept.remove(id);
    emit aboutToBeRemoved(row);
    m_records.removeAt(row);
    emit removed(row);
    emit changed();
    return true;
}

QString ThumbnailStore::ThumbnailName(const QString &title)
{
    QString name = title;
    const qsizetype stop = title.indexOf(QLatin1Char('.'));
    if (stop >= 3 && QStringView(title).mid(stop - 3, 3) == QLatin1String("www")) {
        name = title.mid(stop + 1);
        const qsizetype next = name.indexOf(QLatin1Char('.'));
        if (next >= 0)
            name.truncate(next);
    } else if (stop >= 0) {
        // Example: "Docs:page.html" has a full stop and a colon, giving "page.html"; a titled page
        // with a full stop but no colon keeps the whole title.
        const qsizetype colon = title.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            name = title.mid(colon + 1);
    }
    for (QChar &c : name) {
        if (unfitForFileName(c))
            c = QLatin1Char('_');
    }
    // The cut comes after replacement; each replaced character swaps one unit for one, so lengths
    // are unchanged.
    name = cutAtCharacter(name, PictureNameWidth);
    // A page without a title or address still gives its picture a name.
    return name.trimmed().isEmpty() ? QStringLiteral("Picture") : name;
}
