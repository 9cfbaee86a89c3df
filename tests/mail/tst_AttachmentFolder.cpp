// Saving attachments and unpacking zips from strangers: names that try to leave the
// folder, links, zip slip, zip bombs and damaged zips.

#include "TestMessages.h"
#include "TestRegistry.h"
#include "mail/store/AttachmentFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file below folder, as paths relative to it.
QStringList everything(const QString &folder)
{
    QStringList files;
    QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        files << info.fileName();
        if (info.isDir() && !info.isSymLink())
            for (const QString &inner : everything(info.filePath()))
                files << info.fileName() + QLatin1Char('/') + inner;
    }
    files.sort();
    return files;
}

} // namespace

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
        QTest::newRow("leading dots") << "..hidden" << "hidden";
        QTest::newRow("device name") << "CON" << "_CON";
        QTest::newRow("device name with extension") << "nul.txt" << "_nul.txt";
        QTest::newRow("control characters") << QStringLiteral("a\x01" "b\x7f" "c.txt") << "a_b_c.txt";
        QTest::newRow("direction mark") << QString::fromUtf8("photo\u202Egpj.exe") << "photogpj.exe";
        QTest::newRow("trailing dots and blanks") << "report. . " << "report";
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
        const QString path = AttachmentFolder(folder).save(name, "content", &error);
        QCOMPARE(path, folder + QLatin1Char('/') + saved);
        QCOMPARE(read(path), QByteArray("content"));
        QCOMPARE(everything(dir.path()), QStringList({"EMailAttachments", "EMailAttachments/" + saved}));
    }

    void longNamesKeepTheirExtension()
    {
        QTemporaryDir dir;
        QString error;
        const QString path = AttachmentFolder(dir.path()).save(QString(300, QChar(0x00e9)) + QLatin1String(".pdf"), "x", &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        QVERIFY(path.endsWith(QLatin1String(".pdf")));
        QVERIFY(QFileInfo(path).fileName().toUtf8().size() <= 200);
    }

    void savingAgainReplacesAndNeverFollowsALink()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("EMailAttachments"));
        QDir().mkpath(folder);
        const QString outside = dir.filePath(QStringLiteral("outside.txt"));
        QVERIFY(write(outside, "keep me"));
        QVERIFY(QFile::link(outside, folder + QLatin1String("/notes.txt")));
        AttachmentFolder attachments(folder);
        QString error;
        QCOMPARE(attachments.save(QStringLiteral("notes.txt"), "first", &error), folder + QLatin1String("/notes.txt"));
        QCOMPARE(read(outside), QByteArray("keep me"));
        QVERIFY(!QFileInfo(folder + QLatin1String("/notes.txt")).isSymLink());
        QCOMPARE(attachments.save(QStringLiteral("notes.txt"), "second", &error), folder + QLatin1String("/notes.txt"));
        QCOMPARE(read(folder + QLatin1String("/notes.txt")), QByteArray("second"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"});
    }

    void unpacksIntoItsFolder()
    {
        QTemporaryDir dir;
        AttachmentFolder attachments(dir.path());
        QString error;
        const QString zip = attachments.save(QStringLiteral("pics.holiday.zip"),
                                             TestMessages::zip({{QStringLiteral("a.jpg"), "A"},
                                                                {QStringLiteral("more/b.jpg"), "B"},
                                                                {QStringLiteral("empty/"), ""}}),
                                             &error);
        const AttachmentFolder::Unpacked unpacked = attachments.unzip(zip);
        QCOMPARE(unpacked.error, QString());
        QCOMPARE(unpacked.folder, dir.filePath(QStringLiteral("pics")));
        QCOMPARE(unpacked.files, QStringList({dir.filePath(QStringLiteral("pics/a.jpg")),
                                              dir.filePath(QStringLiteral("pics/more/b.jpg"))}));
        QCOMPARE(read(dir.filePath(QStringLiteral("pics/more/b.jpg"))), QByteArray("B"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("pics/empty"))).isDir());
        QCOMPARE(unpacked.skipped, 0);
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
        QCOMPARE(unpacked.skipped, 5);
        QCOMPARE(unpacked.files, QStringList{folder + QLatin1String("/slip/fine.txt")});
        QCOMPARE(everything(dir.path()),
                 QStringList({"EMailAttachments", "EMailAttachments/slip", "EMailAttachments/slip.zip",
                              "EMailAttachments/slip/fine.txt"}));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"slip.zip"});
    }

    void refusesBombsAndLinkedFolders_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<int>("entries");
        QTest::addColumn<qint64>("totalBytes");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QString>("error");
        QTest::newRow("packed too tightly") << TestMessages::zip({{QStringLiteral("zeros.bin"), QByteArray(50 << 20, '\0')},
                                                                 {QStringLiteral("ok.txt"), "ok"}})
                                            << 10000 << (qint64(1) << 30) << 1 << QString();
        QTest::newRow("too many files") << TestMessages::zip({{QStringLiteral("1"), "1"}, {QStringLiteral("2"), "2"},
                                                              {QStringLiteral("3"), "3"}})
                                        << 2 << (qint64(1) << 30) << 0 << "holds more than 2 files";
        QTest::newRow("too large in all") << TestMessages::zip({{QStringLiteral("a"), QByteArray(3000, 'a')}})
                                          << 10000 << qint64(2000) << 0 << "would unpack to more than";
        QTest::newRow("damaged") << TestMessages::zip({{QStringLiteral("a.txt"), QByteArray(5000, 'a')}}).left(60)
                                 << 10000 << (qint64(1) << 30) << 0 << "is not a zip that can be read";
    }
    void refusesBombsAndLinkedFolders()
    {
        QFETCH(QByteArray, zip);
        QFETCH(int, entries);
        QFETCH(qint64, totalBytes);
        QFETCH(int, skipped);
        QFETCH(QString, error);
        QTemporaryDir dir;
        AttachmentFolder attachments(dir.path());
        QString saveError;
        const QString path = attachments.save(QStringLiteral("bomb.zip"), zip, &saveError);
        AttachmentFolder::Limits limits;
        limits.entries = entries;
        limits.totalBytes = totalBytes;
        const AttachmentFolder::Unpacked unpacked = attachments.unzip(path, limits);
        QVERIFY2(error.isEmpty() ? unpacked.error.isEmpty() : unpacked.error.contains(error), qPrintable(unpacked.error));
        QCOMPARE(unpacked.skipped, skipped);
        QCOMPARE(read(path), zip); // what was saved stays
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("bomb/zeros.bin"))));
    }

    void unpackFolderMustNotBeALink()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("EMailAttachments"));
        QDir().mkpath(folder);
        QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), folder + QLatin1String("/pics")));
        AttachmentFolder attachments(folder);
        QString error;
        const QString zip = attachments.save(QStringLiteral("pics.zip"), TestMessages::zip({{QStringLiteral("a"), "a"}}), &error);
        const AttachmentFolder::Unpacked unpacked = attachments.unzip(zip);
        QVERIFY(unpacked.error.contains(QLatin1String("could not be made")));
        QVERIFY(QDir(dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
    }
};

KAVIMO_TEST(tst_AttachmentFolder)
#include "tst_AttachmentFolder.moc"
