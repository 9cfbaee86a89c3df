#include "settings/store/Settings.h"
#include "common/ProgramPaths.h"

#include "FileBytes.h"
#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Where the program keeps its files and reads its shipped ones, decided by the layout
// around the program file: beside it in a program folder of its own, in the user's data
// folder when installed.
class TestDataFolder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

    void makeFolders(const QStringList &folders)
    {
        for (const QString &folder : folders)
            QVERIFY(QDir().mkpath(path(folder)));
    }

private slots:
    void layout_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("data");    // "" when it is the program's own folder
        QTest::addColumn<QString>("shipped"); // the same

        QTest::newRow("a build folder") << QStringList{"build/Bmps", "build/Help"} << "build"
                                        << "build" << "build";
        QTest::newRow("installed") << QStringList{"usr/bin", "usr/share/kavimo/Bmps", "usr/share/kavimo/Help"}
                                   << "usr/bin" << "home/data/kavimo" << "usr/share/kavimo";
        QTest::newRow("installed under a prefix of its own")
            << QStringList{"opt/k/bin", "opt/k/share/kavimo/Bmps", "opt/k/share/kavimo/Help"} << "opt/k/bin"
            << "home/data/kavimo" << "opt/k/share/kavimo";
        QTest::newRow("a copied program folder in a bin folder")
            << QStringList{"x/bin/Bmps", "x/bin/Help", "x/share/kavimo/Bmps", "x/share/kavimo/Help"} << "x/bin"
            << "x/bin" << "x/bin";
        QTest::newRow("an install without its help") << QStringList{"y/bin", "y/share/kavimo/Bmps"} << "y/bin"
                                                     << "y/bin" << "y/bin";
        QTest::newRow("a program file alone") << QStringList{"z"} << "z" << "z" << "z";
        QTest::newRow("pictures without help beside it") << QStringList{"w/Bmps"} << "w" << "w" << "w";
    }

    void layout()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, program);
        QFETCH(QString, data);
        QFETCH(QString, shipped);
        makeFolders(folders);
        const ProgramPaths paths = ProgramPaths::forProgram(path(program), path(QStringLiteral("home/data")));
        QCOMPARE(paths.folder(), path(data));
        QCOMPARE(paths.shippedFolder(), path(shipped));
        QCOMPARE(paths.installed(), data != shipped);
        QCOMPARE(paths.file(QStringLiteral("Options.INI")), path(data) + QStringLiteral("/Options.INI"));
        QCOMPARE(paths.shipped(QStringLiteral("Bmps/Stop.Bmp")), path(shipped) + QStringLiteral("/Bmps/Stop.Bmp"));
    }

    // Without a data folder named, the user's own: $XDG_DATA_HOME.
    void installedUsesXdgDataHome()
    {
        makeFolders({QStringLiteral("p/bin"), QStringLiteral("p/share/kavimo/Bmps"), QStringLiteral("p/share/kavimo/Help")});
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("xdg"))));
        const ProgramPaths paths = ProgramPaths::forProgram(path(QStringLiteral("p/bin")));
        if (before.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", before);
        QCOMPARE(paths.folder(), path(QStringLiteral("xdg/kavimo")));
        QCOMPARE(paths.shippedFolder(), path(QStringLiteral("p/share/kavimo")));
    }

    // The welcome page of an install is kept as "Help/Welcome.htm", as a program folder
    // keeps it, and found again in the install; a page of the data folder stays relative
    // to the data folder. Options.INI copied from a program folder opens the install's help.
    void startPagesOfTheInstall()
    {
        makeFolders({QStringLiteral("share/Help"), QStringLiteral("data/WebPages")});
        QVERIFY(writeBytes(path(QStringLiteral("share/Help/Welcome.htm")), "<title>Welcome</title>"));
        QVERIFY(writeBytes(path(QStringLiteral("data/WebPages/Saved.htm")), "<title>Saved</title>"));
        const QString welcome = QUrl::fromLocalFile(path(QStringLiteral("share/Help/Welcome.htm"))).toString();
        const QString saved = QUrl::fromLocalFile(path(QStringLiteral("data/WebPages/Saved.htm"))).toString();
        const QString elsewhere = QUrl::fromLocalFile(path(QStringLiteral("other/Help/Welcome.htm"))).toString();

        Settings g;
        SavedPlacement frame;
        g.SetDefaultOptions();
        g.ProgramFolder = path(QStringLiteral("data"));
        g.ShippedFolder = path(QStringLiteral("share"));
        g.StartPage1 = welcome;
        g.StartPage2 = saved;
        g.LastPage = elsewhere; // a help folder that is gone
        QVERIFY(g.SaveOptions(path(QStringLiteral("data/Options.INI")), frame));
        const QList<QByteArray> lines = readBytes(path(QStringLiteral("data/Options.INI"))).split('\n');
        QCOMPARE(lines.at(0), QByteArray("Help/Welcome.htm\r"));
        QCOMPARE(lines.at(1), elsewhere.toUtf8() + '\r');
        QCOMPARE(lines.at(27), QByteArray("WebPages/Saved.htm\r"));

        Settings reread;
        reread.ProgramFolder = g.ProgramFolder;
        reread.ShippedFolder = g.ShippedFolder;
        reread.LoadOptions(path(QStringLiteral("data/Options.INI")), frame);
        QCOMPARE(reread.StartPage1, welcome);
        QCOMPARE(reread.StartPage2, saved);
        QCOMPARE(reread.LastPage, welcome);
        QCOMPARE(reread.shippedFile(QStringLiteral("Bmps")), path(QStringLiteral("share/Bmps")));

        // A program folder's own: the shipped files are beside the data.
        reread.ShippedFolder.clear();
        QCOMPARE(reread.shippedFile(QStringLiteral("Bmps")), path(QStringLiteral("data/Bmps")));
    }
};

KAVIMO_TEST_MAIN(TestDataFolder)
#include "tst_DataFolder.moc"
