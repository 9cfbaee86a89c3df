// The bookmarks file read and written on its own: the shapes browsers export, the
// damage files come with, and a file written and read back.

#include "BookmarkFixtures.h"
#include "FileBytes.h"
#include "TestMain.h"
#include "panel/store/BookmarkFile.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The tree as one line a entry, indented by depth, with everything the reader keeps.
QStringList dump(const Bookmark &folder, int depth = 0)
{
    QStringList out;
    // Two spaces per depth, so an entry two folders down starts with four spaces, as in
    // NestedTree.
    const QString indent(depth * 2, QLatin1Char(' '));
    for (const Bookmark &entry : folder.children) {
        QString line = indent;
        switch (entry.kind) {
        // A separator is only its dashes, with no times. The continue skips the time, seconds and
        // description suffixes.
        case Bookmark::Kind::Separator:
            out << indent + QLatin1String("----");
            continue;
        case Bookmark::Kind::Folder:
            line += QStringLiteral("[%1]").arg(entry.title);
            break;
        case Bookmark::Kind::Link:
            line += QStringLiteral("%1 <%2>").arg(entry.title, entry.address);
            break;
        }
        // Times print as added/modified. A time the file lacks prints as 0, as in the 1600001200/0
        // lines below.
        line += QStringLiteral(" %1/%2").arg(entry.added).arg(entry.modified);
        // seconds is optional and printed only when set, so it shows only on the last NestedTree
        // line, ending 45s.
        if (entry.seconds)
            line += QStringLiteral(" %1s").arg(*entry.seconds);
        if (!entry.description.isEmpty())
            line += QStringLiteral(" -- ") + entry.description;
        out << line;
        // Folders recurse after their own line, so children follow their folder one level deeper.
        if (entry.kind == Bookmark::Kind::Folder)
            out += dump(entry, depth + 1);
    }
    return out;
}

// The expected dump of nested.html. The untitled link's line starts with a space because its title
// is empty. Both "Same Page" links are kept, and the javascript: and place: links are read like
// any other.
const QStringList NestedTree = {
    QStringLiteral("[Bookmarks Toolbar] 1600000000/1600000500 -- Add bookmarks to this folder to see them displayed on the Bookmarks Toolbar"),
    QStringLiteral("  News & Weather <https://news.example/> 1600000100/1600000200 -- Every morning's first page"),
    QStringLiteral("  [Dashboards] 1600001000/1600001100"),
    QStringLiteral("    Servers <https://grafana.example/d/one?from=now-1h&to=now> 1600001200/0"),
    QStringLiteral("    Status <https://status.example/> 1600001300/0"),
    QStringLiteral("    [Ελληνικά] 1600001400/0"),
    QStringLiteral("      Καλημέρα κόσμε <https://el.example/> 1600001500/0"),
    QStringLiteral("      日本語のページ <https://jp.example/> 1600001600/0"),
    QStringLiteral("      Party 🎉 time <https://party.example/> 1600001700/0"),
    QStringLiteral("  ----"),
    QStringLiteral("  Bookmarklet <javascript:alert('hi')> 1600002000/0"),
    QStringLiteral("  Recent Tags <place:sort=8&maxResults=10> 1600002100/0"),
    QStringLiteral("----"),
    QStringLiteral("Same Page <https://same.example/> 1600003000/0"),
    QStringLiteral("Same Page <https://same.example/> 1600003100/0"),
    QStringLiteral(" <https://untitled.example/path/page.html> 1600003200/0"),
    QStringLiteral("A data page <data:text/html,%3Ch1%3EHello%3C%2Fh1%3E> 1600003300/0"),
    QStringLiteral("Attributes in \"any\" case <https://case.example/?a=1> 1600003400/1600003500"),
    QStringLiteral("Shown 45 seconds <https://seconds.example/> 1600003600/0 45s"),
};

} // namespace

class TestBookmarkFile : public QObject
{
    Q_OBJECT

private slots:
    void readsNestedFoldersLinksSeparatorsAndDescriptions()
    {
        bool ok = false;
        // The ok overload reports whether the file itself could be read. isBookmarks and complete
        // report on its contents.
        const BookmarkFile::Contents contents = BookmarkFile::read(BookmarkFixtures::path(QStringLiteral("nested.html")), &ok);
        QVERIFY(ok);
        QVERIFY(contents.isBookmarks);
        QVERIFY(contents.complete);
        QCOMPARE(contents.title, QStringLiteral("Bookmarks Menu"));
        QCOMPARE(dump(contents.root), NestedTree);
        // Counts links at every depth, separators and folders excluded: the 14 link lines of
        // NestedTree, including the bookmarklet and the place: query.
        QCOMPARE(contents.root.linkCount(), 14);
    }

    // The same file with either line end, and with its tags in lower case.
    void lineEndsAndLetterCaseDoNotMatter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("LF") << QStringLiteral("nested.html");
        // The CR LF row reads a fixture stored with CR LF. Both rows are normalised below, so each
        // file is checked in both forms.
        QTest::newRow("CR LF") << QStringLiteral("crlf.html");
    }
    void lineEndsAndLetterCaseDoNotMatter()
    {
        QFETCH(QString, name);
        const QByteArray bytes = readBytes(BookmarkFixtures::path(name));
        QByteArray lf = bytes;
        // LF comes first: turning \n into \r\n on bytes that already hold \r\n would give \r\r\n.
        lf.replace("\r\n", "\n");
        QByteArray crlf = lf;
        crlf.replace("\n", "\r\n");
        const QStringList expected = dump(BookmarkFile::parse(lf).root);
        // Guards against a parse that finds nothing, which would make every later comparison pass
        // trivially.
        QVERIFY(expected.size() > 5);
        QCOMPARE(dump(BookmarkFile::parse(crlf).root), expected);
        // Tags in lower case, as some programs write them; addresses and names keep theirs.
        QByteArray lower = lf;
        // Each entry is replaced as exact uppercase bytes, so names and addresses that do not
        // contain these tokens keep their case.
        for (const char *tag : {"<!DOCTYPE", "NETSCAPE-Bookmark-file-1", "<DL", "</DL", "<DT", "<DD", "<H3", "</H3",
                                "<A ", "</A", "<HR", "<H1", "</H1", "<TITLE", "</TITLE", "HREF=", "ADD_DATE=",
                                "LAST_MODIFIED="})
            lower.replace(tag, QByteArray(tag).toLower());
        const BookmarkFile::Contents lowered = BookmarkFile::parse(lower);
        QVERIFY(lowered.isBookmarks);
        QCOMPARE(dump(lowered.root), expected);
    }

    void aFileCutOffGivesWhatItHolds()
    {
        // The fixture is nested.html cut short. The reader keeps what came before the cut and says
        // it is incomplete.
        const BookmarkFile::Contents contents = BookmarkFile::parse(BookmarkFixtures::cutOff());
        QVERIFY(contents.isBookmarks);
        QVERIFY(!contents.complete);
        // Only the first four lines survive: the toolbar folder, its first link, Dashboards and
        // Servers.
        QCOMPARE(dump(contents.root), NestedTree.mid(0, 4));
    }

    void otherFilesAreNoBookmarks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("web page") << readBytes(BookmarkFixtures::path(QStringLiteral("not-bookmarks.html")));
        QTest::newRow("empty") << QByteArray();
        // Binary bytes holding a <DL tag must still not pass as bookmarks.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR<<<>>>\xff\xfe<DL", 30);
        // An attribute value never closed, running on for 100000 bytes, must not be taken as a
        // link.
        QTest::newRow("open tag to the end") << (QByteArray("<DL><DT><A HREF=\"") + QByteArray(100000, 'x'));
        // Bare address lines passed to parse are not bookmarks. addressLists below shows read
        // taking such lines from a .txt file.
        QTest::newRow("only text") << QByteArray("https://one.example/\nhttps://two.example/\n");
    }
    void otherFilesAreNoBookmarks()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!BookmarkFile::parse(bytes).isBookmarks);
    }

    // Without the heading line, a list of links in a <DL> is still taken.
    void aListWithoutItsHeadingIsTaken()
    {
        // Unquoted attribute values, lowercase tags and no DOCTYPE line. The link has no
        // LAST_MODIFIED, so modified reads 0.
        const BookmarkFile::Contents contents =
            BookmarkFile::parse("<dl><p><dt><a href=https://one.example/ add_date=5>One</a></dl>");
        QVERIFY(contents.isBookmarks);
        QCOMPARE(dump(contents.root), QStringList{QStringLiteral("One <https://one.example/> 5/0")});
    }

    void readsWindows1252()
    {
        // The bytes \xe9 and \x80 are not valid UTF-8. The expected text shows them read as
        // Windows-1252, giving é and €.
        const BookmarkFile::Contents contents = BookmarkFile::parse(
            "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL><DT><A HREF=\"https://cafe.example/\">Caf\xe9 \x80</A></DL>");
        QCOMPARE(dump(contents.root), QStringList{QStringLiteral("Café € <https://cafe.example/> 0/0")});
    }

    void timesInOtherUnitsAreSeconds_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("seconds") << QByteArray("1600000000") << qint64(1600000000);
        // Values too large to be seconds are scaled down: 13 digits are read as milliseconds and
        // 16 as microseconds, and the fraction is dropped, so 1600000000123 gives 1600000000.
        QTest::newRow("milliseconds") << QByteArray("1600000000123") << qint64(1600000000);
        QTest::newRow("microseconds") << QByteArray("1600000000123456") << qint64(1600000000);
        // A value that is not a number, or is negative, gives 0 instead of an error.
        QTest::newRow("garbage") << QByteArray("soon") << qint64(0);
        QTest::newRow("negative") << QByteArray("-5") << qint64(0);
    }
    void timesInOtherUnitsAreSeconds()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, seconds);
        const BookmarkFile::Contents contents =
            BookmarkFile::parse("<DL><DT><A HREF=\"https://t.example/\" ADD_DATE=\"" + value + "\">T</A></DL>");
        // Exactly one link, so the ADD_DATE under test is the only one parsed.
        QCOMPARE(contents.root.children.size(), 1);
        QCOMPARE(contents.root.children.at(0).added, seconds);
    }

    void entities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::newRow("named") << QStringLiteral("a &amp; b &lt;i&gt; &quot;q&quot; &apos;") << QStringLiteral("a & b <i> \"q\" '");
        // Hex references take x in either case. &#39; and &#x27; both give an apostrophe.
        QTest::newRow("numbers") << QStringLiteral("it&#39;s &#x27;x&#X27;") << QStringLiteral("it's 'x'");
        // 128512 is above 0xFFFF, so the result is one character stored as a UTF-16 surrogate
        // pair.
        QTest::newRow("beyond 16 bits") << QStringLiteral("&#128512;") << QStringLiteral("😀");
        QTest::newRow("no-break space") << QStringLiteral("a&nbsp;b") << QStringLiteral("a\u00A0b");
        QTest::newRow("capitals") << QStringLiteral("&AMP;") << QStringLiteral("&");
        // A bare & with no entity after it stays as typed, which keeps query strings intact.
        QTest::newRow("lone ampersand") << QStringLiteral("?a=1&b=2") << QStringLiteral("?a=1&b=2");
        QTest::newRow("unknown") << QStringLiteral("&bogus; &#; &#xZZ;") << QStringLiteral("&bogus; &#; &#xZZ;");
        // Zero, a lone surrogate and values past 0x10FFFF are not characters, so those references
        // are left as text.
        QTest::newRow("not characters") << QStringLiteral("&#0;&#xD800;&#x110000;") << QStringLiteral("&#0;&#xD800;&#x110000;");
        // Without the closing semicolon the reference is not read.
        QTest::newRow("cut") << QStringLiteral("a &amp") << QStringLiteral("a &amp");
    }
    void entities()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        QCOMPARE(BookmarkFile::unescaped(text), read);
    }

    void writtenAndReadBackGivesTheSameTree()
    {
        const BookmarkFile::Contents original = BookmarkFile::read(BookmarkFixtures::path(QStringLiteral("nested.html")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.html"));
        // The title holds an ampersand, so escaping in the heading is checked too.
        QVERIFY(BookmarkFile::write(path, original.root, QStringLiteral("Tom & Jerry")));
        const QByteArray bytes = readBytes(path);
        // The file starts with the DOCTYPE line and uses CR LF line ends.
        QVERIFY(bytes.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"));
        // No empty lines between entries.
        QVERIFY(!bytes.contains("\n\n"));
        // Every \n is preceded by \r, so no bare LF slips in anywhere.
        QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
        QVERIFY(bytes.contains("<H1>Tom &amp; Jerry</H1>"));
        // Ampersands and quotes in addresses and names are entities in the file.
        QVERIFY(bytes.contains("HREF=\"https://grafana.example/d/one?from=now-1h&amp;to=now\""));
        QVERIFY(bytes.contains(">Attributes in &quot;any&quot; case</A>"));
        // The optional seconds value is written under this attribute, and reading it back restores
        // the 45s line.
        QVERIFY(bytes.contains("KAVIMO_SECONDS=\"45\""));
        // No icons are kept.
        QVERIFY(!bytes.contains("ICON"));
        const BookmarkFile::Contents again = BookmarkFile::read(path);
        QVERIFY(again.isBookmarks);
        QVERIFY(again.complete);
        QCOMPARE(again.title, QStringLiteral("Tom & Jerry"));
        // Reading the written file gives NestedTree exactly: titles, times, descriptions,
        // separators and seconds survive.
        QCOMPARE(dump(again.root), NestedTree);
    }

    void addressLists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("addresses");
        // Comment and blank lines are skipped. The repeated address is kept, in file order.
        QTest::newRow("comments, blanks, the same page twice")
            << QStringLiteral("addresses.txt")
            << QStringList{QStringLiteral("https://grafana.example/d/one"), QStringLiteral("https://status.example/"),
                           QStringLiteral("https://grafana.example/d/one")};
        QTest::newRow("CR LF") << QStringLiteral("crlf-addresses.txt")
                               << QStringList{QStringLiteral("https://crlf.example/a"), QStringLiteral("https://crlf.example/b")};
    }
    void addressLists()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, addresses);
        const BookmarkFile::Contents contents = BookmarkFile::read(BookmarkFixtures::path(name));
        QVERIFY(contents.isBookmarks);
        QStringList read;
        for (const Bookmark &link : contents.root.children) {
            QCOMPARE(link.kind, Bookmark::Kind::Link);
            // Address lists carry no names, so every link has an empty title.
            QVERIFY(link.title.isEmpty());
            read << link.address;
        }
        QCOMPARE(read, addresses);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("again.txt"));
        // The name goes on a first comment line starting with "# ", followed by CR LF.
        QVERIFY(BookmarkFile::writeAddressList(path, QStringLiteral("Dashboards - for the wall"), addresses));
        QVERIFY(readBytes(path).startsWith("# Dashboards - for the wall\r\n"));
        QStringList again;
        // Reading back skips that comment line, so only the addresses return.
        for (const Bookmark &link : BookmarkFile::read(path).root.children)
            again << link.address;
        QCOMPARE(again, addresses);
    }

    void aMissingFileIsNotRead()
    {
        QTemporaryDir dir;
        // ok starts true, so the check below shows read setting it to false.
        bool ok = true;
        QVERIFY(!BookmarkFile::read(dir.filePath(QStringLiteral("gone.html")), &ok).isBookmarks);
        QVERIFY(!ok);
        // A folder path fails the same way as a missing file.
        BookmarkFile::read(dir.path(), &ok);
        QVERIFY(!ok);
    }
};

KAVIMO_TEST_MAIN(TestBookmarkFile)
#include "tst_BookmarkFile.moc"
