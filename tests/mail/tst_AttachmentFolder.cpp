// Saving attachments and unpacking zips from strangers: names that try to leave the
// folder, links, zip slip, zip bombs and damaged zips.

#include "FileBytes.h"
#include "TestMain.h"
#include "TestMessages.h"
#include "mail/store/AttachmentFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every file below folder, as paths relative to it.
QStringList everything(const QString &folder)
{
    QStringList files;
    QDir dir(folder);
    // Hidden and system entries are listed too, so no file that a save or unzip leaves behind is
    // missed.
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        files << info.fileName();
        // A link to a folder is listed by its own name only and is never entered, so a link
        // pointing out of the folder does not list what is outside.
        if (info.isDir() && !info.isSymLink())
            for (const QString &inner : everything(info.filePath()))
                files << info.fileName() + QLatin1Char('/') + inner;
    }
    // Sorting makes the comparisons independent of directory order; a folder such as "a" sorts
    // before its own entries such as "a/b".
    files.sort();
    return files;
}

} // namespace

// Each test uses its own QTemporaryDir, and the checks cover both what AttachmentFolder writes and
// that nothing appears outside its folder.
class tst_AttachmentFolder : public QObject
{
    Q_OBJECT

private slots:
    void namesBecomeBare_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        QTest::newRow("parent folders") << "../../evil" << "evil";
        QTest::newRow("backslash parents") << "..\\..\\evil" << "evil";
        QTest::newRow("absolute path") << "/etc/passwd" << "passwd";
        QTest::newRow("drive letter") << "C:evil.txt" << "evil.txt";
        QTest::newRow("Windows path") << "C:\\Windows\\evil.txt" << "evil.txt";
        // Leading dots are removed, so a saved name never starts with a dot.
        QTest::newRow("leading dots") << "..hidden" << "hidden";
        // A device name gets a leading underscore, with or without an extension.
        QTest::newRow("device name") << "CON" << "_CON";
        QTest::newRow("device name with extension") << "nul.txt" << "_nul.txt";
        // Each control character, \x01 and \x7f here, becomes an underscore.
        QTest::newRow("control characters") << QStringLiteral("a\x01" "b\x7f" "c.txt") << "a_b_c.txt";
        // The direction mark is removed altogether rather than replaced, so the name shows its
        // real extension.
        QTest::newRow("direction mark") << QString::fromUtf8("photo\u202Egpj.exe") << "photogpj.exe";
        QTest::newRow("trailing dots and blanks") << "report. . " << "report";
        // When nothing is left of the name, the fallback "attachment" is used.
        QTest::newRow("nothing left") << "../.." << "attachment";
        QTest::newRow("empty") << "" << "attachment";
        QTest::newRow("unicode kept") << QString::fromUtf8("Grüße.pdf") << QString::fromUtf8("Grüße.pdf");
    }
    void namesBecomeBare()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("EMailAttachments"));
        QString error;
        // save creates the EMailAttachments folder, which does not exist yet, and returns the full
        // path of the written file.
        const QString path = AttachmentFolder(folder).save(name, "content", &error);
        QCOMPARE(path, folder + QLatin1Char('/') + saved);
        QCOMPARE(readBytes(path), QByteArray("content"));
        // The only things in the temporary folder are the attachment folder and the one saved
        // file.
        QCOMPARE(everything(dir.path()), QStringList({"EMailAttachments", "EMailAttachments/" + saved}));
    }

    void longNamesKeepTheirExtension()
    {
        QTemporaryDir dir;
        QString error;
        // 300 copies of é are 600 bytes of UTF-8; the saved name is cut to at most 200 bytes while
        // ".pdf" stays at its end.
        const QString path = AttachmentFolder(dir.path()).save(QString(300, QChar(0x00e9)) + QLatin1String(".pdf"), "x", &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        QVERIFY(path.endsWith(QLatin1String(".pdf")));
        QVERIFY(QFileInfo(path).fileName().toUtf8().size() <= 200);
    }

    void savingNeverReplacesNorFollowsALink()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("EMailAttachments"));
        QDir().mkpath(folder);
        const QString outside = dir.filePath(QStringLiteral("outside.txt"));
        QVERIFY(writeBytes(outside, "keep me"));
        // notes.txt in the attachment folder is a link to a file outside it.
        QVERIFY(QFile::link(outside, folder + QLatin1String("/notes.txt")));
        AttachmentFolder attachments(folder);
        QString error;
        // The link is neither written through nor replaced, even though the bytes match its
        // target; the file goes to the next free name, "notes (2).txt".
        QCOMPARE(attachments.save(QStringLiteral("notes.txt"), "keep me", &error), folder + QLatin1String("/notes (2).txt"));
        QCOMPARE(readBytes(outside), QByteArray("keep me"));
        QVERIFY(QFileInfo(folder + QLatin1String("/notes.txt")).isSymLink());
        // Only the link and the new file are in the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"notes (2).txt", "notes.txt"}));
    }

    // Two messages carrying report.txt keep both; the same one shown again keeps one.
    void savingKeepsEarlierFilesOfTheSameName()
    {
        QTemporaryDir dir;
        AttachmentFolder attachments(dir.path());
        QString error;
        const auto save = [&](const QString &name, const QByteArray &content) {
            return QFileInfo(attachments.save(name, content, &error)).fileName();
        };
        QCOMPARE(save(QStringLiteral("report.txt"), "first"), QStringLiteral("report.txt"));
        QCOMPARE(save(QStringLiteral("report.txt"), "second"), QStringLiteral("report (2).txt"));
        QCOMPARE(save(QStringLiteral("report.txt"), "third"), QStringLiteral("report (3).txt"));
        // Bytes equal to those of an existing numbered file return that file instead of writing a
        // fourth copy.
        QCOMPARE(save(QStringLiteral("report.txt"), "second"), QStringLiteral("report (2).txt"));
        QCOMPARE(save(QStringLiteral("README"), "a"), QStringLiteral("README"));
        QCOMPARE(save(QStringLiteral("README"), "b"), QStringLiteral("README (2)"));
        QCOMPARE(save(QStringLiteral("empty"), ""), QStringLiteral("empty"));
        // Saving the same empty content again returns the existing empty file.
        QCOMPARE(save(QStringLiteral("empty"), ""), QStringLiteral("empty"));
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("report.txt"))), QByteArray("first"));
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("report (2).txt"))), QByteArray("second"));
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("report (3).txt"))), QByteArray("third"));
        // Six files in all: the three reports, README, "README (2)" and empty.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);
    }

    void partsWithoutANameAreNamedFromTheirType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("saved");
        QTest::newRow("picture") << "" << QByteArray("image/png") << "picture.png";
        QTest::newRow("JPEG picture") << "" << QByteArray("image/jpeg") << "picture.jpg";
        QTest::newRow("text") << "" << QByteArray("text/plain") << "text.txt";
        QTest::newRow("message") << "" << QByteArray("message/rfc822") << "message.eml";
        QTest::newRow("PDF") << "" << QByteArray("application/pdf") << "attachment.pdf";
        // An unknown type and a missing type both fall back to "attachment" without an extension.
        QTest::newRow("unknown type") << "" << QByteArray("application/x-kavimo-nothing") << "attachment";
        QTest::newRow("no type") << "" << QByteArray() << "attachment";
        // When the given name leaves nothing, the name is taken from the type as if none had been
        // given.
        QTest::newRow("a name that leaves nothing") << "../.." << QByteArray("image/gif") << "picture.gif";
        QTest::newRow("a name wins") << "logo.png" << QByteArray("image/jpeg") << "logo.png";
    }
    void partsWithoutANameAreNamedFromTheirType()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, type);
        QFETCH(QString, saved);
        QTemporaryDir dir;
        QString error;
        // The MIME type is the fourth argument; the expected path has no numbered suffix because
        // each row uses a new folder.
        QCOMPARE(AttachmentFolder(dir.path()).save(name, "bytes", &error, type), dir.filePath(saved));
    }

    void unpacksIntoItsFolder()
    {
        QTemporaryDir dir;
        AttachmentFolder attachments(dir.path());
        QString error;
        // The unpack folder is named from the part before the first dot, so "pics.holiday.zip"
        // unpacks into "pics".
        const QString zip = attachments.save(QStringLiteral("pics.holiday.zip"),
                                             TestMessages::zip({{QStringLiteral("a.jpg"), "A"},
                                                                {QStringLiteral("more/b.jpg"), "B"},
                                                                {QStringLiteral("empty/"), ""}}),
                                             &error);
        // With no Limits given, unzip uses the default limits.
        const AttachmentFolder::Unpacked unpacked = attachments.unzip(zip);
        QCOMPARE(unpacked.error, QString());
        QCOMPARE(unpacked.folder, dir.filePath(QStringLiteral("pics")));
        // files lists only files, in zip order; the "empty/" entry becomes a folder that is not
        // listed.
        QCOMPARE(unpacked.files, QStringList({dir.filePath(QStringLiteral("pics/a.jpg")),
                                              dir.filePath(QStringLiteral("pics/more/b.jpg"))}));
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("pics/more/b.jpg"))), QByteArray("B"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("pics/empty"))).isDir());
        QCOMPARE(unpacked.heldBack, QStringList());
        // The report is empty when nothing was held back and there was no error.
        QCOMPARE(unpacked.report(QStringLiteral("pics.holiday.zip")), QString());
    }

    // A second zip of the same base name never replaces what the first unpacked.
    void unpackingKeepsEarlierFiles()
    {
        QTemporaryDir dir;
        AttachmentFolder attachments(dir.path());
        QString error;
        const QString first = attachments.save(QStringLiteral("pics.zip"), TestMessages::zip({{QStringLiteral("a.jpg"), "one"}}), &error);
        const QString second = attachments.save(QStringLiteral("pics.old.zip"), TestMessages::zip({{QStringLiteral("a.jpg"), "two"}}), &error);
        // "pics.zip" and "pics.old.zip" both unpack into the same "pics" folder.
        QCOMPARE(attachments.unzip(first).files, QStringList{dir.filePath(QStringLiteral("pics/a.jpg"))});
        // The second a.jpg has other bytes, so it gets the numbered name instead of replacing the
        // first.
        QCOMPARE(attachments.unzip(second).files, QStringList{dir.filePath(QStringLiteral("pics/a (2).jpg"))});
        // Unzipping the first zip again finds a.jpg with the same bytes and reuses it, making no
        // third copy.
        QCOMPARE(attachments.unzip(first).files, QStringList{dir.filePath(QStringLiteral("pics/a.jpg"))});
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("pics/a.jpg"))), QByteArray("one"));
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("pics/a (2).jpg"))), QByteArray("two"));
    }

    void leavesOutWhatWouldEscape()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("EMailAttachments"));
        AttachmentFolder attachments(folder);
        QString error;
        const QString zip = attachments.save(QStringLiteral("slip.zip"),
                                             TestMessages::zip({{QStringLiteral("../evil.txt"), "up"},
                                                                {QStringLiteral("ok/../../../evil2.txt"), "up"},
                                                                {QStringLiteral("/tmp/evil3.txt"), "abs"},
                                                                {QStringLiteral("C:/evil4.txt"), "drive"},
                                                                {QStringLiteral("link"), "/etc/passwd", true},
                                                                {QStringLiteral("fine.txt"), "fine"}}),
                                             &error);
        const AttachmentFolder::Unpacked unpacked = attachments.unzip(zip);
        QCOMPARE(unpacked.error, QString());
        // Each held-back entry is its path inside the zip followed by this reason.
        const QString unsafe = QStringLiteral(" (unsafe path: it would leave the folder)");
        // Held-back entries keep their zip order; the entry flagged true is a link, which gets its
        // own reason.
        QCOMPARE(unpacked.heldBack, QStringList({"../evil.txt" + unsafe, "ok/../../../evil2.txt" + unsafe,
                                                 "/tmp/evil3.txt" + unsafe, "C:/evil4.txt" + unsafe,
                                                 "link (a link or special file)"}));
        // The report is a heading naming the zip, then each held-back entry on its own line,
        // indented four spaces.
        QCOMPARE(unpacked.report(QStringLiteral("slip.zip")),
                 QStringLiteral("Not unpacked from slip.zip:\n    ") + unpacked.heldBack.join(QStringLiteral("\n    ")));
        QCOMPARE(unpacked.files, QStringList{folder + QLatin1String("/slip/fine.txt")});
        // Nothing is written outside the attachment folder, and the unpack folder holds only
        // fine.txt.
        QCOMPARE(everything(dir.path()),
                 QStringList({"EMailAttachments", "EMailAttachments/slip", "EMailAttachments/slip.zip",
                              "EMailAttachments/slip/fine.txt"}));
        // Apart from the unpack folder, the zip is the only file in the attachment folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"slip.zip"});
    }

    void refusesBombsAndLinkedFolders_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<int>("entries");
        QTest::addColumn<qint64>("totalBytes");
        QTest::addColumn<QStringList>("heldBack");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("unpacked");
        // 50 << 20 is 52,428,800 zero bytes, which pack into 49 KB according to the expected
        // message.
        const QByteArray zeros = TestMessages::zip({{QStringLiteral("zeros.bin"), QByteArray(50 << 20, '\0')},
                                                    {QStringLiteral("ok.txt"), "ok"}});
        // With 10000 entries and 1 << 30 bytes (1 GiB) allowed, only the packing ratio refuses
        // zeros.bin; ok.txt is still unpacked.
        QTest::newRow("packed too tightly") << zeros << 10000 << (qint64(1) << 30)
                                            << QStringList{"zeros.bin (too large: 50 MB packed into 49 KB)"} << QString()
                                            << QStringList{"ok.txt"};
        QTest::newRow("nothing but a bomb")
            << TestMessages::zip({{QStringLiteral("zeros.bin"), QByteArray(50 << 20, '\0')}}) << 10000
            << (qint64(1) << 30) << QStringList{"zeros.bin (too large: 50 MB packed into 49 KB)"} << QString()
            << QStringList();
        // An entry of exactly the size from which the ratio counts is held to it.
        QTest::newRow("at the ratio's threshold")
            << TestMessages::zip({{QStringLiteral("zeros.bin"), QByteArray(1 << 20, '\0')}}) << 10000
            << (qint64(1) << 30) << QStringList{"zeros.bin (too large: 1 MB packed into 1 KB)"} << QString()
            << QStringList();
        // Three files over a limit of 2 refuse the whole zip with an error, so no single entry is
        // reported as held back.
        QTest::newRow("too many files") << TestMessages::zip({{QStringLiteral("1"), "1"}, {QStringLiteral("2"), "2"},
                                                              {QStringLiteral("3"), "3"}})
                                        << 2 << (qint64(1) << 30) << QStringList() << "holds more than 2 files"
                                        << QStringList();
        // 3000 declared bytes exceed the 2000-byte cap, and nothing is unpacked.
        QTest::newRow("too large in all") << TestMessages::zip({{QStringLiteral("a"), QByteArray(3000, 'a')}})
                                          << 10000 << qint64(2000) << QStringList() << "would unpack to" << QStringList();
        // 1500 + 500 makes exactly 2000, which is refused too, so the total has to stay below the
        // cap.
        QTest::newRow("declared size equal to the cap")
            << TestMessages::zip({{QStringLiteral("a"), QByteArray(1500, 'a')}, {QStringLiteral("b"), QByteArray(500, 'b')}})
            << 10000 << qint64(2000) << QStringList() << "would unpack to" << QStringList();
        // Only the first 60 bytes of the zip remain, which gives an error that the zip cannot be
        // read.
        QTest::newRow("damaged") << TestMessages::zip({{QStringLiteral("a.txt"), QByteArray(5000, 'a')}}).left(60)
                                 << 10000 << (qint64(1) << 30) << QStringList() << "is not a zip that can be read"
                                 << QStringList();
    }
    void refusesBombsAndLinkedFolders()
    {
        QFETCH(QByteArray, zip);
        QFETCH(int, entries);
        QFETCH(qint64, totalBytes);
        QFETCH(QStringList, heldBack);
        QFETCH(QString, error);
        QFETCH(QStringList, unpacked);
        QTemporaryDir dir;
        AttachmentFolder attachments(dir.path());
        QString saveError;
        const QString path = attachments.save(QStringLiteral("bomb.zip"), zip, &saveError);
        // Fields other than entries and totalBytes keep their default values.
        AttachmentFolder::Limits limits;
        limits.entries = entries;
        limits.totalBytes = totalBytes;
        const AttachmentFolder::Unpacked result = attachments.unzip(path, limits);
        // An empty error column means no error is expected; otherwise the expected text has to
        // appear in the error.
        QVERIFY2(error.isEmpty() ? result.error.isEmpty() : result.error.contains(error), qPrintable(result.error));
        QCOMPARE(result.heldBack, heldBack);
        // Refusing all or part of a zip leaves the saved zip file in place with the same bytes.
        QCOMPARE(readBytes(path), zip); // what was saved stays
        // A refused entry is never written, not even partly.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("bomb/zeros.bin"))));
        // What was unpacked is there; a zip of which nothing was leaves no folder.
        QStringList expected{"bomb.zip"};
        // The unpack folder exists only when at least one entry was unpacked.
        if (!unpacked.isEmpty())
            expected << "bomb";
        for (const QString &name : unpacked)
            expected << "bomb/" + name;
        expected.sort();
        QCOMPARE(everything(dir.path()), expected);
        // The user is told everything held back and why.
        const QString report = result.report(QStringLiteral("bomb.zip"));
        // The report is empty exactly when nothing was held back and there is no error.
        QCOMPARE(report.isEmpty(), heldBack.isEmpty() && error.isEmpty());
        for (const QString &held : heldBack)
            QVERIFY2(report.contains(held), qPrintable(report));
        // The error text is part of the report; an empty error matches every report.
        QVERIFY(report.contains(result.error));
    }

    void longReportsAreSummedUp()
    {
        AttachmentFolder::Unpacked unpacked;
        // Forty held-back entries, more than the report lists one by one.
        for (int i = 1; i <= 40; ++i)
            unpacked.heldBack << QStringLiteral("link%1 (a link or special file)").arg(i);
        unpacked.error = QStringLiteral("It stopped.");
        // The bell character \x07 is removed from the zip name in the report's heading.
        const QStringList lines = unpacked.report(QStringLiteral("many\x07.zip")).split(QLatin1Char('\n'));
        // 18 lines: the heading, 15 entries, the "and 25 more" line and the error.
        QCOMPARE(lines.size(), 18);
        QCOMPARE(lines.first(), QStringLiteral("Not unpacked from many.zip:"));
        QCOMPARE(lines.at(15), QStringLiteral("    link15 (a link or special file)"));
        QCOMPARE(lines.at(16), QStringLiteral("    and 25 more"));
        QCOMPARE(lines.last(), QStringLiteral("It stopped."));
    }

    void unpackFolderMustNotBeALink()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("EMailAttachments"));
        QDir().mkpath(folder);
        QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
        // The unpack folder "pics" already exists as a link to another folder.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), folder + QLatin1String("/pics")));
        AttachmentFolder attachments(folder);
        QString error;
        const QString zip = attachments.save(QStringLiteral("pics.zip"), TestMessages::zip({{QStringLiteral("a"), "a"}}), &error);
        const AttachmentFolder::Unpacked unpacked = attachments.unzip(zip);
        // Unzipping into a linked folder fails with an error, and nothing is written into the
        // folder it points to.
        QVERIFY(unpacked.error.contains(QLatin1String("could not be made")));
        QVERIFY(QDir(dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
    }
};

KAVIMO_TEST_MAIN(tst_AttachmentFolder)
#include "tst_AttachmentFolder.moc"
