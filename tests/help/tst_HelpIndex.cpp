// The help index and how a page name finds its file in the Help folder.

#include "help/store/HelpIndex.h"

#include "FileBytes.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestHelpIndex : public QObject
{
    Q_OBJECT

private slots:
    void topicsInAlphabeticalOrder()
    {
        // topics() and count() agree, and indexes outside the range, above or below, give an empty
        // string.
        QCOMPARE(HelpIndex::topics().size(), HelpIndex::count());
        QCOMPARE(HelpIndex::topic(0), QStringLiteral("About Kavimo"));
        QCOMPARE(HelpIndex::topic(HelpIndex::count() - 1), QStringLiteral("Web Pages Page"));
        QCOMPARE(HelpIndex::topic(HelpIndex::count()), QString());
        QCOMPARE(HelpIndex::page(-1), QString());
        QStringList sorted = HelpIndex::topics();
        // The topics are expected in case-insensitive order, so a topic listed out of place fails
        // here.
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(HelpIndex::topics(), sorted);
    }

    void pageOfTopic_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("page");
        // Several topics share one page, so page names repeat across rows.
        QTest::newRow("contents") << "Table of Contents" << "Index.htm";
        QTest::newRow("address book") << "E-Mail Address List" << "e-mail address list.htm";
        // The tips window is where a new user gets started.
        QTest::newRow("getting started") << "Getting Started" << "quick_tips.htm";
        QTest::newRow("tips window") << "Tips Window" << "quick_tips.htm";
        QTest::newRow("thumbnails") << "ThumbNails Page" << "side_panel_pages.htm";
        QTest::newRow("web pages") << "Web Pages Page" << "side_panel_pages.htm";
        QTest::newRow("offline") << "OffLine Pages" << "side_panel_pages.htm";
        QTest::newRow("help window") << "Help Window" << "help_window.htm";
        QTest::newRow("receiving mail") << "Receiving Mail" << "receiving pictures.htm";
        QTest::newRow("mail accounts") << "Mail Accounts" << "email_configuration.htm";
    }

    void pageOfTopic()
    {
        QFETCH(QString, topic);
        QFETCH(QString, page);
        // indexOf needs the exact spelling, so a renamed topic fails with its name printed.
        const int entry = int(HelpIndex::topics().indexOf(topic));
        QVERIFY2(entry >= 0, qPrintable(topic));
        QCOMPARE(HelpIndex::page(entry), page);
    }

    void find_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("topic"); // empty: none found

        // Empty input picks the first topic.
        QTest::newRow("empty: the first") << QString() << "About Kavimo";
        QTest::newRow("set") << "set" << "Set Kavimo Colors";
        QTest::newRow("any letter case") << "SET KAVIMO O" << "Set Kavimo Options";
        // Matching is by prefix and the first match in topic order wins, so "r" gives "Receiving
        // Mail".
        QTest::newRow("one letter") << "r" << "Receiving Mail";
        QTest::newRow("nothing begins with Z") << "Z" << QString();
        // A match may start at any word of a topic, but only at a word's start, as the "ating" row
        // shows.
        QTest::newRow("a word of a name") << "list" << "Creating and Using Favorite Lists";
        QTest::newRow("words of a name") << "web site l" << "Running a Web Site List";
        QTest::newRow("mail") << "mail" << "Mail Accounts";
        QTest::newRow("thumb") << "thumb" << "ThumbNails Page";
        QTest::newRow("offline") << "offline" << "OffLine Pages";
        QTest::newRow("tips") << "tips" << "Tips Window";
        QTest::newRow("not inside a word") << "ating" << QString();
    }

    void find()
    {
        QFETCH(QString, typed);
        QFETCH(QString, topic);
        const int entry = HelpIndex::find(typed);
        QCOMPARE(HelpIndex::topic(entry), topic);
        // find returns a negative index exactly when nothing matches, and topic() of that index is
        // empty.
        QCOMPARE(entry < 0, topic.isEmpty());
    }

    void resolvePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file"); // relative to the Help folder; empty: none

        QTest::newRow("as written") << "Index.htm" << "Index.htm";
        QTest::newRow("other letter case") << "index.HTM" << "Index.htm";
        // The name is matched against the files on disk regardless of letter case, and the result
        // carries the disk's own spelling.
        QTest::newRow("blanks in the name") << "e-mail address list.htm" << "E-Mail Address List.htm";
        QTest::newRow("a picture below") << "IMAGES/Shot.PNG" << "images/shot.png";
        QTest::newRow("backslashes") << "images\\shot.png" << "images/shot.png";
        QTest::newRow("missing") << "nothing.htm" << QString();
        // Any path that leaves the Help folder is refused, even one that comes back into Help or
        // starts below it.
        QTest::newRow("climbing out") << "../Options.INI" << QString();
        QTest::newRow("climbing out, then in again") << "../Help/Index.htm" << QString();
        QTest::newRow("climbing out from below") << "images/../../Options.INI" << QString();
        QTest::newRow("full path outside") << "%1/Options.INI" << QString();
        QTest::newRow("a folder") << "images" << QString();
        // This file is a link whose target lies outside Help, so it must not be followed.
        QTest::newRow("a link out of the folder") << "outside.htm" << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void resolvePage()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString help = dir.filePath(QStringLiteral("Help"));
        QVERIFY(QDir().mkpath(help + QStringLiteral("/images")));
        QVERIFY(writeBytes(help + QStringLiteral("/Index.htm"), "<title>Contents</title>"));
        QVERIFY(writeBytes(help + QStringLiteral("/E-Mail Address List.htm"), "<title>Book</title>"));
        QVERIFY(writeBytes(help + QStringLiteral("/images/shot.png"), "png"));
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("Options.INI")), "secret"));
        // The link sits inside Help but points at Options.INI one folder up.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("Options.INI")), help + QStringLiteral("/outside.htm")));
        // The "%1" row becomes an absolute path to a file outside Help, known only once the
        // temporary folder exists.
        name.replace(QStringLiteral("%1"), dir.path());
        const QString found = HelpIndex::resolvePage(help, name);
        // A found file is expected as the Help folder plus "/" plus the disk spelling of the file.
        QCOMPARE(found, file.isEmpty() ? QString() : help + QLatin1Char('/') + file);
    }
};

KAVIMO_TEST_MAIN(TestHelpIndex)
#include "tst_HelpIndex.moc"
