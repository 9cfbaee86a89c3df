// Bookmarks made favorites and favorites made bookmarks, on real folders: the names the
// files get, their times, what is skipped and why, a large file done bit by bit and
// stopped half way, and the round trip through a file.

#include "BookmarkFixtures.h"
#include "FileBytes.h"
#include "TestMain.h"
#include "panel/store/BookmarkFile.h"
#include "panel/store/FavoritesExport.h"
#include "panel/store/FavoritesImport.h"
#include "panel/store/ShortcutFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every folder and favorite under folder, by relative path, with its address and time.
QStringList tree(const QString &folder)
{
    // Paths are relative to folder. Shortcut files add their address, and each line ends with the
    // modified time in seconds.
    QStringList out;
    QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        QString line = QDir(folder).relativeFilePath(info.filePath());
        QString address;
        // Only files ShortcutFile can read get an address, so folders and other files show none.
        if (ShortcutFile::ReadShortcutURL(info.filePath(), address))
            line += QStringLiteral(" <%1>").arg(address);
        out << line + QStringLiteral(" %1").arg(info.lastModified().toSecsSinceEpoch());
    }
    // Sorted so the result does not depend on the order QDirIterator walks the disk.
    out.sort();
    return out;
}

// Imports all of contents into folder at once.
FavoritesImport importAll(const Bookmark &root, const QString &folder)
{
    FavoritesImport import(root, folder);
    // step does up to the given number of links and returns false once none are left.
    while (import.step(100)) {
    }
    return import;
}

QByteArray generated(int folders, int linksPerFolder)
{
    // The file has a DOCTYPE line and one folder per f, each with ADD_DATE 1600000000.
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int f = 0; f < folders; ++f) {
        html += "<DT><H3 ADD_DATE=\"1600000000\">Folder " + QByteArray::number(f) + "</H3>\n<DL><p>\n";
        // Each link's ADD_DATE is "1600000" followed by l, unpadded: link 5 gives 16000005 and
        // link 49 gives 160000049.
        for (int l = 0; l < linksPerFolder; ++l)
            html += "<DT><A HREF=\"https://site" + QByteArray::number(l) + ".example/page/" + QByteArray::number(f)
                + "\" ADD_DATE=\"1600000" + QByteArray::number(l % 1000) + "\">Page " + QByteArray::number(l) + "</A>\n";
        html += "</DL><p>\n";
    }
    return html + "</DL><p>\n";
}

} // namespace

class TestFavoritesImport : public QObject
{
    Q_OBJECT

private slots:
    void foldersAndLinksBecomeFoldersAndFavorites()
    {
        QTemporaryDir dir;
        const BookmarkFile::Contents contents = BookmarkFile::read(BookmarkFixtures::path(QStringLiteral("nested.html")));
        const FavoritesImport import = importAll(contents.root, dir.path());
        // All 14 links are counted and processed, but two are only recorded as skipped.
        QCOMPARE(import.total(), 14);
        QCOMPARE(import.done(), 14);
        QCOMPARE(import.imported(), 12);
        QCOMPARE(import.skipped().size(), 2);
        // Skips come in tree order: the javascript: bookmarklet as a script, then the place: link
        // as a query.
        QCOMPARE(import.skipped().at(0).title, QStringLiteral("Bookmarklet"));
        QCOMPARE(import.skipped().at(0).reason, FavoritesImport::Skip::Script);
        QCOMPARE(import.skipped().at(1).title, QStringLiteral("Recent Tags"));
        QCOMPARE(import.skipped().at(1).reason, FavoritesImport::Skip::Query);

        // Each file's time is its modified time when set and its added time otherwise: Attributes
        // has 1600003500, Status 1600001300. Separators leave nothing. The second "Same Page" gets
        // " (2)". The untitled link is named after its host.
        const QStringList expected = {
            QStringLiteral("A data page.Url <data:text/html,%3Ch1%3EHello%3C%2Fh1%3E> 1600003300"),
            QStringLiteral("Attributes in \"any\" case.Url <https://case.example/?a=1> 1600003500"),
            QStringLiteral("Bookmarks Toolbar 1600000500"),
            QStringLiteral("Bookmarks Toolbar/Dashboards 1600001100"),
            QStringLiteral("Bookmarks Toolbar/Dashboards/Servers.Url <https://grafana.example/d/one?from=now-1h&to=now> 1600001200"),
            QStringLiteral("Bookmarks Toolbar/Dashboards/Status.Url <https://status.example/> 1600001300"),
            QStringLiteral("Bookmarks Toolbar/Dashboards/Ελληνικά 1600001400"),
            QStringLiteral("Bookmarks Toolbar/Dashboards/Ελληνικά/Party 🎉 time.Url <https://party.example/> 1600001700"),
            QStringLiteral("Bookmarks Toolbar/Dashboards/Ελληνικά/Καλημέρα κόσμε.Url <https://el.example/> 1600001500"),
            QStringLiteral("Bookmarks Toolbar/Dashboards/Ελληνικά/日本語のページ.Url <https://jp.example/> 1600001600"),
            QStringLiteral("Bookmarks Toolbar/News & Weather.Url <https://news.example/> 1600000200"),
            QStringLiteral("Same Page (2).Url <https://same.example/> 1600003100"),
            QStringLiteral("Same Page.Url <https://same.example/> 1600003000"),
            QStringLiteral("Shown 45 seconds.Url <https://seconds.example/> 1600003600"),
            QStringLiteral("untitled.example.Url <https://untitled.example/path/page.html> 1600003200"),
        };
        QCOMPARE(tree(dir.path()), expected);
        // Written as "Add to Favorites" writes a favorite.
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("Bookmarks Toolbar/Dashboards/Status.Url"))),
                 QByteArray("[Default]\r\nBASEURL=https://status.example/\r\n[InternetShortcut]\r\n"
                            "URL=https://status.example/\r\n"));
    }

    void aNameTakenInAnyCaseGetsANumber()
    {
        QTemporaryDir dir;
        // A file and a folder already exist whose names differ from the imported ones only in
        // letter case.
        QVERIFY(ShortcutFile::write(dir.filePath(QStringLiteral("same page.url")), QStringLiteral("https://kept.example/")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DASHBOARDS")));
        const BookmarkFile::Contents contents = BookmarkFile::parse(
            "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL>"
            "<DT><A HREF=\"https://same.example/\">Same Page</A><DT><A HREF=\"https://same.example/\">Same Page</A>"
            "<DT><H3>Dashboards</H3><DL><DT><A HREF=\"https://in.example/\">In</A></DL></DL>");
        QCOMPARE(importAll(contents.root, dir.path()).imported(), 3);
        QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        names.sort();
        // Names taken in any case get the next number: the two links become (2) and (3), and the
        // folder becomes "Dashboards (2)".
        QCOMPARE(names, (QStringList{QStringLiteral("DASHBOARDS"), QStringLiteral("Dashboards (2)"),
                                     QStringLiteral("Same Page (2).Url"), QStringLiteral("Same Page (3).Url"),
                                     QStringLiteral("same page.url")}));
        QString address;
        ShortcutFile::ReadShortcutURL(dir.filePath(QStringLiteral("same page.url")), address);
        // The existing file is not overwritten.
        QCOMPARE(address, QStringLiteral("https://kept.example/"));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Dashboards (2)/In.Url"))));
    }

    void folderNamesStayInside_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("folder");
        // Slashes become underscores, giving ".._.._x", and the leading dots are dropped, giving
        // "_.._x".
        QTest::newRow("up and out") << QStringLiteral("../../x") << QStringLiteral("_.._x");
        // A title of only dots is left with no name and becomes "Favorite", not the name given to
        // a folder with no title.
        QTest::newRow("parent") << QStringLiteral("..") << QStringLiteral("Favorite");
        QTest::newRow("absolute") << QStringLiteral("/etc") << QStringLiteral("_etc");
        QTest::newRow("backslashes") << QStringLiteral("..\\..\\x") << QStringLiteral("_.._x");
        // Device names pass unchanged.
        QTest::newRow("device name") << QStringLiteral("CON") << QStringLiteral("CON");
        // A leading dot is dropped, so the folder is not hidden.
        QTest::newRow("hidden") << QStringLiteral(".config") << QStringLiteral("config");
        // A tab becomes a space and other control characters become underscores.
        QTest::newRow("control characters") << QStringLiteral("a\tb\x01") << QStringLiteral("a b_");
        // A missing title gives "New Folder".
        QTest::newRow("no name") << QString() << QStringLiteral("New Folder");
    }
    void folderNamesStayInside()
    {
        QFETCH(QString, title);
        QFETCH(QString, folder);
        QTemporaryDir outer;
        const QString favorites = outer.filePath(QStringLiteral("a/b/Favorites"));
        QVERIFY(QDir().mkpath(favorites));
        // The same title names both the folder and its one link, so both names go through the same
        // cleaning.
        const QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL><DT><H3>" + BookmarkFile::escaped(title).toUtf8()
            + "</H3><DL><DT><A HREF=\"https://in.example/\">" + BookmarkFile::escaped(title).toUtf8() + "</A></DL></DL>";
        QCOMPARE(importAll(BookmarkFile::parse(html).root, favorites).imported(), 1);
        QCOMPARE(QDir(favorites).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{folder});
        // Exactly one file, the link, lands in the cleaned folder.
        QCOMPARE(QDir(favorites + QLatin1Char('/') + folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // Nothing beside or above the Favorites folder.
        QCOMPARE(QDir(outer.filePath(QStringLiteral("a/b"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Favorites")});
        // Nothing was written above or beside Favorites, even for titles that climb out with "..".
        QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("a")});
    }

    void addressesThatAreNoPages_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("reason"); // -1: imported
        QTest::newRow("web page") << QStringLiteral("https://a.example/") << -1;
        // An address of over 4 KB is still imported.
        QTest::newRow("4 KB") << QStringLiteral("https://a.example/?q=") + QString(4096, QLatin1Char('q')) << -1;
        QTest::newRow("small data page") << QStringLiteral("data:text/plain,hello") << -1;
        // A data: address of about 20000 characters is skipped as too long, while the short one
        // above is imported.
        QTest::newRow("picture written out") << QStringLiteral("data:image/png;base64,") + QString(20000, QLatin1Char('A'))
                                             << int(FavoritesImport::Skip::TooLong);
        // Leading blanks and mixed case still mark a script.
        QTest::newRow("bookmarklet") << QStringLiteral("  JavaScript:void(0)") << int(FavoritesImport::Skip::Script);
        QTest::newRow("query") << QStringLiteral("place:folder=TOOLBAR") << int(FavoritesImport::Skip::Query);
        // A blank address is skipped as no address.
        QTest::newRow("none") << QStringLiteral("  ") << int(FavoritesImport::Skip::NoAddress);
    }
    void addressesThatAreNoPages()
    {
        QFETCH(QString, address);
        QFETCH(int, reason);
        QTemporaryDir dir;
        Bookmark root;
        root.kind = Bookmark::Kind::Folder;
        Bookmark link;
        link.title = QStringLiteral("Link");
        link.address = address;
        root.children << link;
        const FavoritesImport import = importAll(root, dir.path());
        if (reason < 0) {
            QCOMPARE(import.imported(), 1);
            QVERIFY(import.skipped().isEmpty());
            QString read;
            ShortcutFile::ReadShortcutURL(dir.filePath(QStringLiteral("Link.Url")), read);
            // The shortcut holds the address trimmed.
            QCOMPARE(read, address.trimmed());
        } else {
            QCOMPARE(import.imported(), 0);
            QCOMPARE(import.skipped().size(), 1);
            QCOMPARE(int(import.skipped().at(0).reason), reason);
            // A skipped link leaves no file behind.
            QVERIFY(QDir(dir.path()).isEmpty());
        }
    }

    void aFolderThatCannotBeWrittenSkipsItsLinks()
    {
        QTemporaryDir dir;
        const BookmarkFile::Contents contents = BookmarkFile::read(BookmarkFixtures::path(QStringLiteral("crlf.html")));
        // The target folder does not exist and is not created, so all three links in crlf.html are
        // skipped.
        const FavoritesImport import = importAll(contents.root, dir.filePath(QStringLiteral("gone")));
        QCOMPARE(import.imported(), 0);
        QCOMPARE(import.skipped().size(), 3);
        for (const FavoritesImport::Skipped &skipped : import.skipped())
            QCOMPARE(skipped.reason, FavoritesImport::Skip::NotWritten);
        // Nothing is created in the parent, including the missing folder.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // 10,000 links in 200 folders, a few hundred at a time, stopped part way. Each file is
    // written to disk for good before the next, so the test stops early; bench/ imports
    // the whole file.
    void aLargeFileBitByBitAndStopped()
    {
        // 200 folders of 50 links, 10000 in all.
        const BookmarkFile::Contents contents = BookmarkFile::parse(generated(200, 50));
        QVERIFY(contents.complete);
        QCOMPARE(contents.root.linkCount(), 10000);

        QTemporaryDir dir;
        FavoritesImport import(contents.root, dir.path());
        QCOMPARE(import.total(), 10000);
        int steps = 0;
        // Six steps of 40 links leave 240 done: folders 0 to 3 complete (200) and the first 40
        // links of folder 4.
        while (steps < 6 && import.step(40))
            ++steps;
        QCOMPARE(steps, 6);
        // After six steps, done counts exactly 240 links.
        QCOMPARE(import.done(), 240);
        import.finish();
        QCOMPARE(import.imported(), 240);
        // Whole favorites only, each folder complete but the last one begun.
        const QStringList written = tree(dir.path());
        // Five folders exist, Folder 0 to Folder 4, and none past the stop.
        QCOMPARE(written.filter(QRegularExpression(QStringLiteral("^Folder \\d+ \\d+$"))).size(), 5);
        QCOMPARE(written.filter(QRegularExpression(QStringLiteral("^Folder \\d+/Page \\d+\\.Url <https://site\\d+\\.example/page/\\d+> \\d+$"))).size(),
                 240);
        // 245 entries: the 5 folders and 240 favorites, with no partial file.
        QCOMPARE(written.size(), 245);
        QCOMPARE(QDir(dir.filePath(QStringLiteral("Folder 4"))).entryList(QDir::Files).size(), 40);
        // A finished folder carries its ADD_DATE as its time.
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("Folder 3"))).lastModified().toSecsSinceEpoch(), 1600000000);
        // The same file imported again beside it makes folders of their own.
        FavoritesImport resumed(contents.root, dir.path());
        // A new import into the same folder finds Folder 0 taken and writes into "Folder 0 (2)".
        QVERIFY(resumed.step(1));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Folder 0 (2)/Page 0.Url"))));
    }

    // Imported, exported and imported again: the same tree, names, addresses and times.
    void theRoundTripLosesNothing()
    {
        QTemporaryDir first;
        const BookmarkFile::Contents contents = BookmarkFile::read(BookmarkFixtures::path(QStringLiteral("nested.html")));
        // The skipped bookmarklet and place: link never reach the folder, so the export has 12
        // links.
        importAll(contents.root, first.path());

        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("favorites.html"));
        // Builds a bookmark tree from the favorites folder on disk.
        const Bookmark exported = FavoritesExport::read(first.path());
        QVERIFY(BookmarkFile::write(path, exported, QStringLiteral("Favorites")));
        const BookmarkFile::Contents read = BookmarkFile::read(path);
        QVERIFY(read.isBookmarks);
        // 12 links: the two skipped links are gone.
        QCOMPARE(read.root.linkCount(), 12);

        QTemporaryDir second;
        const FavoritesImport again = importAll(read.root, second.path());
        QCOMPARE(again.imported(), 12);
        QVERIFY(again.skipped().isEmpty());
        // The second import gives the same names, addresses and times as the first.
        QCOMPARE(tree(second.path()), tree(first.path()));
    }

    void exportKeepsFoldersFirstAndLeavesOtherFilesOut()
    {
        QTemporaryDir dir;
        QVERIFY(ShortcutFile::write(dir.filePath(QStringLiteral("b.url")), QStringLiteral("https://b.example/")));
        QVERIFY(ShortcutFile::write(dir.filePath(QStringLiteral("A.Url")), QStringLiteral("https://a.example/")));
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("notes.txt")), "https://not.example/\n"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("z/inner")));
        // A link to the folder itself is left out, so the walk does not loop.
        QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("loop"))));
        // Gives A.Url a known time to check below.
        QVERIFY(FavoritesImport::setModified(dir.filePath(QStringLiteral("A.Url")), 1500000000));

        const Bookmark root = FavoritesExport::read(dir.path());
        QCOMPARE(root.kind, Bookmark::Kind::Folder);
        // Three entries: z, A.Url and b.url. The text file and the link are left out, and both
        // extension cases are read.
        QCOMPARE(root.children.size(), 3);
        // Folders come before favorites, so z is first.
        QCOMPARE(root.children.at(0).title, QStringLiteral("z"));
        QCOMPARE(root.children.at(0).children.size(), 1);
        QCOMPARE(root.children.at(1).title, QStringLiteral("A"));
        QCOMPARE(root.children.at(1).address, QStringLiteral("https://a.example/"));
        // added and modified both come from the file's modified time.
        QCOMPARE(root.children.at(1).added, 1500000000);
        QCOMPARE(root.children.at(1).modified, 1500000000);
        QCOMPARE(root.children.at(2).title, QStringLiteral("b"));
    }
};

KAVIMO_TEST_MAIN(TestFavoritesImport)
#include "tst_FavoritesImport.moc"
