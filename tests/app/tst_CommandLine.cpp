#include "app/CommandLine.h"

#include "FileBytes.h"
#include "TestMain.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

Q_DECLARE_METATYPE(CommandLine::Action)

// What kavimo makes of its arguments: the options it answers at once, and the addresses
// and files it opens.
class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("page.html")), "<title>Page</title>"));
        QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("a b.htm")), "<title>Blank</title>"));
        QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("-odd.html")), "<title>Odd</title>"));
    }

    void read_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QStringList>("addresses"); // %1: the folder it was started in

        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << A::Run << QStringList{};
        QTest::newRow("web addresses")
            << QStringList{"https://a.org/x?q=1", "b.org"} << A::Run << QStringList{"https://a.org/x?q=1", "http://b.org"};
        QTest::newRow("a file in the folder it was started in")
            << QStringList{"page.html"} << A::Run << QStringList{"file://%1/page.html"};
        QTest::newRow("a file with a blank") << QStringList{"a b.htm"} << A::Run << QStringList{"file://%1/a b.htm"};
        QTest::newRow("a file by its full path") << QStringList{"%1/page.html"} << A::Run
                                                 << QStringList{"file://%1/page.html"};
        // Refused later, where a typed address is refused, not here.
        QTest::newRow("a script address") << QStringList{"javascript:alert(1)"} << A::Run
                                          << QStringList{"javascript:alert(1)"};
        QTest::newRow("help") << QStringList{"--help"} << A::Help << QStringList{};
        QTest::newRow("-h") << QStringList{"-h"} << A::Help << QStringList{};
        QTest::newRow("version") << QStringList{"--version"} << A::Version << QStringList{};
        QTest::newRow("help wins over an unknown option") << QStringList{"--nope", "--help"} << A::Help
                                                          << QStringList{};
        QTest::newRow("help wins over the version") << QStringList{"--version", "--help"} << A::Help
                                                    << QStringList{};
        QTest::newRow("an unknown option") << QStringList{"--nope", "a.org"} << A::Error << QStringList{"http://a.org"};
        QTest::newRow("after --, a file whose name looks like an option")
            << QStringList{"--", "-odd.html"} << A::Run << QStringList{"file://%1/-odd.html"};
        QTest::newRow("an empty argument") << QStringList{""} << A::Error << QStringList{};
        QStringList twenty;
        QStringList twentyOpened;
        for (int i = 0; i < CommandLine::MaxAddresses; ++i) {
            twenty << QStringLiteral("p%1.org").arg(i);
            twentyOpened << QStringLiteral("http://p%1.org").arg(i);
        }
        QTest::newRow("twenty addresses") << twenty << A::Run << twentyOpened;
        QTest::newRow("twenty-one addresses") << (twenty << "one.more") << A::Error
                                              << (twentyOpened << "http://one.more");
    }

    void read()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(QStringList, addresses);
        for (QString &argument : arguments)
            argument.replace(QStringLiteral("%1"), m_dir.path());
        for (QString &address : addresses)
            address.replace(QStringLiteral("%1"), m_dir.path());
        const CommandLine line(QStringList{QStringLiteral("kavimo")} + arguments, m_dir.path());
        QCOMPARE(int(line.action()), int(action));
        QCOMPARE(line.addresses(), addresses);
        const QString text = line.text();
        switch (action) {
        case CommandLine::Action::Run:
            QVERIFY(text.isEmpty());
            break;
        case CommandLine::Action::Help:
            QVERIFY(text.startsWith(QStringLiteral("Usage: kavimo")));
            QVERIFY(text.contains(QStringLiteral("--version")));
            break;
        case CommandLine::Action::Version:
            QCOMPARE(text, QStringLiteral("Kavimo " KAVIMO_VERSION "\n"));
            break;
        case CommandLine::Action::Error:
            QVERIFY(text.startsWith(QStringLiteral("kavimo: ")));
            QVERIFY(text.contains(QStringLiteral("Usage: kavimo")));
            break;
        }
    }
};

KAVIMO_TEST_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
