// The help window on the real web engine over the manual as shipped: every Help control
// of the program's windows opens its page, the index opens each of its topics, the search
// box finds them, and no page name reaches outside the Help folder.

#include "FrameFixture.h"
#include "TestHttpServer.h"
#include "TestMain.h"
#include "browser/TChildWin1.h"
#include "common/LineFile.h"
#include "help/HelpDesk.h"
#include "help/TAbout1.h"
#include "help/THelpWin1.h"
#include "help/store/HelpIndex.h"
#include "settings/TQuikTips1.h"
#include "settings/TSetConf1.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Milliseconds that each wait on the web engine may take: page loads, page text, script results
// and the retried checks that pass it explicitly.
constexpr int LoadTimeout = 20000;

// The title a page of the shipped manual has.
QString titleOf(const QString &page)
{
    // The title is read from the manual in the data folder, not from the fixture's copy, so a page
    // counts as shown only when its title matches the shipped file's. If the file cannot be
    // opened, the result is an empty string.
    const QString file = HelpIndex::resolvePage(QStringLiteral(KAVIMO_DATA "/Help"), page);
    QFile html(file);
    if (!html.open(QIODevice::ReadOnly))
        return {};
    // This captures the text of the first title element. With no match, captured(1) is an empty
    // string. It is static, so the pattern is compiled once for all calls.
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title.match(QString::fromUtf8(html.readAll())).captured(1);
}

THelpWin1 *helpOf(TKavimo1 &frame)
{
    // This is null while no help window exists. showsPage and placeIsKept rely on that, so every
    // caller checks it rather than keeping an old pointer.
    return frame.helpDesk()->helpWindow();
}

// Waits until the help window shows a page with that title, loaded to its end.
bool showsPage(TKavimo1 &frame, const QString &title)
{
    // The condition is polled as the event loop runs. The window may not exist yet, so helpOf is
    // looked up afresh each time. The isLoading check keeps a title that arrives early from
    // counting as a finished page.
    return QTest::qWaitFor([&] {
        return helpOf(frame) && helpOf(frame)->WebBrowser1->title() == title
            && !helpOf(frame)->WebBrowser1->page()->isLoading();
    }, LoadTimeout);
}

// The text the page shows.
QString pageText(QWebEngineView *view)
{
    QString text;
    bool done = false;
    // toPlainText answers through a callback, so the event loop is spun until it sets done. On a
    // timeout the result is an empty string, and every contains check on it then fails.
    view->page()->toPlainText([&](const QString &result) {
        text = result;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, LoadTimeout) ? text : QString();
}

QVariant runScript(QWebEngineView *view, const QString &script)
{
    QVariant value;
    bool done = false;
    // The script result also comes back through a callback. On a timeout this returns an invalid
    // QVariant, which reads as false, 0 or an empty string.
    view->page()->runJavaScript(script, [&](const QVariant &result) {
        value = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, LoadTimeout))
        return {};
    return value;
}

// The help window on the contents, with its index panel shown by the Find button.
THelpWin1 *openIndex(TKavimo1 &frame)
{
    // This does not wait for Index.htm to load before the Find button is clicked. Callers that
    // need the page wait with showsPage themselves.
    frame.ShowHelpPage(QStringLiteral("Index.htm"));
    THelpWin1 *help = helpOf(frame);
    QTest::mouseClick(help->TFindBtn, Qt::LeftButton);
    return help;
}

// A program with the manual beside it, started.
struct Program
{
    // The real web engine is used, so pages, pictures, style sheets and scripts are actually
    // loaded.
    FrameFixture f{FrameFixture::Engine::Real};
    TKavimo1 *frame = nullptr;

    // The options and the Help copy must be written before start, since the program reads them as
    // it starts. about:blank as the default start page keeps the network out of tests that don't
    // need it.
    explicit Program(const QStringList &startPages = {QStringLiteral("about:blank")})
    {
        f.writeOptions(startPages);
        f.copyData(QStringLiteral("Help"));
        frame = &f.start();
    }
};

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT

private:
    // A local HTTP server for the tests that need the network. Its requests() record shows whether
    // a help page ever fetched from it.
    TestHttpServer m_server;

private slots:
    void initTestCase()
    {
        // /a.html is a small page that a browser window can open. /spy.png is never a real
        // picture; the only thing that matters is whether it is requested at all.
        m_server.addHtml(QStringLiteral("/a.html"), QStringLiteral("Page A"), QStringLiteral("<p>A</p>"));
        m_server.addPage(QStringLiteral("/spy.png"), QByteArray("not a picture"), "image/png");
        QVERIFY(m_server.start());
    }

    void helpControlsOpenTheirPage_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("page");

        // The page column is the name each control asks for, in that control's own letter case.
        // The expected pagePath is built from it, so "Index.Htm" and "Index.htm" are kept as they
        // stand.
        QTest::newRow("main toolbar Help") << "THelpBtn" << "Index.Htm";
        QTest::newRow("F1") << "F1" << "Index.Htm";
        QTest::newRow("Help Contents") << "HelpContents1" << "Index.Htm";
        QTest::newRow("browser window") << "TChildWin1" << "web_browser_window.htm";
        QTest::newRow("colors page") << "TSetConf1 colors" << "set_kavimo_colors.htm";
        QTest::newRow("options page") << "TSetConf1 options" << "set_kavimo_option.htm";
        QTest::newRow("tips") << "TQuikTips1" << "Index.htm";
        QTest::newRow("about box") << "TAbout1" << "about_kavimo.htm";
        QTest::newRow("help window Home") << "THelpWin1" << "Index.htm";
    }

    void helpControlsOpenTheirPage()
    {
        QFETCH(QString, control);
        QFETCH(QString, page);
        // Starting on the server's page gives exactly one browser window. The TChildWin1 row needs
        // that window, and the check that no new window opens counts on it.
        Program program({m_server.url(QStringLiteral("/a.html")).toString()});
        TKavimo1 &frame = *program.frame;
        if (control == QLatin1String("THelpBtn")) {
            QTest::mouseClick(frame.toolButton(control), Qt::LeftButton);
        } else if (control == QLatin1String("F1")) {
            // A key click reaches the frame only once its window is active. Without this wait, F1
            // could go nowhere and the page check would time out.
            frame.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&frame));
            QTest::keyClick(&frame, Qt::Key_F1);
        } else if (control == QLatin1String("HelpContents1")) {
            frame.action(control)->trigger();
        } else if (control == QLatin1String("TChildWin1")) {
            QTRY_COMPARE(frame.browserWindows().size(), 1);
            QTest::mouseClick(frame.browserWindows().constFirst()->button(QStringLiteral("HelpBtn")), Qt::LeftButton);
        } else if (control.startsWith(QLatin1String("TSetConf1"))) {
            // Both settings rows open the same dialog, TSetConf1. The row name's ending picks the
            // action: "colors" triggers SetColors1, anything else triggers SetOptions1.
            frame.action(control.endsWith(QLatin1String("colors")) ? QStringLiteral("SetColors1") : QStringLiteral("SetOptions1"))->trigger();
            QTest::mouseClick(frame.findChild<TSetConf1 *>()->HelpBtn, Qt::LeftButton);
        } else if (control == QLatin1String("TQuikTips1")) {
            frame.action(QStringLiteral("ViewQuickTips1"))->trigger();
            QTest::mouseClick(frame.findChild<TQuikTips1 *>()->HelpBtn, Qt::LeftButton);
        } else if (control == QLatin1String("TAbout1")) {
            frame.action(QStringLiteral("AboutKavimo1"))->trigger();
            QTest::mouseClick(frame.findChild<TAbout1 *>()->HelpBtn, Qt::LeftButton);
        } else if (control == QLatin1String("THelpWin1")) {
            // The Home row first shows another page and waits for it. Index.htm showing afterwards
            // then proves the Home button, not the window's first page.
            frame.ShowHelpPage(QStringLiteral("about_kavimo.htm"));
            QVERIFY(showsPage(frame, titleOf(QStringLiteral("about_kavimo.htm"))));
            QTest::mouseClick(helpOf(frame)->THomeBtn, Qt::LeftButton);
        }
        QVERIFY(showsPage(frame, titleOf(page)));
        // The path must lie in the fixture's own Help copy and end with the page name as asked.
        QCOMPARE(frame.helpDesk()->pagePath(), program.f.folder() + QStringLiteral("/Help/") + page);
        QVERIFY(helpOf(frame) && helpOf(frame)->isVisible());
        // A help page never opens a browser window of its own.
        QCOMPARE(frame.browserWindows().size(), 1);
        // The caption names the topic, not a path of the machine.
        QTRY_COMPARE(helpOf(frame)->windowTitle(), QStringLiteral("Help with ") + titleOf(page));
    }

    // The index, double-clicked entry by entry, opens the page of each of its topics.
    void indexOpensEveryTopic()
    {
        // The index test starts on about:blank. The contents are then asked for and loaded before
        // the Find button is used.
        Program program;
        TKavimo1 &frame = *program.frame;
        frame.ShowHelpPage(QStringLiteral("Index.htm"));
        QVERIFY(showsPage(frame, titleOf(QStringLiteral("Index.htm"))));
        THelpWin1 *help = helpOf(frame);
        // The Find button toggles the index panel: this first click shows it, and the click after
        // the loop hides it again. IndexPanelShown follows the panel's visibility.
        QTest::mouseClick(help->TFindBtn, Qt::LeftButton);
        QVERIFY(help->Panel1->isVisible());
        QVERIFY(help->IndexPanelShown);
        // The list must have exactly one entry per HelpIndex topic, in the same order. The loop
        // compares each entry's text with HelpIndex::topic(entry).
        QCOMPARE(help->ListBox1->count(), HelpIndex::count());
        for (int entry = 0; entry < help->ListBox1->count(); ++entry) {
            const QString page = HelpIndex::page(entry);
            QListWidgetItem *item = help->ListBox1->item(entry);
            QCOMPARE(item->text(), HelpIndex::topic(entry));
            // Each entry is scrolled into view first, so that visualItemRect gives a point inside
            // the viewport where the clicks land.
            help->ListBox1->scrollToItem(item);
            const QRect place = help->ListBox1->visualItemRect(item);
            // A single click comes first, then a double-click, both at the centre of the entry, as
            // a reader's mouse would give them.
            QTest::mouseClick(help->ListBox1->viewport(), Qt::LeftButton, {}, place.center());
            QTest::mouseDClick(help->ListBox1->viewport(), Qt::LeftButton, {}, place.center());
            // The failure message names the page that did not open.
            QVERIFY2(showsPage(frame, titleOf(page)), qPrintable(page));
            QCOMPARE(frame.helpDesk()->pagePath(), program.f.folder() + QStringLiteral("/Help/") + page);
            QTRY_COMPARE(help->windowTitle(), QStringLiteral("Help with ") + titleOf(page));
        }
        // This second click hides the panel, and IndexPanelShown must follow it back to false.
        QTest::mouseClick(help->TFindBtn, Qt::LeftButton);
        QVERIFY(!help->Panel1->isVisible());
        QVERIFY(!help->IndexPanelShown);
    }

    // The index panel is narrow: a long topic takes more lines rather than being cut.
    void topicsAreShownWhole()
    {
        Program program;
        // openIndex does not wait for the contents to load; only the panel and its list matter
        // here.
        THelpWin1 *help = openIndex(*program.frame);
        QVERIFY(help->Panel1->isVisible());
        QListWidget *list = help->ListBox1;
        const QFontMetrics metrics(list->font());
        bool someWrap = false;
        for (int entry = 0; entry < list->count(); ++entry) {
            QListWidgetItem *item = list->item(entry);
            const QRect place = list->visualItemRect(item);
            // No row may be wider than the viewport, since a wider row would hide part of its
            // topic to the right.
            QVERIFY2(place.width() <= list->viewport()->width(), qPrintable(item->text()));
            QCOMPARE(list->textElideMode(), Qt::ElideNone);
            // At the row's whole width the text needs this many lines at least.
            const QRect needed = metrics.boundingRect(QRect(0, 0, place.width(), 10000), Qt::TextWordWrap, item->text());
            QVERIFY2(needed.height() <= place.height(),
                     qPrintable(QStringLiteral("%1: %2 of %3 pixels").arg(item->text()).arg(place.height()).arg(needed.height())));
            // This becomes true as soon as any topic needs more than one line. Without such a
            // topic the test would prove nothing about wrapping.
            someWrap = someWrap || needed.height() > metrics.lineSpacing();
        }
        QVERIFY(someWrap); // the longest topics are longer than the panel is wide
        // The picture of the window is saved to the temporary folder and its path printed, so it
        // can be looked at by eye. Nothing compares it.
        const QString shot = QDir::temp().filePath(QStringLiteral("kavimo-help-index.png"));
        QVERIFY(help->grab().save(shot));
        qInfo("help window with its index: %s", qPrintable(shot));
    }

    void searchBox()
    {
        Program program;
        TKavimo1 &frame = *program.frame;
        THelpWin1 *help = openIndex(frame);
        QComboBox *search = help->CMBINDEX; // the keys go to the box, which has the focus
        // The current item follows the typed text: "set" makes "Set Kavimo Colors" current.
        QTest::keyClicks(search, QStringLiteral("set"));
        QCOMPARE(help->ListBox1->currentItem()->text(), QStringLiteral("Set Kavimo Colors"));
        // With "setz" no topic matches, and the last match stays current rather than the selection
        // being cleared.
        QTest::keyClicks(search, QStringLiteral("z"));
        QCOMPARE(help->ListBox1->currentItem()->text(), QStringLiteral("Set Kavimo Colors"));
        // The edit text is cleared before each new search; otherwise the typed letters would join
        // the old text.
        search->clearEditText();
        QTest::keyClicks(search, QStringLiteral("list"));
        // "list" finds a topic where the word is not at its start.
        QCOMPARE(help->ListBox1->currentItem()->text(), QStringLiteral("Creating and Using Favorite Lists"));
        // What a new user looked for and did not find.
        search->clearEditText();
        QTest::keyClicks(search, QStringLiteral("thumb"));
        // The typed "thumb" finds "ThumbNails Page", whose letters are in another case.
        QCOMPARE(help->ListBox1->currentItem()->text(), QStringLiteral("ThumbNails Page"));
        search->clearEditText();
        QTest::keyClicks(search, QStringLiteral("list"));
        // Return opens the page of the current topic, found here by "list".
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(showsPage(frame, titleOf(QStringLiteral("creating_and_using_favorite_list.htm"))));
        // A second Return with the same text. The count of 2 shows the repeat was kept as an entry
        // of its own.
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(help->CMBINDEX->count(), 2); // each search is kept, repeats too
        QCOMPARE(help->CMBINDEX->itemText(1), QStringLiteral("list"));
    }

    void pageNamesInAnyLetterCase_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("page");
        // Each row asks for a page in another letter case than the file has. The title to wait for
        // comes from the file as it is named.
        QTest::newRow("INDEX.HTM") << "INDEX.HTM" << "Index.htm";
        QTest::newRow("index.htm") << "index.htm" << "Index.htm";
        QTest::newRow("e-mail address list.htm") << "e-mail address list.htm" << "E-Mail Address List.htm";
        QTest::newRow("Set_Kavimo_Colors.HTM") << "Set_Kavimo_Colors.HTM" << "set_kavimo_colors.htm";
    }

    void pageNamesInAnyLetterCase()
    {
        QFETCH(QString, asked);
        QFETCH(QString, page);
        Program program;
        program.frame->ShowHelpPage(asked);
        QVERIFY(showsPage(*program.frame, titleOf(page)));
    }

    void missingPageShowsTheContents_data()
    {
        QTest::addColumn<QString>("asked");
        // "%1" is replaced by the fixture folder in the test, so the full-path row names a real
        // file by its absolute path.
        QTest::newRow("no such page") << "nothing.htm";
        QTest::newRow("climbing out") << "../Options.INI";
        QTest::newRow("climbing out with backslashes") << "..\\..\\Options.INI";
        QTest::newRow("full path") << "%1/Options.INI";
        QTest::newRow("a page outside") << "../secret.htm";
    }

    // The table of contents with a short note, never an engine error page, and nothing
    // of the files outside the Help folder.
    void missingPageShowsTheContents()
    {
        QFETCH(QString, asked);
        Program program;
        // A real page is placed beside the Help folder. If "../secret.htm" ever reached it, the
        // word SECRET would show in the help window.
        QVERIFY(LineFile::write(program.f.folder() + QStringLiteral("/secret.htm"), {QStringLiteral("<title>Secret</title>SECRET")}));
        asked.replace(QStringLiteral("%1"), program.f.folder());
        program.frame->ShowHelpPage(asked);
        // Every row must end on the contents, with a note that names no file outside the Help
        // folder.
        QVERIFY(showsPage(*program.frame, titleOf(QStringLiteral("Index.htm"))));
        const QString text = pageText(helpOf(*program.frame)->WebBrowser1);
        QVERIFY2(text.contains(QLatin1String("There is no help page called")), qPrintable(text.left(200)));
        QVERIFY(text.contains(QLatin1String("Here is the table of contents.")));
        QVERIFY(!text.contains(QLatin1String("SECRET")));
        QVERIFY(!text.contains(QLatin1String("https://duckduckgo.com/")));
    }

    // A page shows its pictures and its style sheet, and nothing it asks of the network
    // or of other files reaches them.
    void localPicturesAndStylesOnly()
    {
        Program program;
        // The spy picture's address on the local server. Whether it was requested is checked at
        // the end.
        const QString spy = m_server.url(QStringLiteral("/spy.png")).toString();
        QVERIFY(LineFile::write(program.f.folder() + QStringLiteral("/Help/probe.htm"),
                                {QStringLiteral("<title>Probe</title><link rel=stylesheet href=kavimo.css>"),
                                 QStringLiteral("<h1>Probe</h1><img id=own src=images/about.png>"),
                                 QStringLiteral("<img id=net src=\"%1\"><img id=file src=\"file://%2/Bmps/Stop.Bmp\">")
                                     .arg(spy, program.f.folder())}));
        program.frame->ShowHelpPage(QStringLiteral("probe.htm"));
        QVERIFY(showsPage(*program.frame, QStringLiteral("Probe")));
        QWebEngineView *view = helpOf(*program.frame)->WebBrowser1;
        // The script is rerun until the page's own picture has finished loading. Only then do the
        // width checks below mean anything.
        QTRY_VERIFY_WITH_TIMEOUT(runScript(view, QStringLiteral("document.getElementById('own').complete")).toBool(), LoadTimeout);
        // A broken picture has a natural width of 0, so a width above 100 shows the real file was
        // loaded.
        QVERIFY(runScript(view, QStringLiteral("document.getElementById('own').naturalWidth")).toInt() > 100);
        // An h1 left to the engine's defaults is bold, 700. A weight of 650 can only come from the
        // style sheet, so this proves kavimo.css was applied.
        QCOMPARE(runScript(view, QStringLiteral("getComputedStyle(document.querySelector('h1')).fontWeight")).toString(),
                 QStringLiteral("650"));
        // A natural width of 0 means the picture was never shown, for both the outside file and
        // the network address.
        QCOMPARE(runScript(view, QStringLiteral("document.getElementById('file').naturalWidth")).toInt(), 0);
        QCOMPARE(runScript(view, QStringLiteral("document.getElementById('net').naturalWidth")).toInt(), 0);
        // Beyond not showing the picture, the page must never have asked the server for it.
        QVERIFY(!m_server.requests().contains(QStringLiteral("/spy.png")));
    }

    void linksToTheWebOpenInABrowserWindow()
    {
        Program program;
        const QString page = m_server.url(QStringLiteral("/a.html")).toString();
        QVERIFY(LineFile::write(program.f.folder() + QStringLiteral("/Help/out.htm"),
                                {QStringLiteral("<title>Out</title><a id=out href=\"%1\">out</a>").arg(page)}));
        program.frame->ShowHelpPage(QStringLiteral("out.htm"));
        QVERIFY(showsPage(*program.frame, QStringLiteral("Out")));
        // The link is clicked from a script, as a reader's click would follow it.
        runScript(helpOf(*program.frame)->WebBrowser1, QStringLiteral("document.getElementById('out').click()"));
        // The start page made one browser window, so a second one shows the link opened there.
        QTRY_COMPARE_WITH_TIMEOUT(program.frame->browserWindows().size(), 2, LoadTimeout);
        QCOMPARE(program.frame->browserWindows().constLast()->windowTitle(), page);
        // The help window stays on its own page after the link opens elsewhere.
        QCOMPARE(helpOf(*program.frame)->WebBrowser1->title(), QStringLiteral("Out"));
    }

    // A request while the window is open reaches it at once; a link the reader followed
    // stays when the window is activated again.
    void openWindowTakesTheNextPage()
    {
        Program program;
        TKavimo1 &frame = *program.frame;
        frame.ShowHelpPage(QStringLiteral("Index.htm"));
        QVERIFY(showsPage(frame, titleOf(QStringLiteral("Index.htm"))));
        THelpWin1 *first = helpOf(frame);
        frame.ShowHelpPage(QStringLiteral("about_kavimo.htm"));
        QVERIFY(showsPage(frame, titleOf(QStringLiteral("about_kavimo.htm"))));
        // The second request reused the window already open, not a new one.
        QCOMPARE(helpOf(frame), first);

        // AdvGlowButton3 goes back to the contents and TfrwdBtn forward again. That shows both
        // requests went into one history.
        QTest::mouseClick(first->AdvGlowButton3, Qt::LeftButton);
        QVERIFY(showsPage(frame, titleOf(QStringLiteral("Index.htm"))));
        QTest::mouseClick(first->TfrwdBtn, Qt::LeftButton);
        QVERIFY(showsPage(frame, titleOf(QStringLiteral("about_kavimo.htm"))));

        // The reader follows a link inside the about page. The later activation must not bring
        // back the page last asked for.
        runScript(first->WebBrowser1, QStringLiteral("document.querySelector('a[href=\"welcome_to_kavimo.htm\"]').click()"));
        QVERIFY(showsPage(frame, titleOf(QStringLiteral("welcome_to_kavimo.htm"))));
        // The frame is made active first, so activating the help window is a real change of
        // window.
        frame.activateWindow();
        first->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(first));
        QVERIFY(showsPage(frame, titleOf(QStringLiteral("welcome_to_kavimo.htm"))));
    }

    void placeIsKept_data()
    {
        QTest::addColumn<QRect>("stored"); // left, top, width, height as Options.INI keeps them
        QTest::addColumn<QRect>("shown");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("as stored") << QRect(50, 60, 500, 300) << QRect(50, 60, 500, 300);
        // Left 1200 and top 1001 both become 100.
        QTest::newRow("left and top past 1000") << QRect(1200, 1001, 500, 300) << QRect(100, 100, 500, 300);
        // A width of 2500 becomes 250, while the height of 300 is kept.
        QTest::newRow("width past 2000") << QRect(50, 60, 2500, 300) << QRect(50, 60, 250, 300);
        // A width of exactly 2000 is kept, apart from being limited to the width of the screen the
        // test runs on.
        QTest::newRow("width of 2000 stays") << QRect(0, 0, 2000, 300)
                                             << QRect(0, 0, qMin(2000, screen.width()), 300);
        // A place off the screen is moved to the top-left of the available area, keeping the size.
        QTest::newRow("off the screen") << QRect(-3000, -2000, 400, 300) << QRect(screen.left(), screen.top(), 400, 300);
        // A width of 0 and a height of -5 give a size of 600 by 400, keeping the place.
        QTest::newRow("no size") << QRect(50, 60, 0, -5) << QRect(50, 60, 600, 400);
    }

    // The place comes from Options.INI lines 9 to 12, is sanitised and kept in view, and
    // goes back there when the window closes and the program ends.
    void placeIsKept()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, shown);
        Program program;
        // The settings are set before ShowHelpPage, since the window takes its place from them
        // when it is made.
        Settings &G = program.f.settings;
        G.HelpWindowLeft = stored.x();
        G.HelpWindowTop = stored.y();
        G.HelpWindowWidth = stored.width();
        G.HelpWindowHeight = stored.height();
        program.frame->ShowHelpPage(QStringLiteral("Index.htm"));
        THelpWin1 *help = helpOf(*program.frame);
        QCOMPARE(QRect(help->pos(), help->size()), shown);

        help->move(70, 80);
        help->resize(610, 420);
        // Closing writes the window's place back into the settings at once, before the program
        // ends.
        help->close();
        QVERIFY(!help->isVisible());
        QCOMPARE(QRect(G.HelpWindowLeft, G.HelpWindowTop, G.HelpWindowWidth, G.HelpWindowHeight), QRect(70, 80, 610, 420));
        // The closed window is deleted, so the next request makes a new one from the settings just
        // written.
        QTRY_VERIFY(!helpOf(*program.frame));
        program.frame->ShowHelpPage(QStringLiteral("Index.htm"));
        QCOMPARE(QRect(helpOf(*program.frame)->pos(), helpOf(*program.frame)->size()), QRect(70, 80, 610, 420));
        // A window still open when the program ends keeps its place too.
        helpOf(*program.frame)->move(90, 95);
        helpOf(*program.frame)->resize(630, 430);
        // Closing the frame writes Options.INI. The window still open must write its place there
        // first.
        program.frame->close();
        const QStringList lines = LineFile::read(program.f.folder() + QStringLiteral("/Options.INI"));
        QCOMPARE(lines.mid(8, 4), QStringList({"90", "95", "430", "630"}));
    }

    void indexPanelMoves()
    {
        Program program;
        program.frame->ShowHelpPage(QStringLiteral("Index.htm"));
        THelpWin1 *help = helpOf(*program.frame);
        // The window is made large enough that the panel has room to move.
        help->resize(640, 420);
        QTest::mouseClick(help->TFindBtn, Qt::LeftButton);
        // Showing the panel gives the search box the focus, so typing goes straight to it.
        QCOMPARE(help->focusWidget(), help->CMBINDEX);
        const QPoint before = help->Panel1->pos();
        QLabel *grip = help->PanelGrip;
        // A press at (5, 5) and a move to (105, 65) should move the panel by (100, 60).
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
        // The move is built by hand so that it carries the held left button in its buttons.
        QMouseEvent move(QEvent::MouseMove, QPointF(105, 65), grip->mapToGlobal(QPointF(105, 65)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(105, 65));
        QCOMPARE(help->Panel1->pos(), before + QPoint(100, 60));
    }
};

KAVIMO_TEST_MAIN(TestHelpWindow)
#include "tst_HelpWindow.moc"
