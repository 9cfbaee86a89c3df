/*
 * Tests how Settings reads and writes three files: the line-per-value options file, the 25-line
 * colours file and its own key=value file. init gives each test function and data row a fresh
 * temporary folder. Most tests build a file from a copy of the fixture, change or cut lines, load
 * it into a Settings prefilled with recognisable values, then check fields directly or save again
 * and compare bytes. LoadOptions returns the path on a complete read and an empty string
 * otherwise, and LoadColors returns false on a partial read. LineFile's size limit is global, so
 * the one test that lowers it restores it before checking anything.
 */
#include "settings/store/Settings.h"
#include "common/LineFile.h"

#include "FileBytes.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cerrno>
#include <memory>

namespace {

// The fixture is the canonical form: roundTrip shows that loading it and saving again gives it
// back byte for byte, so other tests can use it as the expected output.
const QString Fixture = QStringLiteral(KAVIMO_FIXTURES "/options/Options.INI");

// A file's lines as bytes, each without its CR LF.
QList<QByteArray> fileLines(const QString &path)
{
    // Every line, the last included, is expected to end in CR LF. For "a\r\nb\r\n" the split gives
    // "a\r", "b\r" and a trailing empty item, which is dropped; chop then removes each CR. An
    // empty file gives one empty item and so an empty list.
    QList<QByteArray> lines = readBytes(path).split('\n');
    lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(1);
    return lines;
}

// Reads the fixture again on every call, so callers may change or cut the returned list freely.
QList<QByteArray> fixtureLines()
{
    return fileLines(Fixture);
}

// Does the opposite of fileLines: each line gets its own CR LF, so an empty list gives an empty
// file.
QByteArray joinLines(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The state a load starts from in these tests: defaults, and every flag set so that
// clearing shows.
void prefill(Settings &g, SavedPlacement &frame)
{
    // Defaults come first, then strings, flags and placement are set to values that neither the
    // defaults nor the fixture use. A field that a load leaves untouched can then be told apart
    // from one it set or cleared.
    g.SetDefaultOptions();
    g.SetDefaultColors();
    g.StartPage1 = g.StartPage2 = g.StartPage3 = g.StartPage4 = QStringLiteral("old page");
    g.MainWindowPicture = QStringLiteral("old.jpg");
    g.FromAddress = QStringLiteral("old@example.org");
    g.BoldText = g.FavoritesGridLines = g.MaximizeWindows = true;
    g.ShowTipsAtStart = g.ShowButtonsAtStart = true;
    // These placement numbers differ from the fixture's 12, -3, 700 and 1024.
    frame = {1, 2, 3, 4};
}

// Colors.Ini's order, as the file keeps it.
constexpr std::array<TColor Settings::*, 25> ColorOrder = {
    &Settings::MainWindowColor, &Settings::MainWindowColorTo, &Settings::MainWindowTextColor,
    &Settings::ToolbarColor, &Settings::ToolbarColorTo, &Settings::ToolbarTextColor,
    &Settings::ListBoxColor, &Settings::ListBoxTextColor,
    &Settings::EntryFieldColor, &Settings::EntryFieldTextColor,
    &Settings::DisplayFieldColor, &Settings::DisplayFieldTextColor,
    &Settings::SelectionColor, &Settings::SelectionColorTo, &Settings::SelectionTextColor,
    &Settings::QuickTipsColor, &Settings::QuickTipsColorTo, &Settings::QuickTipsTextColor,
    &Settings::ButtonColor, &Settings::ButtonColorTo, &Settings::ButtonTextColor,
    &Settings::ThumbnailColor, &Settings::ThumbnailTextColor,
    &Settings::ThumbnailSelectedColor, &Settings::ThumbnailSelectedTextColor,
};

} // namespace

// Each private slot is a Qt Test function, and a slot with a _data twin runs once per row.
class TestOptions : public QObject
{
    Q_OBJECT

private slots:
    // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder. Names
    // such as Options.INI therefore never carry over from one test or data row to the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void roundTrip()
    {
        const QString stored = m_dir->filePath(QStringLiteral("Options.INI"));
        QVERIFY(QFile::copy(Fixture, stored));
        Settings g;
        SavedPlacement frame;
        prefill(g, frame);

        // The folder holds only Options.INI. Loading it by a lowercase name still finds it, and
        // the path handed back is the one asked for, not the spelling on disk.
        const QString asked = m_dir->filePath(QStringLiteral("options.ini"));
        QCOMPARE(g.LoadOptions(asked, frame), asked);
        QCOMPARE(g.StartPage1, QStringLiteral("https://start.example/one"));
        QCOMPARE(g.LastPage, QStringLiteral("https://last.example/"));
        QCOMPARE(g.MainWindowPicture, QStringLiteral("/home/user/Pictures/sky.jpg"));
        QCOMPARE(frame.SavedLeft, 12);
        QCOMPARE(frame.SavedTop, -3);
        QCOMPARE(frame.SavedHeight, 700);
        QCOMPARE(frame.SavedWidth, 1024);
        QCOMPARE(g.HelpWindowHeight, 420);
        QCOMPARE(g.HelpWindowWidth, 610);
        QCOMPARE(g.FontSize, 10);
        QCOMPARE(g.FontColor, -16777208);
        QCOMPARE(g.ThumbnailHeightCm, 3.2);
        QCOMPARE(g.ThumbnailWidthCm, 0.25);
        QCOMPARE(g.FromAddress, QStringLiteral("Ann <ann@example.org>"));
        QCOMPARE(g.ToAddress[0], QStringLiteral("bob@example.org"));
        // An empty fixture line gives an empty address; it is not skipped.
        QCOMPARE(g.ToAddress[1], QString());
        QCOMPARE(g.ToAddress[9], QStringLiteral("dave@example.org"));
        QCOMPARE(g.StartPage2, QStringLiteral("https://start.example/two"));
        // An empty line overwrites the prefilled "old page" rather than keeping it.
        QCOMPARE(g.StartPage3, QString());
        // Strings are taken as they stand, and surrounding blanks are not trimmed.
        QCOMPARE(g.StartPage4, QStringLiteral("  https://start.example/four  "));
        QCOMPARE(g.FontName, QStringLiteral("Liberation Sans"));
        QCOMPARE(g.BoldText, true);
        // prefill set every flag true, so these two false values show that the load cleared them.
        QCOMPARE(g.FavoritesGridLines, false);
        QCOMPARE(g.MaximizeWindows, true);
        QCOMPARE(g.ShowTipsAtStart, false);
        QCOMPARE(g.ShowButtonsAtStart, true);

        // Saved under another spelling: the same file is replaced, byte for byte the fixture.
        QVERIFY(QFile::remove(stored));
        // The stored file now holds other bytes, so a match with the fixture afterwards can only
        // come from what SaveOptions writes.
        QVERIFY(writeBytes(stored, "old\r\n"));
        QVERIFY(g.SaveOptions(m_dir->filePath(QStringLiteral("OPTIONS.ini")), frame));
        // Saving under a third spelling leaves one file with the old name: the save matched the
        // existing file regardless of case and replaced it instead of adding a second one.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Options.INI")});
        QCOMPARE(readBytes(stored), readBytes(Fixture));
    }

    void ownOptionsKeepWhatTheWindowsFilesHaveNoRoomFor()
    {
        const QString path = m_dir->filePath(QStringLiteral("Kavimo.ini"));
        {
            Settings fresh;
            fresh.ProgramFolder = m_dir->path();
            // A missing Kavimo.ini in ProgramFolder is not an error, and every lookup then falls
            // back to the default it is given.
            QVERIFY(fresh.LoadOwnOptions()); // no file: no options
            QCOMPARE(fresh.intOption(QStringLiteral("QuietSeconds"), 30), 30);
            QString error;
            // With no option set, the save succeeds without creating the file.
            QVERIFY(fresh.SaveOwnOptions(&error)); // nothing set: nothing written
            QVERIFY(!QFile::exists(path));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file has four kinds of line: a key this code never sets, a line with no equals sign,
        // a value that is not a number and a flag written as 1. The load still succeeds.
        file.write("From=another version\r\nno equals sign\r\nQuietSeconds=abc\r\nResume=1\r\n");
        file.close();

        Settings s;
        s.ProgramFolder = m_dir->path();
        QVERIFY(s.LoadOwnOptions());
        QCOMPARE(s.intOption(QStringLiteral("QuietSeconds"), 30), 30); // not a number
        // "1" reads as true.
        QCOMPARE(s.boolOption(QStringLiteral("Resume"), false), true);
        s.setOption(QStringLiteral("QuietSeconds"), 45);
        // The line break does not survive: it reads back as a blank, which keeps the
        // one-line-per-key form.
        s.setOption(QStringLiteral("Note"), QStringLiteral("two\nlines"));
        // Setting Resume to the value it already holds must not drop or change it.
        s.setOption(QStringLiteral("Resume"), true); // as it was
        QString error;
        QVERIFY2(s.SaveOwnOptions(&error), qPrintable(error));

        Settings again;
        again.ProgramFolder = m_dir->path();
        QVERIFY(again.LoadOwnOptions());
        // An int given to setOption is stored as text that intOption reads back.
        QCOMPARE(again.intOption(QStringLiteral("QuietSeconds"), 30), 45);
        QCOMPARE(again.option(QStringLiteral("Note")), QStringLiteral("two lines"));
        // What another version wrote is kept.
        QCOMPARE(again.option(QStringLiteral("From")), QStringLiteral("another version"));
        QVERIFY(again.boolOption(QStringLiteral("Resume"), false));
    }

    void programPagesAreKeptRelative_data()
    {
        QTest::addColumn<QString>("page");     // in memory; %1: the program folder
        QTest::addColumn<QString>("stored");   // the line written; %1 as above
        QTest::addColumn<QString>("readBack"); // after the folder moved; %1: its old place, %2: the new

        const QString welcome = QStringLiteral("file://%2/Help/Welcome.htm");
        QTest::newRow("the welcome page") << "file://%1/Help/Welcome.htm" << "Help/Welcome.htm" << welcome;
        QTest::newRow("a saved page") << "file://%1/WebPages/Saved Page.htm" << "WebPages/Saved Page.htm"
                                      << "file://%2/WebPages/Saved Page.htm";
        QTest::newRow("a web address") << "https://a.example/Help/x" << "https://a.example/Help/x"
                                       << "https://a.example/Help/x";
        QTest::newRow("a path as typed") << "%1/Help/Welcome.htm" << "%1/Help/Welcome.htm" << "%1/Help/Welcome.htm";
        QTest::newRow("a file address spelt otherwise, found again after the move")
            << "FILE://%1/Help/Welcome.htm" << "FILE://%1/Help/Welcome.htm" << welcome;
        QTest::newRow("a local file elsewhere") << "file:///etc/hosts" << "file:///etc/hosts" << "file:///etc/hosts";
        QTest::newRow("an address that reads like a folder") << "www.a.example/Help" << "www.a.example/Help"
                                                             << "www.a.example/Help";
        QTest::newRow("written before, at an old place")
            << "file:///gone/kavimo/Help/Welcome.htm" << "file:///gone/kavimo/Help/Welcome.htm" << welcome;
        QTest::newRow("a page the help folder does not have")
            << "file:///gone/kavimo/Help/Other.htm" << "file:///gone/kavimo/Help/Other.htm"
            << "file:///gone/kavimo/Help/Other.htm";
    }

    // The test writes the page into three fields that are kept relative and into SearchPage, which
    // is not, saves, moves the whole folder and loads again from the new place.
    void programPagesAreKeptRelative()
    {
        QFETCH(QString, page);
        QFETCH(QString, stored);
        QFETCH(QString, readBack);
        const QString before = m_dir->filePath(QStringLiteral("Kavimo"));
        const QString after = m_dir->filePath(QStringLiteral("Moved/Kavimo"));
        for (const char *folder : {"Help", "WebPages"})
            QVERIFY(QDir().mkpath(before + QLatin1Char('/') + QLatin1String(folder)));
        QVERIFY(writeBytes(before + QStringLiteral("/Help/Welcome.htm"), "<title>Welcome</title>"));
        QVERIFY(writeBytes(before + QStringLiteral("/WebPages/Saved Page.htm"), "<title>Saved</title>"));

        Settings g;
        SavedPlacement frame;
        prefill(g, frame);
        g.ProgramFolder = before;
        g.StartPage1 = g.StartPage4 = g.LastPage = page.arg(before);
        g.SearchPage = page.arg(before); // not one of the pages kept relative
        QVERIFY(g.SaveOptions(before + QStringLiteral("/Options.INI"), frame));
        const QList<QByteArray> lines = fileLines(before + QStringLiteral("/Options.INI"));
        // These are zero-based indices into the file's lines: 0 is StartPage1, 1 is LastPage and
        // 29 is StartPage4, the last of the three strings after the ten address lines.
        for (int line : {0, 1, 29})
            QCOMPARE(QString::fromUtf8(lines.at(line)), stored.arg(before));
        // Index 2 is SearchPage, written exactly as given.
        QCOMPARE(QString::fromUtf8(lines.at(2)), page.arg(before));

        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Moved"))));
        // After the move, a shortened line can only resolve against the new ProgramFolder.
        QVERIFY(QDir().rename(before, after));
        Settings moved;
        prefill(moved, frame);
        moved.ProgramFolder = after;
        QCOMPARE(moved.LoadOptions(after + QStringLiteral("/Options.INI"), frame), after + QStringLiteral("/Options.INI"));
        // replace is used because arg fills the lowest-numbered placeholder it finds. A row
        // holding only %2 would otherwise get the old folder.
        readBack.replace(QStringLiteral("%1"), before).replace(QStringLiteral("%2"), after);
        for (const QString *field : {&moved.StartPage1, &moved.StartPage4, &moved.LastPage})
            QCOMPARE(*field, readBack);
    }

    // line is the one-based fixture line that is replaced. For a bad row, value is what the field
    // had before the load: 8 for the font size and 2.5 for the thumbnail height, both from
    // SetDefaultOptions.
    void lineValues_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QVariant>("value");

        // A bad line leaves its field as it was and makes the load incomplete.
        QTest::newRow("integer") << 13 << QByteArray("12") << true << QVariant(12);
        // Integers accept leading blanks, a plus sign and trailing text: "  12 pt" reads as 12.
        // Text with no digits, an empty line and values beyond int are rejected.
        QTest::newRow("integer, blanks and tail") << 13 << QByteArray("  12 pt") << true << QVariant(12);
        QTest::newRow("integer, plus sign") << 13 << QByteArray("+12") << true << QVariant(12);
        QTest::newRow("system colour") << 14 << QByteArray("-16777211") << true << QVariant(-16777211);
        // Written this way because the literal 2147483648 is not an int, and negating it would
        // give a wider type.
        QTest::newRow("smallest integer") << 14 << QByteArray("-2147483648") << true
                                          << QVariant(-2147483647 - 1);
        QTest::newRow("integer too large") << 13 << QByteArray("2147483648") << false << QVariant(8);
        QTest::newRow("integer, empty line") << 13 << QByteArray() << false << QVariant(8);
        QTest::newRow("integer, words") << 13 << QByteArray("ten") << false << QVariant(8);
        QTest::newRow("integer, sign only") << 13 << QByteArray("-") << false << QVariant(8);
        QTest::newRow("real, integer form") << 15 << QByteArray("3") << true << QVariant(3.0);
        QTest::newRow("real, decimal") << 15 << QByteArray("3.0") << true << QVariant(3.0);
        // Reals accept an E exponent with leading zeros, the form SaveOptions writes, and trailing
        // text: "1e-1cm" gives 0.1. NaN, infinities, overflow, an empty line and a leading comma
        // make the line bad.
        QTest::newRow("real, written form") << 15 << QByteArray(" 2.5E+0000") << true << QVariant(2.5);
        QTest::newRow("real, negative") << 16 << QByteArray("-1.5") << true << QVariant(-1.5);
        QTest::newRow("real, small e and tail") << 16 << QByteArray("1e-1cm") << true << QVariant(0.1);
        QTest::newRow("real, nan") << 15 << QByteArray("nan") << false << QVariant(2.5);
        QTest::newRow("real, inf") << 15 << QByteArray("-inf") << false << QVariant(2.5);
        QTest::newRow("real, overflow") << 15 << QByteArray("1E999") << false << QVariant(2.5);
        QTest::newRow("real, empty line") << 15 << QByteArray() << false << QVariant(2.5);
        QTest::newRow("real, comma") << 15 << QByteArray(",5") << false << QVariant(2.5);
        // Only the text TRUE, in any case, sets a flag. Anything else, "yes", "1" or " TRUE" with
        // a blank included, clears it without making the load incomplete.
        QTest::newRow("flag TRUE") << 33 << QByteArray("TRUE") << true << QVariant(true);
        QTest::newRow("flag true") << 33 << QByteArray("true") << true << QVariant(true);
        QTest::newRow("flag True") << 33 << QByteArray("True") << true << QVariant(true);
        QTest::newRow("flag yes") << 32 << QByteArray("yes") << true << QVariant(false);
        QTest::newRow("flag 1") << 32 << QByteArray("1") << true << QVariant(false);
        QTest::newRow("flag with blank") << 32 << QByteArray(" TRUE") << true << QVariant(false);
        QTest::newRow("string kept as it stands") << 17 << QByteArray("  a b  ") << true
                                                  << QVariant(QStringLiteral("  a b  "));
        // The expected string shows that text lines are decoded as Windows-1252, not UTF-8.
        QTest::newRow("string in Windows-1252") << 17 << QByteArray("\x93\xe9") << true
                                                << QVariant(QStringLiteral("“é"));
    }

    // The fixture is changed in exactly one line, so complete depends only on that line, and only
    // the field for that line is checked.
    void lineValues()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(bool, complete);
        QFETCH(QVariant, value);

        QList<QByteArray> lines = fixtureLines();
        lines[line - 1] = text;
        const QString path = m_dir->filePath(QStringLiteral("Options.INI"));
        QVERIFY(writeBytes(path, joinLines(lines)));
        Settings g;
        SavedPlacement frame;
        prefill(g, frame);

        // A bad line makes LoadOptions return an empty string instead of the path, while the other
        // lines are still taken.
        QCOMPARE(g.LoadOptions(path, frame), complete ? path : QString());
        switch (line) {
        case 13: QCOMPARE(QVariant(g.FontSize), value); break;
        case 14: QCOMPARE(QVariant(g.FontColor), value); break;
        case 15: QCOMPARE(QVariant(g.ThumbnailHeightCm), value); break;
        case 16: QCOMPARE(QVariant(g.ThumbnailWidthCm), value); break;
        case 17: QCOMPARE(QVariant(g.FromAddress), value); break;
        case 32: QCOMPARE(QVariant(g.BoldText), value); break;
        case 33: QCOMPARE(QVariant(g.FavoritesGridLines), value); break;
        default: QFAIL("no getter for this line");
        }
    }

    // A file that ends early or has bad lines: every line that can be read is taken; a
    // bad line and every line past the end leave their fields as they were. Compared
    // through what SaveOptions writes, which round-trips the fixture.
    void partialFiles_data()
    {
        // keptLines is how many fixture lines stay, so the file is cut after them. badLines are
        // one-based lines replaced by damage.
        QTest::addColumn<int>("keptLines");
        QTest::addColumn<QList<int>>("badLines");

        QTest::addColumn<QByteArray>("damage");

        const QByteArray bad = "bad";
        QTest::newRow("empty file") << 0 << QList<int>() << bad;
        QTest::newRow("ten lines") << 10 << QList<int>() << bad;
        QTest::newRow("bad number at line 13") << 36 << QList<int>{13} << bad;
        QTest::newRow("bad real at line 16") << 36 << QList<int>{16} << bad;
        QTest::newRow("bad geometry and font size") << 36 << QList<int>{5, 8, 13} << bad;
        QTest::newRow("bad number, then the file ends") << 20 << QList<int>{14} << bad;
        QTest::newRow("ends before the flags") << 31 << QList<int>() << bad;
        QTest::newRow("ends inside the flags") << 33 << QList<int>() << bad;
        // Binary garbage in a text line never becomes a start page or a mail address.
        QTest::newRow("control characters in text lines")
            << 36 << QList<int>{1, 17, 28} << QByteArray("\x01\x02http://a.example/\x7f\x1b");
    }

    // The expected file is built by saving the prefilled state, then putting in the fixture's text
    // for each kept line that is not bad. A field that is not read therefore shows its prefilled
    // value in the second save.
    void partialFiles()
    {
        QFETCH(int, keptLines);
        QFETCH(QList<int>, badLines);
        QFETCH(QByteArray, damage);

        QList<QByteArray> lines = fixtureLines().mid(0, keptLines);
        for (int bad : badLines)
            lines[bad - 1] = damage;
        const QString path = m_dir->filePath(QStringLiteral("Options.INI"));
        QVERIFY(writeBytes(path, joinLines(lines)));

        Settings g;
        SavedPlacement frame;
        prefill(g, frame);
        const QString before = m_dir->filePath(QStringLiteral("Before.INI"));
        QVERIFY(g.SaveOptions(before, frame));
        QList<QByteArray> expected = fileLines(before);
        // A damaged line keeps the prefilled value. The control-character row shows that text
        // lines holding such bytes count as bad too.
        for (int line = 1; line <= keptLines; ++line)
            if (!badLines.contains(line))
                expected[line - 1] = fixtureLines().at(line - 1);
        // For example, with 33 kept lines the fixture gives the 32nd and 33rd lines, the 34th
        // keeps its prefilled TRUE, and the 35th and 36th become FALSE. A file cut before its 31st
        // line leaves all five flags at TRUE.
        if (keptLines >= 31) {
            // Past line 31 the flags are cleared before being read, all but the
            // maximise flag (line 34).
            for (int flag : {32, 33, 35, 36})
                if (flag > keptLines)
                    expected[flag - 1] = "FALSE";
        }

        // Every row is incomplete, the full-length damaged files included.
        QCOMPARE(g.LoadOptions(path, frame), QString());
        const QString after = m_dir->filePath(QStringLiteral("After.INI"));
        QVERIFY(g.SaveOptions(after, frame));
        QCOMPARE(readBytes(after), joinLines(expected));
    }

    void missingFile()
    {
        Settings g;
        SavedPlacement frame;
        prefill(g, frame);
        g.LastPage = QStringLiteral("https://last.example/");
        const QString before = m_dir->filePath(QStringLiteral("Before.INI"));
        QVERIFY(g.SaveOptions(before, frame));

        // With no file, the load reports failure and empties LastPage.
        QCOMPARE(g.LoadOptions(m_dir->filePath(QStringLiteral("Options.INI")), frame), QString());
        QCOMPARE(g.LastPage, QString());
        g.LastPage = QStringLiteral("https://last.example/");
        const QString after = m_dir->filePath(QStringLiteral("After.INI"));
        QVERIFY(g.SaveOptions(after, frame));
        // Once LastPage is restored, the save matches the earlier one, so a missing file changes
        // no other field.
        QCOMPARE(readBytes(after), readBytes(before));
    }

    void defaultsAsWritten()
    {
        Settings g;
        g.SetDefaultOptions();
        g.SetDefaultColors();
        g.ProgramFolder = m_dir->path();
        const QString path = m_dir->filePath(QStringLiteral("Options.INI"));
        // SavedPlacement{} holds zeros, which become the four "0" lines after the first four
        // strings.
        QVERIFY(g.SaveOptions(path, SavedPlacement{}));
        // The file has 36 lines: 17 fixed values, ten address lines, three more strings, the font
        // name and five flags.
        QStringList options{QString(), QString(), QStringLiteral("https://duckduckgo.com/"),
                            QString(), "0", "0", "0", "0", "450", "100", "400", "600", "8", "0",
                            " 2.50000000000000E+0000", " 2.50000000000000E+0000", QString()};
        options << QStringList(10, QString()) << QString() << QString() << QString()
                << QStringLiteral("MS Sans Serif") << QStringList(5, QStringLiteral("FALSE"));
        QCOMPARE(LineFile::read(path), options);

        // SaveColors writes Colors.Ini into ProgramFolder, one line per field in ColorOrder.
        QVERIFY(g.SaveColors());
        QCOMPARE(readBytes(m_dir->filePath(QStringLiteral("Colors.Ini"))),
                 QByteArray("-16777211\r\n8421504\r\n-16777208\r\n-16777194\r\n0\r\n"
                            "-16777208\r\n12632256\r\n0\r\n16777215\r\n0\r\n16777215\r\n0\r\n"
                            "-16777211\r\n8421504\r\n-16777208\r\n32896\r\n8421504\r\n"
                            "8388608\r\n-16777211\r\n8421504\r\n0\r\n12632256\r\n8388608\r\n"
                            "65535\r\n8388608\r\n"));
    }

    void realForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        // The form is a sign or a blank, one digit, a point, fourteen decimals, E, then a sign and
        // a four-digit exponent: 1234.5 becomes " 1.23450000000000E+0003".
        QTest::newRow("2.5") << 2.5 << QStringLiteral(" 2.50000000000000E+0000");
        QTest::newRow("0.25") << 0.25 << QStringLiteral(" 2.50000000000000E-0001");
        QTest::newRow("0") << 0.0 << QStringLiteral(" 0.00000000000000E+0000");
        QTest::newRow("-1.5") << -1.5 << QStringLiteral("-1.50000000000000E+0000");
        QTest::newRow("1234.5") << 1234.5 << QStringLiteral(" 1.23450000000000E+0003");
        QTest::newRow("1e-10") << 1e-10 << QStringLiteral(" 1.00000000000000E-0010");
    }

    void realForm()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        Settings g;
        g.SetDefaultOptions();
        g.ThumbnailWidthCm = value;
        SavedPlacement frame;
        const QString path = m_dir->filePath(QStringLiteral("Options.INI"));
        QVERIFY(g.SaveOptions(path, frame));
        // Index 15 is the file's 16th line, ThumbnailWidthCm.
        QCOMPARE(LineFile::read(path).value(15), text);

        Settings reread;
        QCOMPARE(reread.LoadOptions(path, frame), path);
        // The written text has enough digits to give back the exact double for every row.
        QCOMPARE(reread.ThumbnailWidthCm, value);
    }

    void lineBreaksInStrings()
    {
        Settings g;
        g.SetDefaultOptions();
        // Each CR and each LF becomes a blank on its own, so CR LF gives two blanks: "a  b c d".
        // No extra line is added, and the file stays at 36 lines.
        g.FromAddress = QStringLiteral("a\r\nb\nc\rd");
        const QString path = m_dir->filePath(QStringLiteral("Options.INI"));
        QVERIFY(g.SaveOptions(path, SavedPlacement{}));
        const QStringList lines = LineFile::read(path);
        QCOMPARE(lines.size(), 36);
        QCOMPARE(lines.at(16), QStringLiteral("a  b c d"));
    }

    void colorsRoundTrip()
    {
        Settings g;
        g.ProgramFolder = m_dir->path();
        for (int i = 0; i < int(ColorOrder.size()); ++i)
            g.*ColorOrder[i] = i % 2 ? -16777216 - i : 0x10101 * i; // system and plain
        QVERIFY(g.SaveColors());

        Settings reread;
        reread.ProgramFolder = m_dir->path();
        QVERIFY(reread.LoadColors());
        for (const auto field : ColorOrder)
            QCOMPARE(reread.*field, g.*field);
    }

    // Every colour line that can be read is taken; a bad one keeps its colour.
    void colorsDamaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("colors"); // -1: kept

        QByteArray lines;
        QList<int> all;
        // The file reads 1 to 25, so each colour's expected value is its own line number.
        for (int i = 1; i <= 25; ++i) {
            lines += QByteArray::number(i) + "\r\n";
            all << i;
        }
        QList<int> fifthKept = all;
        fifthKept[4] = -1;
        // Matching the CR LF on both sides changes only the line that is exactly 5, not 15 or 25.
        QTest::newRow("bad line 5") << QByteArray(lines).replace("\r\n5\r\n", "\r\nred\r\n")
                                    << fifthKept;
        QList<int> shifted = all.mid(0, 24);
        shifted.prepend(-1);
        // The extra first line is out of int range, so the first colour keeps -1. Every later
        // colour takes the line before its own, and the file's last line goes unread.
        QTest::newRow("out of range at line 1") << ("99999999999\r\n" + lines) << shifted;
        QTest::newRow("20 lines") << lines.left(lines.indexOf("\r\n21\r\n") + 2)
                                  << all.mid(0, 20) + QList<int>(5, -1);
        QTest::newRow("empty file") << QByteArray() << QList<int>(25, -1);
    }

    void colorsDamaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, colors);
        // The name is lowercase while SaveColors writes Colors.Ini, so a correct result means
        // LoadColors matches the name regardless of case.
        QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("colors.ini")), bytes));
        Settings g;
        g.ProgramFolder = m_dir->path();
        // Each field starts at -1, so any field the load does not set shows as -1.
        for (const auto field : ColorOrder)
            g.*field = -1;

        // Every row is incomplete, so LoadColors returns false each time, even though it takes the
        // lines it can read.
        QVERIFY(!g.LoadColors());
        for (int i = 0; i < int(ColorOrder.size()); ++i)
            QCOMPARE(g.*ColorOrder[i], colors.at(i));
    }

    void missingColors()
    {
        Settings g;
        g.ProgramFolder = m_dir->path();
        g.SetDefaultColors();
        // A missing colours file returns false and leaves the defaults in place.
        QVERIFY(!g.LoadColors());
        QCOMPARE(g.MainWindowColor, -16777211);
    }

    void saveFailure()
    {
        // Nothing can be created inside a regular file, not even by root.
        const QString file = m_dir->filePath(QStringLiteral("Options.INI"));
        QVERIFY(writeBytes(file, "old\r\n"));
        Settings g;
        g.SetDefaultOptions();
        g.SetDefaultColors();
        // ProgramFolder is a regular file, so Colors.Ini would also have to be created inside it.
        g.ProgramFolder = file;
        QVERIFY(!g.SaveOptions(file + QStringLiteral("/Options.INI"), SavedPlacement{}));
        QVERIFY(!g.SaveColors());
        QCOMPARE(readBytes(file), QByteArray("old\r\n"));

        // The reason is handed out for the message that says the file was not saved.
        QString optionsError;
        QString colorsError;
        QVERIFY(!g.SaveOptions(file + QStringLiteral("/Options.INI"), SavedPlacement{},
                               &optionsError));
        QVERIFY(!g.SaveColors(&colorsError));
        // Both messages include the system's text for ENOTDIR, the error for a path through a
        // non-folder.
        for (const QString &error : {optionsError, colorsError})
            QVERIFY2(error.contains(qt_error_string(ENOTDIR)), qPrintable(error));
    }

    // Files larger than the size limit are read in part and then not rewritten, so that
    // nothing past the limit is lost; a copy elsewhere can still be saved.
    void readInPartIsNotRewritten()
    {
        const QString options = m_dir->filePath(QStringLiteral("Options.INI"));
        const QString colors = m_dir->filePath(QStringLiteral("Colors.Ini"));
        QVERIFY(QFile::copy(Fixture, options));
        QVERIFY(writeBytes(colors, QByteArray("-16777211\r\n").repeated(25)));
        const QByteArray optionsBytes = readBytes(options);
        const QByteArray colorsBytes = readBytes(colors);
        // The limit is global, so it is restored before the first check. A failing QCOMPARE
        // returns at once and would otherwise leave the 100-byte limit in place for later tests.
        const qint64 saved = LineFile::sizeLimit();
        LineFile::setSizeLimit(100); // both files are larger
        Settings g;
        SavedPlacement frame;
        prefill(g, frame);
        g.ProgramFolder = m_dir->path();
        const QString loaded = g.LoadOptions(options, frame);
        const bool colorsLoaded = g.LoadColors();
        LineFile::setSizeLimit(saved);

        QCOMPARE(loaded, QString());
        // StartPage1 is the first line and lies within the 100 bytes; FromAddress, on the 17th
        // line, lies beyond them and keeps its prefilled value.
        QCOMPARE(g.StartPage1, QStringLiteral("https://start.example/one")); // within the limit
        QCOMPARE(g.FromAddress, QStringLiteral("old@example.org")); // past it
        QVERIFY(!colorsLoaded);
        QCOMPARE(g.MainWindowColor, -16777211);

        QString error;
        // A different spelling of the same file is refused too, so the refusal follows the file,
        // not the name.
        QVERIFY(!g.SaveOptions(m_dir->filePath(QStringLiteral("OPTIONS.INI")), frame, &error));
        QVERIFY(error.contains(QStringLiteral("read only in part")));
        error.clear();
        QVERIFY(!g.SaveColors(&error));
        QVERIFY(error.contains(QStringLiteral("read only in part")));
        QCOMPARE(readBytes(options), optionsBytes);
        QCOMPARE(readBytes(colors), colorsBytes);
        // Only the file that was read in part is refused; saving to another name works.
        QVERIFY(g.SaveOptions(m_dir->filePath(QStringLiteral("Copy.INI")), frame));

        // A later load that reads the whole file lifts the refusal.
        QCOMPARE(g.LoadOptions(options, frame), options);
        QVERIFY(g.SaveOptions(options, frame));
    }

private:
    // Held by pointer so init can replace it before every test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

KAVIMO_TEST_MAIN(TestOptions)
#include "tst_Options.moc"
