// The local database on real SQLite files in a temporary program folder: created with
// its tables, brought up to date, and left untouched when it cannot be used.

#include "DatabaseLock.h"
#include "FileBytes.h"
#include "TestMain.h"

#include "database/store/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// "name type" of each column of table, in order.
QStringList columnsOf(const Database &database, const QString &table)
{
    // Field 1 of table_info is the column name and field 2 its declared type, giving entries such
    // as "ID INTEGER" in declaration order.
    QStringList columns;
    QSqlQuery query = database.run(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (query.next())
        columns << query.value(1).toString() + QLatin1Char(' ') + query.value(2).toString();
    return columns;
}

QStringList thumbnailNames(const Database &database)
{
    QStringList names;
    // Ordering by ID returns the names in the order the rows were inserted.
    QSqlQuery query = database.run(QStringLiteral("SELECT PictureName FROM Thumbnails ORDER BY ID"));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// The full column lists, compared in order, so a new database must declare every column with these
// exact names and types.
const QStringList ThumbnailColumns = {
    "ID INTEGER", "PictureName VARCHAR(50)", "PictFileName VARCHAR(50)", "PictPathName VARCHAR(250)",
    "PictDesc VARCHAR(150)", "PictSearch1 VARCHAR(50)", "DateCreated DATETIME",
    "DateLastUpdated DATETIME", "Picture BLOB", "PictureSize INTEGER"};

const QStringList AccountColumns = {
    "ID INTEGER", "AccountName VARCHAR(25)", "POPServerName VARCHAR(50)", "POPServerUser VARCHAR(25)",
    "POPServerPassword VARCHAR(15)", "POPServerPort INTEGER", "SMTPServerName VARCHAR(50)",
    "SMTPServerUser VARCHAR(25)", "SMTPServerPassword VARCHAR(15)", "SMTPUserEMail VARCHAR(25)",
    "SMTPPort INTEGER", "SMTPAuth INTEGER", "LastUpdated DATETIME", "POPSecurity VARCHAR(10)",
    "SMTPSecurity VARCHAR(10)"};

} // namespace

using Spoil = std::function<bool(const QString &path)>;
// The declaration lets a Spoil function travel through a QTest data column and QFETCH.
Q_DECLARE_METATYPE(Spoil)

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void createdWithItsTablesWhenMissing()
    {
        QTemporaryDir dir;
        Database database(dir.path());
        QSignalSpy problems(&database, &Database::problemFound);
        // Opening a new folder creates FileCnfg.db and both tables, switches the journal to WAL
        // and reports no problem.
        QVERIFY(database.open());
        QVERIFY(database.isWritable());
        QCOMPARE(database.path(), dir.filePath(QStringLiteral("FileCnfg.db")));
        QVERIFY(QFileInfo::exists(database.path()));
        QCOMPARE(columnsOf(database, QStringLiteral("Thumbnails")), ThumbnailColumns);
        QCOMPARE(columnsOf(database, QStringLiteral("EMailCfg")), AccountColumns);
        QSqlQuery journal = database.run(QStringLiteral("PRAGMA journal_mode"));
        QVERIFY(journal.next());
        QCOMPARE(journal.value(0).toString(), QStringLiteral("wal"));
        QCOMPARE(problems.count(), 0);
    }

    void widthsAreDeclaredNotEnforced()
    {
        QTemporaryDir dir;
        Database database(dir.path());
        QVERIFY(database.open());
        // The address is 419 characters, well over the VARCHAR(250) declared for PictPathName.
        const QString address = QStringLiteral("http://example.org/") + QString(400, QLatin1Char('a'));
        bool ok = false;
        database.run(QStringLiteral("INSERT INTO Thumbnails (PictPathName) VALUES (?)"), {address}, &ok);
        QVERIFY(ok);
        QSqlQuery query = database.run(QStringLiteral("SELECT PictPathName FROM Thumbnails"));
        QVERIFY(query.next());
        // SQLite keeps declared widths only as type names, so the whole text comes back.
        QCOMPARE(query.value(0).toString(), address);
    }

    void valuesAreBoundNotSpliced()
    {
        QTemporaryDir dir;
        Database database(dir.path());
        QVERIFY(database.open());
        const QString hostile = QStringLiteral("x'); DROP TABLE Thumbnails; --");
        bool ok = false;
        // The text is passed as a bound parameter. Had it been pasted into the SQL, the DROP would
        // have removed Thumbnails.
        database.run(QStringLiteral("INSERT INTO Thumbnails (PictureName) VALUES (?)"), {hostile}, &ok);
        QVERIFY(ok);
        QCOMPARE(thumbnailNames(database), QStringList{hostile});
    }

    void aNewAccountGetsItsDefaults()
    {
        // What the mail accounts rely on: a record given only its name has the usual
        // ports, "Simple Login" and empty texts.
        QTemporaryDir dir;
        Database database(dir.path());
        QVERIFY(database.open());
        bool ok = false;
        database.run(QStringLiteral("INSERT INTO EMailCfg (AccountName) VALUES (?)"), {QStringLiteral("Home")}, &ok);
        QVERIFY(ok);
        QSqlQuery query = database.run(QStringLiteral(
            "SELECT POPServerPort, SMTPPort, SMTPAuth, POPServerName, SMTPUserEMail FROM EMailCfg"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 110);
        QCOMPARE(query.value(1).toInt(), 25);
        // SMTPAuth 1 is the value the test names "Simple Login".
        QCOMPARE(query.value(2).toInt(), 1);
        // A null value's toString() is an empty string and QString() compares equal to it, so
        // these checks pass for empty text and for NULL alike.
        QCOMPARE(query.value(3).toString(), QString());
        QCOMPARE(query.value(4).toString(), QString());
    }

    void anOlderFileIsBroughtUpToDate()
    {
        // A file with an older, narrower "Thumbnails" and no "EMailCfg" keeps its
        // records and gets what it lacks.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FileCnfg.db"));
        {
            QString error;
            // A raw connection under its own name writes the older layout. The inner block ends
            // before removeDatabase, so no query or handle still uses the connection when it is
            // removed.
            QSqlDatabase older = Database::connect(path, QStringLiteral("older"), false, 0, &error);
            QVERIFY2(older.isOpen(), qPrintable(error));
            QSqlQuery query(older);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE Thumbnails (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                              "PictureName VARCHAR(50), Picture BLOB)")));
            QVERIFY(query.exec(QStringLiteral("INSERT INTO Thumbnails (PictureName, Picture) VALUES ('kept', x'FFD8')")));
            older.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("older"));

        Database database(dir.path());
        QVERIFY(database.open());
        // Only the count is compared, because columns added to an old table come after its
        // existing ones and so are not in the declared order.
        QCOMPARE(columnsOf(database, QStringLiteral("Thumbnails")).size(), ThumbnailColumns.size());
        QCOMPARE(columnsOf(database, QStringLiteral("EMailCfg")), AccountColumns);
        QCOMPARE(thumbnailNames(database), QStringList{"kept"});
        QSqlQuery picture = database.run(QStringLiteral("SELECT Picture, PictPathName FROM Thumbnails"));
        QVERIFY(picture.next());
        QCOMPARE(picture.value(0).toByteArray(), QByteArray("\xFF\xD8"));
        // A column added for the old record holds NULL.
        QVERIFY(picture.value(1).isNull());
    }

    void anUnusableFileIsLeftAsItIs_data()
    {
        QTest::addColumn<Spoil>("spoil");
        QTest::newRow("not a database") << Spoil([](const QString &path) {
            QByteArray bytes(64 * 1024, Qt::Uninitialized);
            // The fixed seed makes the "random" file the same on every run.
            QRandomGenerator random(7);
            for (char &c : bytes)
                c = char(random.bounded(256));
            return writeBytes(path, bytes);
        });
        QTest::newRow("a text file") << Spoil([](const QString &path) {
            return writeBytes(path, QByteArray("Kavimo pictures\r\n").repeated(300));
        });
        QTest::newRow("a database whose header is damaged") << Spoil([](const QString &path) {
            QByteArray bytes = readBytes(path);
            // The first 16 bytes of an SQLite file are its header string. Overwriting them keeps
            // the size but makes the file unrecognisable.
            bytes.replace(0, 16, "Damaged header!!");
            return writeBytes(path, bytes);
        });
    }

    void anUnusableFileIsLeftAsItIs()
    {
        QFETCH(Spoil, spoil);
        QTemporaryDir dir;
        {
            Database good(dir.path());
            QVERIFY(good.open());
            // DELETE mode leaves the whole database in FileCnfg.db with no -wal file beside it, so
            // the spoiler rewrites everything there is to read.
            QVERIFY(good.connection().exec(QStringLiteral("PRAGMA journal_mode = DELETE")).isActive());
        }
        const QString path = dir.filePath(QStringLiteral("FileCnfg.db"));
        QVERIFY(spoil(path));
        // This snapshot lets the last check prove that the failed open wrote nothing to the file.
        const QByteArray before = readBytes(path);

        Database database(dir.path());
        QSignalSpy problems(&database, &Database::problemFound);
        QVERIFY(!database.open());
        QVERIFY(!database.isOpen());
        QVERIFY(!database.isWritable());
        // Asked again, or told of a later problem: the user has been told once.
        QVERIFY(!database.open());
        database.reportProblem(QStringLiteral("a later problem"));
        // Two failed opens and a later reportProblem together emit problemFound only once.
        QCOMPARE(problems.count(), 1);
        QVERIFY2(problems.at(0).at(0).toString().contains(QStringLiteral("FileCnfg.db")),
                 qPrintable(problems.at(0).at(0).toString()));
        bool ok = true;
        // A run on a database that failed to open reports failure through ok instead of writing.
        database.run(QStringLiteral("INSERT INTO Thumbnails (PictureName) VALUES (?)"), {QStringLiteral("x")}, &ok);
        QVERIFY(!ok);
        QCOMPARE(readBytes(path), before);
    }

    void aFileLockedByAnotherProgramIsNotChanged()
    {
        QTemporaryDir dir;
        {
            Database first(dir.path());
            QVERIFY(first.open());
            bool ok = false;
            first.run(QStringLiteral("INSERT INTO Thumbnails (PictureName) VALUES (?)"), {QStringLiteral("mine")}, &ok);
            QVERIFY(ok);
        }
        // Another program holds the file for itself.
        QString error;
        QSqlDatabase other = Database::connect(dir.filePath(QStringLiteral("FileCnfg.db")), QStringLiteral("other"),
                                               false, 0, &error);
        QVERIFY2(other.isOpen(), qPrintable(error));
        QSqlQuery lock(other);
        // Exclusive locking mode, an exclusive transaction and an uncommitted write together keep
        // the file locked while the second Database tries to open it.
        QVERIFY(lock.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY2(lock.exec(QStringLiteral("INSERT INTO Thumbnails (PictureName) VALUES ('theirs')")),
                 qPrintable(lock.lastError().text()));

        {
            Database database(dir.path());
            QSignalSpy problems(&database, &Database::problemFound);
            QVERIFY(!database.open());
            QCOMPARE(problems.count(), 1);
        }

        // The other connection must be committed, its query finished, the connection closed and
        // the handle dropped, in that order, before removeDatabase can let it go.
        QVERIFY(other.commit());
        lock.finish();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        Database after(dir.path());
        QVERIFY(after.open());
        // Both records are there, so the failed open lost neither the first writer's record nor
        // the locking program's record.
        QCOMPARE(thumbnailNames(after), QStringList({"mine", "theirs"}));
    }

    // A lock another program held at the first try is gone at the next: the database
    // opens then, having told of the lock once.
    void aLockedFileIsTriedAgain()
    {
        QTemporaryDir dir;
        {
            Database first(dir.path());
            QVERIFY(first.open());
        }
        DatabaseLock lock(dir.filePath(Database::FileName));
        QVERIFY2(lock.held(), qPrintable(lock.error()));
        Database database(dir.path());
        QSignalSpy problems(&database, &Database::problemFound);
        // Two opens fail while the lock is held, yet only one problem is counted at the end.
        QVERIFY(!database.open());
        QVERIFY(!database.open());
        QVERIFY(lock.release());
        QVERIFY(database.open());
        QVERIFY(database.isWritable());
        // Once the lock is released, the record written under it is visible.
        QCOMPARE(thumbnailNames(database), QStringList{"theirs"});
        QCOMPARE(problems.count(), 1);
    }

    void aFolderThatCannotBeWrittenIsLeftToTheFrameToTell()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("plain")), "not a folder"));
        // This folder lies below a plain file, so it cannot be created.
        Database database(dir.filePath(QStringLiteral("plain/program")));
        QSignalSpy problems(&database, &Database::problemFound);
        QVERIFY(!database.open());
        database.reportProblem(QStringLiteral("a picture was not kept"));
        // Neither the failed open nor the later report emits problemFound, and the plain file
        // keeps its bytes.
        QCOMPARE(problems.count(), 0);
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("plain"))), QByteArray("not a folder"));
    }

    void aReadOnlyFileIsReadButNotWritten()
    {
        QTemporaryDir dir;
        {
            Database first(dir.path());
            QVERIFY(first.open());
            bool ok = false;
            first.run(QStringLiteral("INSERT INTO Thumbnails (PictureName) VALUES (?)"), {QStringLiteral("kept")}, &ok);
            QVERIFY(ok);
        }
        const QString path = dir.filePath(QStringLiteral("FileCnfg.db"));
        // Only read permissions remain on the database file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // A user who can still write the file cannot test the read-only case, so the test is
        // skipped.
        if (QFileInfo(path).isWritable())
            QSKIP("this user may write any file (root), so no file is read-only to it");
        Database database(dir.path());
        QSignalSpy problems(&database, &Database::problemFound);
        QVERIFY(database.open());
        QVERIFY(!database.isWritable());
        // The database opens for reading and stays unwritable, and the read-only state is reported
        // once.
        QCOMPARE(problems.count(), 1);
        QCOMPARE(thumbnailNames(database), QStringList{"kept"});
    }
};

KAVIMO_TEST_MAIN(TestDatabase)
#include "tst_Database.moc"
