// Every store that reads its file whole and rewrites it whole, on a file that was read
// only in part (larger than the size limit) or could not be read: a change is not saved
// over it, the reason names the file, and every byte of the file stays. A whole file of
// the same kind is saved, so that the refusal is what keeps it.

#include "FileBytes.h"
#include "TestMain.h"
#include "Unreadable.h"

#include "settings/store/Settings.h"
#include "app/store/HistoryStore.h"
#include "buttons/store/ButtonStore.h"
#include "common/LineFile.h"
#include "common/ProgramPaths.h"
#include "lists/store/ListStore.h"
#include "mail/store/AddressBook.h"
#include "mail/store/MailLog.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Makes a change to what a store read and saves it; false with *error when refused.
using Save = std::function<bool(QString *error)>;
// Reads the store's file(s) in folder and gives what saves a change.
using Load = std::function<Save(const QString &folder)>;

// Repeats format count times, numbering from 1: every "%n" in a line becomes its number and each
// line ends in CR LF, so ("A%n", 2) gives "A1\r\nA2\r\n".
QByteArray numberedLines(const char *format, int count)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += QByteArray(format).replace("%n", QByteArray::number(i)) + "\r\n";
    return bytes;
}

// One case of the test: the store's load, the file whose damage it must notice, and the seed
// contents of every file it reads, listed so the test can check afterwards that none of them
// changed.
struct Kind
{
    QString file;                                 // the file that is damaged
    QList<std::pair<QString, QByteArray>> files;  // every file the store reads, whole
    Load load;
};

// Each load reads its files at once and returns a Save that owns the store through a shared
// pointer, so what was read at load time, while the file was damaged, is what the later save works
// from.
QList<Kind> kinds()
{
    const QByteArray lists = numberedLines("List %n|@|Pages of list %n|@||@|", 200);
    // 400 page lines, all of them for List 1.
    const QByteArray details = numberedLines("List 1|@|http://page%n.example/", 400);
    Settings defaults;
    defaults.SetDefaultOptions();
    defaults.SetDefaultColors();

    return {
        {"WebPageList.Ini", {{"WebPageList.Ini", lists}, {"WebPageListDtl.Ini", details}},
         [](const QString &folder) -> Save {
             auto store = std::make_shared<ListStore>(folder);
             store->LoadWebPageLists();
             // The change is made only when the test calls save, after the size limit is back or
             // the file is readable again, so a refusal must come from what was recorded at load.
             return [store](QString *error) {
                 store->renameList(0, QStringLiteral("Renamed"));
                 return store->SaveWebPageLists(error);
             };
         }},
        // What was seen: one page deleted in "Add Web Pages", then saved.
        {"WebPageListDtl.Ini", {{"WebPageList.Ini", lists}, {"WebPageListDtl.Ini", details}},
         [](const QString &folder) -> Save {
             auto store = std::make_shared<ListStore>(folder);
             store->LoadWebPageLists();
             return [store](QString *error) {
                 store->removePage(0, 0);
                 return store->SaveWebPageListDetails(error);
             };
         }},
        // The times file is the largest, so that the half of it that is read still takes
        // the list files whole.
        {"ListTimes.ini",
         {{"WebPageList.Ini", lists},
          {"WebPageListDtl.Ini", details},
          {"ListTimes.ini", numberedLines("%n|@|1|@|List 1|@|http://page%n.example/", 400).repeated(4)}},
         [](const QString &folder) -> Save {
             auto store = std::make_shared<ListStore>(folder);
             store->LoadWebPageLists();
             return [store](QString *error) {
                 store->setPageSeconds(0, 0, 99);
                 return store->SavePageTimes(error);
             };
         }},
        {"WebButtons.Ini", {{"WebButtons.Ini", numberedLines("%n##http://button.example/%n", 34).repeated(20)}},
         [](const QString &folder) -> Save {
             auto store = std::make_shared<ButtonStore>(folder);
             // Each read line goes to the slot of its 1-based number; the file repeats numbers 1
             // to 34 twenty times, so later lines overwrite the same 34 slots, and each number is
             // taken to lie within ButtonCount.
             QStringList fields(ButtonStore::ButtonCount);
             for (const ButtonStore::ButtonLine &line : store->read().lines)
                 fields[line.number - 1] = line.address;
             // mutable because the closure edits its own copy of fields before writing the whole
             // set.
             return [store, fields](QString *error) mutable {
                 fields[0] = QStringLiteral("http://changed.example/");
                 return store->write(fields, error);
             };
         }},
        {"MailAddr.MLS", {{"MailAddr.MLS", numberedLines("Person %n | person%n@example.org", 300)}},
         [](const QString &folder) -> Save {
             auto book = std::make_shared<AddressBook>(ProgramPaths(folder));
             book->LoadEMailList();
             return [book](QString *error) {
                 book->add(AddressBook::entry(QStringLiteral("New"), QStringLiteral("new@example.org")));
                 return book->SaveEMailList(error);
             };
         }},
        {"EMail.Log", {{"EMail.Log", numberedLines("file%n.txt - someone@example.org - 12/1/26 10:00:00", 300)}},
         [](const QString &folder) -> Save {
             auto log = std::make_shared<MailLog>(ProgramPaths(folder));
             const QStringList lines = log->GetEMailLog();
             // The whole log is rebuilt from the lines captured at load plus one new line.
             return [log, lines](QString *error) {
                 return log->BuildEMailLog(lines + QStringList{QStringLiteral("new.txt - a@example.org - now")}, error);
             };
         }},
        {"History.Ini", {{"History.Ini", "## 12/1/26\r\n" + numberedLines("Page %n - http://p%n.example/ - then", 300)}},
         [](const QString &folder) -> Save {
             auto history = std::make_shared<HistoryStore>();
             // The same path is captured for the save, since HistoryStore is handed the file on
             // each call rather than a folder.
             const QString path = folder + QStringLiteral("/History.Ini");
             history->LoadHistory(path);
             return [history, path](QString *error) {
                 history->AddHistoryDay(QStringLiteral("12/13/26"));
                 history->AddHistoryEntry(QStringLiteral("New - http://new.example/ - now"));
                 return history->SaveHistory(path, error);
             };
         }},
        {"Options.INI", {{"Options.INI", {}}},
         [](const QString &folder) -> Save {
             auto g = std::make_shared<Settings>();
             g->ProgramFolder = folder;
             // The window placement read with the options is kept alive beside them and handed
             // back to SaveOptions, which takes both.
             auto frame = std::make_shared<SavedPlacement>();
             const QString path = folder + QStringLiteral("/Options.INI");
             g->LoadOptions(path, *frame);
             return [g, frame, path](QString *error) {
                 g->StartPage1 = QStringLiteral("http://changed.example/");
                 return g->SaveOptions(path, *frame, error);
             };
         }},
        {"Colors.Ini", {{"Colors.Ini", QByteArray("-16777211\r\n").repeated(25)}},
         [](const QString &folder) -> Save {
             auto g = std::make_shared<Settings>();
             g->ProgramFolder = folder;
             g->LoadColors();
             return [g](QString *error) {
                 g->MainWindowColor = 255;
                 return g->SaveColors(error);
             };
         }},
    };
}

// None is the control row: there the save must succeed and change the file.
enum class Damage { None, LargerThanTheLimit, Unreadable };

} // namespace

// Registered so Load and Damage can be QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(Load)
Q_DECLARE_METATYPE(Damage)

class TestKeptFiles : public QObject
{
    Q_OBJECT

private slots:
    // Crosses every kind with each of the three damages, so the nine kinds give 27 rows named like
    // "History.Ini, unreadable".
    void aFileNotReadWholeIsNotRewritten_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<QByteArray>>("contents");
        QTest::addColumn<Load>("load");
        QTest::addColumn<Damage>("damage");
        const std::pair<const char *, Damage> damages[] = {
            {"whole", Damage::None},
            {"larger than the limit", Damage::LargerThanTheLimit},
            {"unreadable", Damage::Unreadable},
        };
        for (const Kind &kind : kinds()) {
            QStringList names;
            QList<QByteArray> contents;
            // The file pairs are split into two lists kept index for index, one column each.
            for (const auto &[name, bytes] : kind.files) {
                names << name;
                contents << bytes;
            }
            for (const auto &[label, damage] : damages)
                QTest::addRow("%s, %s", qPrintable(kind.file), label) << kind.file << names << contents << kind.load << damage;
        }
    }

    void aFileNotReadWholeIsNotRewritten()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QFETCH(QList<QByteArray>, contents);
        QFETCH(Load, load);
        QFETCH(Damage, damage);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A program folder anyone may list, so that names are found in any letter case
        // also while the file itself cannot be read.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                      | QFile::ExeOther));
        // Seeds every file; an empty entry is replaced by what SaveOptions wrote, so contents ends
        // up holding the exact bytes on disk for the comparisons below.
        for (qsizetype i = 0; i < names.size(); ++i) {
            QByteArray bytes = contents.at(i);
            if (bytes.isEmpty()) {
                // Options.INI as the program writes it.
                Settings g;
                g.ProgramFolder = dir.path();
                g.SetDefaultOptions();
                g.StartPage1 = QStringLiteral("http://start.example/");
                QVERIFY(g.SaveOptions(dir.filePath(names.at(i)), SavedPlacement{1, 2, 300, 400}));
                bytes = readBytes(dir.filePath(names.at(i)));
            } else {
                QVERIFY(writeBytes(dir.filePath(names.at(i)), bytes));
            }
            contents[i] = bytes;
        }
        const QString path = dir.filePath(file);

        Save save;
        const qint64 limit = LineFile::sizeLimit();
        switch (damage) {
        case Damage::None:
            save = load(dir.path());
            break;
        case Damage::LargerThanTheLimit:
            // Half the damaged file's size makes the read stop partway through it; the limit is
            // put back as soon as load returns, so the save runs under the normal limit.
            LineFile::setSizeLimit(QFileInfo(path).size() / 2);
            save = load(dir.path());
            LineFile::setSizeLimit(limit);
            break;
        case Damage::Unreadable:
            // Load runs inside whileUnreadable, whose result must be true; the save runs only
            // after it returns.
            QVERIFY(whileUnreadable(path, [&] { save = load(dir.path()); }));
            break;
        }

        QString error;
        const bool saved = save(&error);
        if (damage == Damage::None) {
            QVERIFY2(saved, qPrintable(error));
            // The control must change the damaged file's bytes, which shows the same save would
            // reach the disk, so in damaged rows it is the refusal that keeps them.
            QVERIFY(readBytes(path) != contents.at(names.indexOf(file)));
            return;
        }
        QVERIFY(!saved);
        // The reason must name the damaged file and say which damage it was: "could not be read"
        // or "read only in part".
        QVERIFY2(error.contains(file), qPrintable(error));
        QVERIFY2(error.contains(damage == Damage::Unreadable ? QLatin1String("could not be read")
                                                             : QLatin1String("read only in part")),
                 qPrintable(error));
        // Every file of the kind, not only the damaged one, must keep each byte.
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(readBytes(dir.filePath(names.at(i))), contents.at(i));
        // No extra file may be left in the folder, such as a temporary copy.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), names.size());
    }
};

KAVIMO_TEST_MAIN(TestKeptFiles)
#include "tst_KeptFiles.moc"
