// The address book file MailAddr.MLS in a temporary program folder: a book brought over
// from the Windows program reads right and is rewritten without losing an entry, a file
// that could not be read whole is never rewritten, and the entry form, its duplicates
// and its refusals.

#include "FileBytes.h"
#include "TestMain.h"
#include "Unreadable.h"
#include "common/LineFile.h"
#include "common/ProgramPaths.h"
#include "mail/store/AddressBook.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each test function gets an empty temporary program folder from init, so a book file exists only
// when the test itself writes one with writeBytes.
class tst_AddressBook : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves the whole run; init empties and re-creates it before every test
    // function, so no book file carries over from one test to the next.
    QTemporaryDir m_dir;
    // Rebuilt in init for the freshly emptied folder; each AddressBook below is constructed from
    // it by reference and lives only inside one test function.
    std::unique_ptr<ProgramPaths> m_paths;

    // The name in its usual letter case; theFileIsFoundUnderAnyLetterCase checks that this exact
    // name is not created when the file already exists under another case.
    QString bookPath() const { return m_dir.filePath(QStringLiteral("MailAddr.MLS")); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // removeRecursively deletes the folder itself as well as its contents, so mkpath on the
        // next line must create it again before ProgramPaths points at it.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        m_paths = std::make_unique<ProgramPaths>(m_dir.path());
    }

    // Reading takes Windows-1252 bytes and CR LF line ends, and saving writes every entry back as
    // UTF-8, in the same order, with the new one after them.
    void aWindowsBookIsReadAndRewrittenWhole()
    {
        // As the Windows program left it: Windows-1252, CR LF, an entry without a name.
        QVERIFY(writeBytes(bookPath(), QByteArray("M\xFCller | mueller@example.de\r\n"
                                                  "Ren\xE9 Dupr\xE9 | rene@example.fr\r\n"
                                                  " | nobody@example.org\r\n"
                                                  "Bob | bob@example.com\r\n")));
        AddressBook book(*m_paths);
        // The tester checks the model's rows and signals on every change, such as the add below,
        // and reports a broken rule as a QtTest failure.
        QAbstractItemModelTester tester(&book, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(book.LoadEMailList());
        const QStringList read{QStringLiteral("Müller | mueller@example.de"), QStringLiteral("René Dupré | rene@example.fr"),
                               QStringLiteral(" | nobody@example.org"), QStringLiteral("Bob | bob@example.com")};
        // Entries are kept exactly as the lines read, including the leading blank of the entry
        // without a name.
        QCOMPARE(book.entries(), read);
        QCOMPARE(book.rowCount(), 4);
        QCOMPARE(book.index(1).data().toString(), read.at(1));

        // AddressBook::entry joins name and address with " | ", as the expected file content below
        // shows.
        QVERIFY(book.add(AddressBook::entry(QStringLiteral("Zoë"), QStringLiteral("zoe@example.org"))));
        QString error;
        QVERIFY2(book.SaveEMailList(&error), qPrintable(error));
        // The rewritten file is UTF-8 with CR LF after every line, the last one included; the old
        // lines keep their order and the new entry comes last.
        QCOMPARE(readBytes(bookPath()), (read.join(QLatin1String("\r\n")) + QStringLiteral("\r\nZoë | zoe@example.org\r\n")).toUtf8());

        AddressBook again(*m_paths);
        QVERIFY(again.LoadEMailList());
        // Reading the UTF-8 file gives the same entries, so loading accepts both this encoding and
        // Windows-1252.
        QCOMPARE(again.entries(), book.entries());
    }

    void aMissingFileIsFalseAndKeepsTheEntries()
    {
        AddressBook book(*m_paths);
        // A missing file makes the load return false, leaves the book empty and creates no file.
        QVERIFY(!book.LoadEMailList());
        QCOMPARE(book.rowCount(), 0);
        QVERIFY(book.add(QStringLiteral("Ann | ann@example.org")));
        // A failed load leaves the entries already in memory as they were.
        QVERIFY(!book.LoadEMailList());
        QCOMPARE(book.entries(), QStringList{QStringLiteral("Ann | ann@example.org")});
        QVERIFY(!QFile::exists(bookPath()));

        // The error pointer may be left out; a successful save creates the missing file.
        QVERIFY(book.SaveEMailList());
        QCOMPARE(readBytes(bookPath()), QByteArray("Ann | ann@example.org\r\n"));
    }

    void theFileIsFoundUnderAnyLetterCase()
    {
        // The name differs from bookPath only in letter case, so on a case-sensitive file system
        // it is a separate file that the book still has to find.
        const QString other = m_dir.filePath(QStringLiteral("MAILADDR.mls"));
        QVERIFY(writeBytes(other, "Ann | ann@example.org\r\n"));
        AddressBook book(*m_paths);
        QVERIFY(book.LoadEMailList());
        QVERIFY(book.add(QStringLiteral("Bob | bob@example.org")));
        QVERIFY(book.SaveEMailList());
        // The save goes to the file that was found under the other case, and bookPath is never
        // created beside it.
        QCOMPARE(readBytes(other), QByteArray("Ann | ann@example.org\r\nBob | bob@example.org\r\n"));
        QVERIFY(!QFile::exists(bookPath()));
    }

    void aFileNotReadWholeIsNeverRewritten_data()
    {
        // True shrinks the read limit below the file size so only a part is read; false makes the
        // file unreadable.
        QTest::addColumn<bool>("inPart"); // else not at all
        QTest::newRow("larger than the read limit") << true;
        QTest::newRow("not readable") << false;
    }

    void aFileNotReadWholeIsNeverRewritten()
    {
        QFETCH(bool, inPart);
        const QByteArray bytes = "Ann | ann@example.org\r\nBob | bob@example.org\r\nCarl | carl@example.org\r\n";
        QVERIFY(writeBytes(bookPath(), bytes));
        AddressBook book(*m_paths);
        if (inPart) {
            const qint64 limit = LineFile::sizeLimit();
            LineFile::setSizeLimit(30);
            QVERIFY(book.LoadEMailList());
            // The size limit is shared by every LineFile, so the old value is put back for the
            // rest of this test and for later tests.
            LineFile::setSizeLimit(limit);
        } else {
            // whileUnreadable runs the lambda while the file cannot be read; the load fails and
            // reads no entry.
            QVERIFY(whileUnreadable(bookPath(), [&] { QVERIFY(!book.LoadEMailList()); }));
        }
        // Ann is the only row after the partial read; an unreadable file gives none.
        QCOMPARE(book.rowCount(), inPart ? 1 : 0);

        QVERIFY(book.add(QStringLiteral("Dora | dora@example.org")));
        QString error;
        // The save is refused, the error names the file with native separators, and the file keeps
        // its original bytes.
        QVERIFY(!book.SaveEMailList(&error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(bookPath())), qPrintable(error));
        QCOMPARE(readBytes(bookPath()), bytes);

        // Once the file is read whole, the book is written as usual.
        QVERIFY(book.LoadEMailList());
        // Dora can be added again because the reload replaced the entries in memory with the
        // file's three, dropping the Dora added before it.
        QVERIFY(book.add(QStringLiteral("Dora | dora@example.org")));
        QVERIFY2(book.SaveEMailList(&error), qPrintable(error));
        // The added entry is appended after the three lines already in the file.
        QCOMPARE(readBytes(bookPath()), bytes + "Dora | dora@example.org\r\n");
    }

    void duplicatesAreWholeEntriesInAnyLetterCase_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("same") << "Ann Lee | ann@example.org" << true;
        QTest::newRow("other letter case") << "ANN lee | Ann@Example.ORG" << true;
        QTest::newRow("same address, other name") << "Annie | ann@example.org" << false;
        QTest::newRow("same name, other address") << "Ann Lee | lee@example.org" << false;
        // A trailing blank makes this a different entry, so blanks are compared exactly and are
        // not trimmed.
        QTest::newRow("blanks count") << "Ann Lee | ann@example.org " << false;
        // Matches the empty entry " | " that the test adds first.
        QTest::newRow("empty entry") << " | " << true;
    }

    void duplicatesAreWholeEntriesInAnyLetterCase()
    {
        QFETCH(QString, entry);
        QFETCH(bool, duplicate);
        AddressBook book(*m_paths);
        QSignalSpy changed(&book, &AddressBook::changed);
        QVERIFY(book.add(QStringLiteral("Ann Lee | ann@example.org")));
        QVERIFY(book.add(QStringLiteral(" | ")));
        // The candidate is upper-cased before the check, so the comparison of whole entries
        // ignores letter case.
        QCOMPARE(book.ChkDuplicates(entry.toUpper()), duplicate);
        // add refuses a duplicate and returns false for it.
        QCOMPARE(book.add(entry), !duplicate);
        QCOMPARE(book.rowCount(), duplicate ? 2 : 3);
        // changed fires once for each accepted add: twice for the two set-up entries, and a third
        // time only when the new entry is not a duplicate.
        QCOMPARE(changed.size(), duplicate ? 2 : 3);
    }

    void anEntryIsSplitAtItsFirstBar_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << "Ann | ann@example.org" << "Ann" << "ann@example.org";
        QTest::newRow("no name") << " | ann@example.org" << "" << "ann@example.org";
        QTest::newRow("both empty") << " | " << "" << "";
        QTest::newRow("blanks kept") << " Ann  |  ann@example.org " << " Ann " << " ann@example.org ";
        // The split is made at the first bar, so any later bar stays in the address.
        QTest::newRow("bar in the address") << "Ann | a|b@example.org" << "Ann" << "a|b@example.org";
        // Lines edited by hand.
        QTest::newRow("no blanks around the bar") << "Ann|ann@example.org" << "Ann" << "ann@example.org";
        // A line without a bar counts as an address with an empty name.
        QTest::newRow("no bar") << "ann@example.org" << "" << "ann@example.org";
        QTest::newRow("empty line") << "" << "" << "";
    }

    void anEntryIsSplitAtItsFirstBar()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QCOMPARE(AddressBook::nameOf(entry), name);
        QCOMPARE(AddressBook::addressOf(entry), address);
    }

    void entriesThatWouldNotReadBackAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("refusal"); // a word of the reason; empty: accepted
        QTest::newRow("plain") << "Ann" << "ann@example.org" << "";
        QTest::newRow("both empty") << "" << "" << "";
        QTest::newRow("bar in the address") << "Ann" << "a|b@example.org" << "";
        // A line break in the name or the address would split the entry over two lines of the
        // file.
        QTest::newRow("line feed in the name") << "Ann\nLee" << "ann@example.org" << "one line";
        QTest::newRow("carriage return in the address") << "Ann" << "ann@example.org\rbob@example.org" << "one line";
        // A bar in the name would move the split point, so the name would not read back as it was
        // entered.
        QTest::newRow("bar in the name") << "Ann | Lee" << "ann@example.org" << "\"|\"";
        // 250 characters is the longest name or address accepted; 251 is refused with a reason
        // that mentions 250.
        QTest::newRow("full width") << QString(250, QLatin1Char('n')) << QString(250, QLatin1Char('a')) << "";
        QTest::newRow("name too long") << QString(251, QLatin1Char('n')) << "ann@example.org" << "250";
        QTest::newRow("address too long") << "Ann" << QString(251, QLatin1Char('a')) << "250";
    }

    void entriesThatWouldNotReadBackAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, refusal);
        // refusal returns an empty string for an entry it accepts, and otherwise the reason shown
        // to the user.
        const QString why = AddressBook::refusal(name, address);
        if (refusal.isEmpty()) {
            QVERIFY2(why.isEmpty(), qPrintable(why));
            // What is accepted reads back as it was entered.
            AddressBook book(*m_paths);
            // The round trip goes through a save to the file and a fresh book that loads it, so an
            // accepted entry comes back as the same name and address.
            QVERIFY(book.add(AddressBook::entry(name, address)));
            QVERIFY(book.SaveEMailList());
            AddressBook again(*m_paths);
            QVERIFY(again.LoadEMailList());
            QCOMPARE(again.rowCount(), 1);
            QCOMPARE(AddressBook::nameOf(again.entries().at(0)), name);
            QCOMPARE(AddressBook::addressOf(again.entries().at(0)), address);
        } else {
            QVERIFY2(why.contains(refusal), qPrintable(why));
        }
    }

    void removingAnEntryLeavesTheOthersInOrder()
    {
        QVERIFY(writeBytes(bookPath(), "A | a@x\r\nB | b@x\r\nC | c@x\r\n"));
        AddressBook book(*m_paths);
        QAbstractItemModelTester tester(&book, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(book.LoadEMailList());
        // Removing row 1 drops B and leaves A and C in order; row 7 does not exist, and removing
        // it changes nothing.
        book.remove(1);
        book.remove(7);
        QVERIFY(book.SaveEMailList());
        QCOMPARE(readBytes(bookPath()), QByteArray("A | a@x\r\nC | c@x\r\n"));
    }
};

KAVIMO_TEST_MAIN(tst_AddressBook)
#include "tst_AddressBook.moc"
