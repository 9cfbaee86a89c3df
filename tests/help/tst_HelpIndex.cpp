// The help index and how a page name finds its file in the Help folder.

#include "help/store/HelpIndex.h"

#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestHelpIndex : public QObject
{
    Q_OBJECT

private slots:
    void fortyTopicsInOrder()
    {
        QCOMPARE(HelpIndex::count(), 40);
        QCOMPARE(HelpIndex::topic(0), QStringLiteral("About Kavimo"));
        QCOMPARE(HelpIndex::page(12), QStringLiteral("e-mail address list.htm"));
        QCOMPARE(HelpIndex::topic(39), QStringLiteral("Viewer Window"));
        QCOMPARE(HelpIndex::page(33), QStringLiteral("Index.htm"));
        QStringList sorted = HelpIndex::topics();
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(HelpIndex::topics(), sorted);
    }

    void find_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("entry");

        QTest::newRow("empty: the first") << QString() << 0;
        QTest::newRow("set") << "set" << 28;
        QTest::newRow("any letter case") << "SET KAVIMO O" << 29;
        QTest::newRow("one letter") << "r" << 26;
        QTest::newRow("nothing begins with Z") << "Z" << -1;
        QTest::newRow("a word of a name") << "list" << 5;
        QTest::newRow("words of a name") << "web site l" << 27;
        QTest::newRow("mail") << "mail" << 11;
        QTest::newRow("not inside a word") << "ating" << -1;
    }

    void find()
    {
        QFETCH(QString, typed);
        QFETCH(int, entry);
        QCOMPARE(HelpIndex::find(typed), entry);
    }

    void resolvePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file"); // relative to the Help folder; empty: none

        QTest::newRow("as written") << "Index.htm" << "Index.htm";
        QTest::newRow("other letter case") << "index.HTM" << "Index.htm";
        QTest::newRow("blanks in the name") << "e-mail address list.htm" << "E-Mail Address List.htm";
        QTest::newRow("a picture below") << "IMAGES/Shot.PNG" << "images/shot.png";
        QTest::newRow("backslashes") << "images\\shot.png" << "images/shot.png";
        QTest::newRow("missing") << "nothing.htm" << QString();
        QTest::newRow("climbing out") << "../Options.INI" << QString();
        QTest::newRow("climbing out, then in again") << "../Help/Index.htm" << QString();
        QTest::newRow("climbing out from below") << "images/../../Options.INI" << QString();
        QTest::newRow("full path outside") << "%1/Options.INI" << QString();
        QTest::newRow("a folder") << "images" << QString();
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
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("Options.INI")), help + QStringLiteral("/outside.htm")));
        name.replace(QStringLiteral("%1"), dir.path());
        const QString found = HelpIndex::resolvePage(help, name);
        QCOMPARE(found, file.isEmpty() ? QString() : help + QLatin1Char('/') + file);
    }
};

KAVIMO_TEST(TestHelpIndex)
#include "tst_HelpIndex.moc"
