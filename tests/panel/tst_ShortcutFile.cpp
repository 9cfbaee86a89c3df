// Internet shortcut files as the program writes them and as Windows leaves them, and the
// names favorites get.

#include "FileBytes.h"
#include "TestMain.h"
#include "panel/store/ShortcutFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The data rows feed QFETCH in the test slot of the same name. Each read starts from "previous" so
// that the test can see whether the address was overwritten or left alone.
class TestShortcutFile : public QObject
{
    Q_OBJECT

private slots:
    void writtenShortcutReadsBackItsAddress_data()
    {
        QTest::addColumn<QString>("address");
        // These rows cover an address with its own equals signs, non-ASCII characters and a plain
        // local path, each of which must survive a write and a read unchanged.
        QTest::newRow("plain") << QStringLiteral("https://www.example.org/");
        QTest::newRow("query with equals signs") << QStringLiteral("http://a.example/?x=1&y==2");
        QTest::newRow("non-ASCII") << QStringLiteral("http://b.example/caf\u00e9/\u65e5\u672c");
        QTest::newRow("local file") << QStringLiteral("/home/user/Saved Page.htm");
    }

    void writtenShortcutReadsBackItsAddress()
    {
        QFETCH(QString, address);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Page.Url"));
        QVERIFY(ShortcutFile::write(path, address));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is checked byte for byte. It has two sections ending in CR LF, and the address
        // appears twice, as BASEURL and as URL, all encoded as UTF-8.
        QCOMPARE(file.readAll(), (QStringLiteral("[Default]\r\nBASEURL=%1\r\n[InternetShortcut]\r\nURL=%1\r\n")
                                      .arg(address)).toUtf8());
        QString read = QStringLiteral("previous");
        // The read replaces "previous" with the address, which proves that it parsed the URL line.
        QVERIFY(ShortcutFile::ReadShortcutURL(path, read));
        QCOMPARE(read, address);
    }

    void readsTheLastUrlLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("address");
        // In order, the rows show that blanks around the line and the value are trimmed, and a
        // later URL line replaces an earlier one. The key is case-sensitive, and BASEURL and
        // IconFile lines are ignored. A bare "URL" line is skipped, and only the first '=' splits,
        // so "?a=b" stays whole.
        QTest::newRow("blanks around the line and the address")
            << QByteArray("[InternetShortcut]\r\n   URL=  http://a.example/  \r\n") << QStringLiteral("http://a.example/");
        QTest::newRow("last line wins")
            << QByteArray("URL=http://first.example/\nURL=http://second.example/\n") << QStringLiteral("http://second.example/");
        QTest::newRow("lower case counts for nothing")
            << QByteArray("[InternetShortcut]\r\nurl=http://a.example/\r\n") << QString();
        QTest::newRow("BASEURL and IconFile lines are not addresses")
            << QByteArray("BASEURL=http://base.example/\r\nIconFile=http://a.example/favicon.ico\r\n") << QString();
        QTest::newRow("a URL line without an equals sign")
            << QByteArray("URL=http://a.example/\r\nURL\r\n") << QStringLiteral("http://a.example/");
        QTest::newRow("the address keeps its own equals signs")
            << QByteArray("URL=http://a.example/?a=b\r\n") << QStringLiteral("http://a.example/?a=b");
        // When no URL line is found, the read still succeeds but leaves an empty address rather
        // than the old value.
        QTest::newRow("no URL line") << QByteArray("[InternetShortcut]\r\n") << QString();
        QTest::newRow("empty file") << QByteArray() << QString();
        // The length of 11 is given because the literal holds NUL bytes. Without it the QByteArray
        // would stop at the first zero byte.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x80URL\x00=\x01\r\x9d", 11) << QString();
    }

    void readsTheLastUrlLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, address);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Test.url"));
        // writeBytes puts the raw bytes on disk unchanged, so line endings and undecodable bytes
        // reach the parser as given.
        QVERIFY(writeBytes(path, bytes));
        QString read = QStringLiteral("previous");
        QVERIFY(ShortcutFile::ReadShortcutURL(path, read));
        QCOMPARE(read, address);
    }

    void readsAShortcutMadeOnWindows()
    {
        // Windows-1252, CR LF, extra sections, icon lines and the UTF-7 copy of the address.
        QString read;
        // KAVIMO_FIXTURES points at the test data folder. The é in the expected address shows that
        // the Windows-1252 text is decoded correctly.
        QVERIFY(ShortcutFile::ReadShortcutURL(QStringLiteral(KAVIMO_FIXTURES "/favorites/Windows Favorite.url"), read));
        QCOMPARE(read, QStringLiteral("http://www.example.org/caf\u00e9"));
    }

    void otherFilesLeaveTheAddressAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shortcut");
        // The extension check ignores case and looks only at the final suffix, so "A.url.txt" and
        // a bare "URL" are not shortcuts.
        QTest::newRow("upper-case extension") << QStringLiteral("A.URL") << true;
        QTest::newRow("mixed-case extension") << QStringLiteral("A.uRl") << true;
        QTest::newRow("a page") << QStringLiteral("A.htm") << false;
        QTest::newRow("no extension") << QStringLiteral("URL") << false;
        QTest::newRow("url in the middle") << QStringLiteral("A.url.txt") << false;
    }

    void otherFilesLeaveTheAddressAlone()
    {
        QFETCH(QString, name);
        QFETCH(bool, shortcut);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(writeBytes(path, "URL=http://a.example/\r\n"));
        QString read = QStringLiteral("previous");
        // The return value tells whether the file was treated as a shortcut. When it is false, the
        // address must still be "previous".
        QCOMPARE(ShortcutFile::ReadShortcutURL(path, read), shortcut);
        QCOMPARE(read, shortcut ? QStringLiteral("http://a.example/") : QStringLiteral("previous"));
    }

    void aMissingOrUnreadableShortcutGivesNoAddress()
    {
        QTemporaryDir dir;
        QString read = QStringLiteral("previous");
        // A missing file counts as a shortcut with no address, and so does a folder named like
        // one. Both return true and clear the address.
        QVERIFY(ShortcutFile::ReadShortcutURL(dir.filePath(QStringLiteral("Gone.url")), read));
        QCOMPARE(read, QString());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Folder.url")));
        read = QStringLiteral("previous");
        QVERIFY(ShortcutFile::ReadShortcutURL(dir.filePath(QStringLiteral("Folder.url")), read));
        QCOMPARE(read, QString());
    }

    void favoriteNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        // A title is used as given unless it is empty or equal to the address. In that case an
        // http or https address gives its host, and a file URL gives its file name.
        QTest::newRow("the title") << QStringLiteral("Daily News") << QStringLiteral("http://news.example/") << QStringLiteral("Daily News");
        QTest::newRow("no title of its own, http")
            << QStringLiteral("http://www.news.example/today/page.html") << QStringLiteral("http://www.news.example/today/page.html")
            << QStringLiteral("www.news.example");
        QTest::newRow("no title of its own, https")
            << QStringLiteral("https://news.example/a") << QStringLiteral("https://news.example/a") << QStringLiteral("news.example");
        QTest::newRow("empty title") << QString() << QStringLiteral("https://news.example/a") << QStringLiteral("news.example");
        QTest::newRow("a local page without title")
            << QStringLiteral("file:///tmp/x/page.htm") << QStringLiteral("file:///tmp/x/page.htm") << QStringLiteral("page.htm");
        // Both slash kinds and each control character (tab, newline) become '_', one for one.
        QTest::newRow("slashes") << QStringLiteral("News/Sport \\ Weather") << QStringLiteral("http://a/") << QStringLiteral("News_Sport _ Weather");
        QTest::newRow("control characters") << QStringLiteral("Tab\there\nnewline") << QStringLiteral("http://a/") << QStringLiteral("Tab_here_newline");
        // Leading dots are dropped. ".." leaves nothing, so the fallback "Favorite" is used, and
        // "../../etc/passwd" becomes ".._.._etc_passwd" and then "_.._etc_passwd".
        QTest::newRow("dots only") << QStringLiteral("..") << QStringLiteral("http://a/") << QStringLiteral("Favorite");
        QTest::newRow("leading dots") << QStringLiteral("../../etc/passwd") << QStringLiteral("http://a/") << QStringLiteral("_.._etc_passwd");
    }

    void favoriteNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(ShortcutFile::favoriteName(title, address), name);
    }

    void aLongTitleIsCutAtAWholeCharacterAndTheFileCanBeMade()
    {
        // 300 characters of three bytes each, and a character outside the BMP at the cut.
        const QString title = QString(84, QChar(0x65E5)) + QStringLiteral("\U0001F600") + QString(300, QChar(0x672C));
        const QString name = ShortcutFile::favoriteName(title, QStringLiteral("http://a/"));
        // The name plus the extension must fit in 255 bytes, a common limit for one file name. The
        // lower bound of 250 shows that the cut does not go far short of that limit.
        QVERIFY(name.toUtf8().size() + ShortcutFile::Extension.size() <= 255);
        QVERIFY(name.toUtf8().size() + ShortcutFile::Extension.size() > 250);
        // Only the end is cut, so the name stays a prefix of the title. A name ending in a high
        // surrogate would mean half an emoji.
        QVERIFY(title.startsWith(name));
        QVERIFY(!name.back().isHighSurrogate());
        QTemporaryDir dir;
        const QString path = dir.filePath(name + ShortcutFile::Extension);
        // Writing the file proves that the file system accepts the cut name.
        QVERIFY(ShortcutFile::write(path, QStringLiteral("http://a/")));
        QVERIFY(QFile::exists(path));
    }
};

KAVIMO_TEST_MAIN(TestShortcutFile)
#include "tst_ShortcutFile.moc"
