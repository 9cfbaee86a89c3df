// The thumbnail store on a real SQLite file: records in "ID" order with their pictures,
// names fit for a file, and pictures that go on when the database cannot keep them.

#include "DatabaseLock.h"
#include "FileBytes.h"
#include "TestMain.h"

#include "database/store/Database.h"
#include "panel/store/ThumbnailStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The name comes from ThumbnailName, so the stored PictureName follows the same rules as the
// thumbnailName rows. The fixed dates let a reload compare timestamps exactly.
ThumbnailRecord recordOf(const QString &title, const QString &address)
{
    ThumbnailRecord record;
    record.PictureName = ThumbnailStore::ThumbnailName(title);
    record.PictFileName = QStringLiteral("/k/Temp/") + record.PictureName + QStringLiteral(".Jpg");
    record.PictPathName = address;
    record.PictDesc = title;
    record.PictSearch1 = title;
    record.DateCreated = QDateTime(QDate(2026, 12, 12), QTime(10, 11, 12));
    record.DateLastUpdated = record.DateCreated;
    return record;
}

// The names are listed in store order, which is the order the tests check.
QStringList namesOf(const ThumbnailStore &store)
{
    QStringList names;
    for (const ThumbnailRecord &record : store.records())
        names << record.PictureName;
    return names;
}

} // namespace

class TestThumbnailStore : public QObject
{
    Q_OBJECT

private slots:
    void thumbnailName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("a title without a full stop is used whole") << "My  page / news" << "My  page _ news";
        QTest::newRow("a www address gives the word after www.") << "www.example.com" << "example";
        QTest::newRow("www. without a further full stop") << "Visit www.example" << "example";
        // With a full stop and a colon in the title, the name is what follows the first colon,
        // leading blank included. A later colon then becomes '_', as in " 10_30".
        QTest::newRow("a full stop and a colon: after the colon") << "Docs 2.0: the guide" << " the guide";
        QTest::newRow("a full stop without a colon") << "Version 2.0 notes" << "Version 2.0 notes";
        QTest::newRow("the nine characters") << "a/b\\c?d=e;f<g>h#i@j" << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("characters a file name cannot hold") << "Say \"hi\" * to | all: now"
                                                            << "Say _hi_ _ to _ all_ now";
        QTest::newRow("colons after the first") << "Time 1.5: 10:30" << " 10_30";
        QTest::newRow("control characters") << QStringLiteral("Tab\there\x01\x1f\x7f") << "Tab_here___";
        // 80 characters are cut to 50, which is the PictureNameWidth limit the test checks below.
        QTest::newRow("over-long name is cut to the field") << QString(80, QLatin1Char('x')) << QString(50, QLatin1Char('x'));
        // U+1F600 takes two UTF-16 units, at positions 49 and 50: it goes whole.
        QTest::newRow("not cut inside a character") << QString(49, QLatin1Char('a')) + QStringLiteral("\U0001F600bc")
                                                  << QString(49, QLatin1Char('a'));
        // The letter e at position 49 and its combining accent at 50 go together, so the cut falls
        // before the e.
        QTest::newRow("not cut between a letter and its accent")
            << QString(49, QLatin1Char('a')) + QStringLiteral("e\u0301zz") << QString(49, QLatin1Char('a'));
        // An empty or all-blank title falls back to "Picture".
        QTest::newRow("a page without a title") << "" << "Picture";
        QTest::newRow("only blanks") << "   " << "Picture";
    }

    void thumbnailName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(ThumbnailStore::ThumbnailName(title), name);
        // Every expected name is checked against the width, so a new row cannot pass with a name
        // that is too long.
        QVERIFY(name.size() <= ThumbnailStore::PictureNameWidth);
    }

    void recordsComeBackInIdOrderWithTheirPictures()
    {
        QTemporaryDir dir;
        const QString longAddress = QStringLiteral("http://example.org/") + QString(300, QLatin1Char('p'));
        {
            Database database(dir.path());
            ThumbnailStore store(database);
            QSignalSpy changed(&store, &ThumbnailStore::changed);
            QVERIFY(store.load());
            // add returns the row of the new record and emits changed each time, so three adds
            // give three signals.
            QCOMPARE(store.add(recordOf("First", "http://a/"), "jpeg-a"), 0);
            // The address of more than 300 characters is checked after the reload, so a long
            // PictPathName must survive storage whole.
            QCOMPARE(store.add(recordOf("www.second.org", longAddress), "jpeg-b"), 1);
            // Two captures of one title give two records of one name.
            QCOMPARE(store.add(recordOf("First", "http://c/"), "jpeg-c"), 2);
            QCOMPARE(changed.count(), 3);
            // Database IDs are positive and increase with each add.
            QVERIFY(store.records().at(0).ID > 0);
            QVERIFY(store.records().at(0).ID < store.records().at(1).ID);
            QVERIFY(store.records().at(1).ID < store.records().at(2).ID);
        }
        Database database(dir.path());
        ThumbnailStore store(database);
        QVERIFY(store.load());
        QCOMPARE(namesOf(store), QStringList({"First", "second", "First"}));
        const ThumbnailRecord &second = store.records().at(1);
        QCOMPARE(second.PictPathName, longAddress);
        QCOMPARE(second.PictDesc, QStringLiteral("www.second.org"));
        QCOMPARE(second.PictSearch1, QStringLiteral("www.second.org"));
        QCOMPARE(second.PictFileName, QStringLiteral("/k/Temp/second.Jpg"));
        QCOMPARE(second.DateCreated, QDateTime(QDate(2026, 12, 12), QTime(10, 11, 12)));
        QCOMPARE(second.DateLastUpdated, second.DateCreated);
        // The picture bytes are kept by ID and read back as written.
        QCOMPARE(store.picture(second.ID), QByteArray("jpeg-b"));
        QCOMPARE(store.rowOf(second.ID), 1);
        // An unknown ID gives row -1 and an empty picture, with no failure.
        QCOMPARE(store.rowOf(987654), -1);
        QCOMPARE(store.picture(987654), QByteArray());
    }

    void deletedPicturesAreGoneAndTheirIdsNotReused()
    {
        QTemporaryDir dir;
        Database database(dir.path());
        ThumbnailStore store(database);
        QVERIFY(store.load());
        store.add(recordOf("A", "http://a/"), "a");
        store.add(recordOf("B", "http://b/"), "b");
        const qint64 last = store.records().at(1).ID;
        QSignalSpy removed(&store, &ThumbnailStore::removed);
        // Removing succeeds once and emits removed once. A second remove of the same ID returns
        // false.
        QVERIFY(store.remove(last));
        QCOMPARE(removed.count(), 1);
        QVERIFY(!store.remove(last));
        QCOMPARE(namesOf(store), QStringList{"A"});
        store.add(recordOf("C", "http://c/"), "c");
        // "ID" order stays capture order.
        QVERIFY(store.records().at(1).ID > last);
        QVERIFY(store.load());
        QCOMPARE(namesOf(store), QStringList({"A", "C"}));
        // Even after a reload, the deleted record's picture is gone.
        QCOMPARE(store.picture(last), QByteArray());
    }

    void picturesGoOnWhenTheDatabaseCannotKeepThem()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FileCnfg.db"));
        // This file, with the database's name but not a valid database, makes load fail without
        // being replaced.
        QVERIFY(writeBytes(path, QByteArray(8192, '\x5a')));
        const QByteArray before = readBytes(path);

        Database database(dir.path());
        QSignalSpy problems(&database, &Database::problemFound);
        ThumbnailStore store(database);
        QVERIFY(!store.load());
        QCOMPARE(store.records().size(), 0);
        store.add(recordOf("One", "http://one/"), "one");
        store.add(recordOf("Two", "http://two/"), "two");
        QCOMPARE(namesOf(store), QStringList({"One", "Two"}));
        const qint64 one = store.records().at(0).ID;
        // Records kept only in memory get negative IDs, so they can never collide with a database
        // ID.
        QVERIFY(one < 0);
        QCOMPARE(store.picture(one), QByteArray("one"));
        // A refresh keeps them for the run; deleting one works as for any other.
        QVERIFY(!store.load());
        QCOMPARE(namesOf(store), QStringList({"One", "Two"}));
        QVERIFY(store.remove(one));
        QCOMPARE(namesOf(store), QStringList{"Two"});
        // Two failed loads and two adds still report the problem only once.
        QCOMPARE(problems.count(), 1);
        // The bad file is left exactly as it was: the store never writes over it.
        QCOMPARE(readBytes(path), before);
    }

    // Another program held the database while Kavimo started; it is tried again when the
    // next picture is captured, and from then on the pictures are kept in it.
    void aDatabaseLockedAtStartIsUsedOnceItIsFree()
    {
        QTemporaryDir dir;
        {
            Database first(dir.path());
            ThumbnailStore earlier(first);
            QVERIFY(earlier.load());
            QVERIFY(earlier.records().isEmpty());
            // The first run stores "Mine" in the database, so the file exists before it is locked.
            earlier.add(recordOf("Mine", "http://mine/"), "mine");
        }
        // While the lock is held, load fails and new records stay in memory with negative IDs.
        DatabaseLock lock(dir.filePath(Database::FileName));
        QVERIFY2(lock.held(), qPrintable(lock.error()));

        Database database(dir.path());
        QSignalSpy problems(&database, &Database::problemFound);
        ThumbnailStore store(database);
        QVERIFY(!store.load());
        QVERIFY(store.records().isEmpty());
        store.add(recordOf("While locked", "http://locked/"), "locked");
        QVERIFY(store.records().at(0).ID < 0);

        QVERIFY(lock.release());
        QSignalSpy reloaded(&store, &ThumbnailStore::reloaded);
        // The add after the release tries the database again. That emits reloaded once and stores
        // the new record with a positive ID, while the memory-only record stays in the list.
        store.add(recordOf("Once free", "http://free/"), "free");
        QCOMPARE(reloaded.count(), 1);
        QCOMPARE(namesOf(store), QStringList({"Mine", "theirs", "While locked", "Once free"}));
        const qint64 kept = store.records().constLast().ID;
        QVERIFY(kept > 0);
        QCOMPARE(store.picture(kept), QByteArray("free"));
        QCOMPARE(problems.count(), 1);

        // Kept in the file: a later run reads it.
        Database later(dir.path());
        ThumbnailStore again(later);
        QVERIFY(again.load());
        // "While locked" is missing in the later run, because a record kept only in memory is not
        // written to the database once it becomes free.
        QCOMPARE(namesOf(again), QStringList({"Mine", "theirs", "Once free"}));
    }
};

KAVIMO_TEST_MAIN(TestThumbnailStore)
#include "tst_ThumbnailStore.moc"
