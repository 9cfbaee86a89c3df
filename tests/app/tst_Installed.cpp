#include "FrameFixture.h"
#include "TestHttpServer.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Every file and folder under root with its size and time of change: two snapshots
// differ when anything under root was written.
QMap<QString, QString> snapshot(const QString &root, const QString &except = QString())
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!except.isEmpty() && (info.filePath() == except || info.filePath().startsWith(except + QLatin1Char('/'))))
            continue;
        entries.insert(info.filePath(), QStringLiteral("%1 %2").arg(info.size()).arg(
                                            info.lastModified().toMSecsSinceEpoch()));
    }
    return entries;
}

} // namespace

// The program as a user gets it from `cmake --install`: started from <prefix>/bin with a
// home of its own, it keeps the user's files in the data folder and writes nothing in the
// install; a second start hands its addresses to the running one.
class TestInstalled : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    TestHttpServer m_server;

    QString path(const QString &name) const { return m_root.path() + QLatin1Char('/') + name; }
    QString prefix() const { return path(QStringLiteral("prefix")); }
    QString program() const { return prefix() + QLatin1String("/bin/kavimo"); }
    QString dataFolder() const { return path(QStringLiteral("data/kavimo")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The web engine refuses to start as root with its sandbox on.
        if (::geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        return env;
    }

    void startKavimo(QProcess &kavimo, const QStringList &arguments, const QProcessEnvironment &env)
    {
        kavimo.setProcessEnvironment(env);
        kavimo.setWorkingDirectory(path(QStringLiteral("home")));
        kavimo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kavimo.start(program(), arguments);
        QVERIFY2(kavimo.waitForStarted(10000), qPrintable(kavimo.errorString()));
    }

    QString page(const QString &name) const { return m_server.url(QLatin1Char('/') + name).toString(); }

private slots:
    void initTestCase()
    {
        for (const char *name : {"first.html", "second.html", "third.html"})
            m_server.addHtml(QLatin1Char('/') + QLatin1String(name), QLatin1String(name));
        QVERIFY(m_server.start());
        for (const char *folder : {"home", "data", "config", "cache"})
            QVERIFY(QDir().mkpath(path(QLatin1String(folder))));
        QVERIFY(QDir().mkdir(path(QStringLiteral("runtime"))));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("runtime")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        QProcess install;
        install.setProcessChannelMode(QProcess::ForwardedChannels);
        install.start(QStringLiteral(KAVIMO_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(KAVIMO_BUILD_DIR), QStringLiteral("--prefix"), prefix()});
        QVERIFY(install.waitForFinished(120000));
        QCOMPARE(install.exitCode(), 0);
        for (const char *file : {"bin/kavimo", "share/kavimo/Help/Welcome.htm", "share/kavimo/Bmps/Stop.Bmp",
                                 "share/kavimo/TipHelp.Txt", "share/applications/org.kavimo.Kavimo.desktop",
                                 "share/metainfo/org.kavimo.Kavimo.metainfo.xml",
                                 "share/icons/hicolor/scalable/apps/org.kavimo.Kavimo.svg",
                                 "share/icons/hicolor/48x48/apps/org.kavimo.Kavimo.png"})
            QVERIFY2(QFileInfo(prefix() + QLatin1Char('/') + QLatin1String(file)).isFile(), file);
    }

    // Asked for help or the version, the program answers without a display or an engine,
    // and leaves nothing behind.
    void answersWithoutStarting_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("said");
        QTest::newRow("version") << "--version" << "Kavimo " KAVIMO_VERSION "\n";
        QTest::newRow("help") << "--help" << "Usage: kavimo [--help] [--version] [ADDRESS|FILE]...\n";
    }

    void answersWithoutStarting()
    {
        QFETCH(QString, option);
        QFETCH(QString, said);
        QProcessEnvironment env = environment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        const auto before = snapshot(m_root.path());
        QProcess kavimo;
        kavimo.setProcessEnvironment(env);
        kavimo.start(program(), {option});
        QVERIFY(kavimo.waitForFinished(10000));
        QCOMPARE(kavimo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kavimo.exitCode(), 0);
        QVERIFY(QString::fromLocal8Bit(kavimo.readAllStandardOutput()).startsWith(said));
        QCOMPARE(snapshot(m_root.path()), before);
    }

    void opensAddressesAndHandsOverTheSecondStart()
    {
        // Options without a search page, so that nothing outside the machine is asked for.
        QVERIFY(QDir().mkpath(dataFolder()));
        QVERIFY(FrameFixture::writeOptionsFile(dataFolder(), {}));
        const auto install = snapshot(prefix());

        QProcess first;
        startKavimo(first, {page(QStringLiteral("first.html"))}, environment());
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().contains(QStringLiteral("/first.html")), 60000);
        for (const char *folder : {"WebPages", "Temp", "EMailAttachments", "Engine"})
            QVERIFY2(QFileInfo(dataFolder() + QLatin1Char('/') + QLatin1String(folder)).isDir(), folder);
        QVERIFY(QFileInfo(path(QStringLiteral("home/Favorites"))).isDir());

        // The engine of the first keeps writing its cache while it loads the pages it is
        // handed; everything else must stay as it was.
        const QString engine = dataFolder() + QLatin1String("/Engine");
        const auto before = snapshot(m_root.path(), engine);
        QProcess second;
        startKavimo(second, {page(QStringLiteral("second.html")), page(QStringLiteral("third.html"))}, environment());
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(snapshot(m_root.path(), engine), before);
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().contains(QStringLiteral("/second.html"))
                                     && m_server.requests().contains(QStringLiteral("/third.html")),
                                 30000);
        QCOMPARE(first.state(), QProcess::Running);

        // Ended as a logout ends it, the program writes its options where it keeps them.
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);
        QFile options(dataFolder() + QLatin1String("/Options.INI"));
        QVERIFY(options.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = options.readAll().split('\n');
        QVERIFY2(lines.value(1).startsWith(m_server.url(QStringLiteral("/")).toEncoded()), lines.value(1).constData());
        QCOMPARE(snapshot(prefix()), install);
    }
};

KAVIMO_TEST_MAIN(TestInstalled)
#include "tst_Installed.moc"
