// Windows nobody can see rest: which windows count as unseen, and on the real web
// engine against pages served from 127.0.0.1, what resting does to their pages.

#include "FakeBrowserControl.h"
#include "FakeFrame.h"
#include "FrameFixture.h"
#include "ScriptedPrompter.h"
#include "TestHttpServer.h"
#include "TestMain.h"
#include "browser/OpenPagesModel.h"
#include "browser/TChildWin1.h"
#include "browser/WebEngineControl.h"
#include "browser/WindowSleep.h"
#include "browser/Workspace.h"

#include <QDataStream>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtMath>

namespace {

// Upper bound in milliseconds for every wait on the real engine in this file: page loads,
// lifecycle changes, and the answer to each script run by evaluate.
constexpr int kLoadTimeout = 20000;

using State = QWebEnginePage::LifecycleState;

// A browser window's parent widget is expected to be the MDI sub-window that holds it, which is
// where geometry, maximising and minimising are applied; qobject_cast gives null for any other
// parent.
QMdiSubWindow *subOf(TChildWin1 *window)
{
    return qobject_cast<QMdiSubWindow *>(window->parentWidget());
}

// static_cast does no check, so this may be called only for windows whose control is a
// WebEngineControl, as in the fixtures started with FrameFixture::Engine::Real.
QWebEnginePage *pageOf(TChildWin1 *window)
{
    return static_cast<WebEngineControl *>(window->control())->view()->page();
}

// What expression gives in the page of window, as text.
QString evaluate(TChildWin1 *window, const QString &expression)
{
    QString result;
    bool done = false;
    // Wrapping the expression in String() makes every answer arrive as text: "ticks.length" is
    // sent as "String(ticks.length)" and comes back as, say, "12". runJavaScript answers later
    // through the callback, which writes to the locals by reference.
    pageOf(window)->runJavaScript(QStringLiteral("String(%1)").arg(expression), [&](const QVariant &value) {
        result = value.toString();
        done = true;
    });
    // Spins the event loop until the callback has run. An unanswered script yields "no answer",
    // which matches no expected value and converts to 0 with toInt(), so the QTRY loops that call
    // this simply try again.
    if (!QTest::qWaitFor([&] { return done; }, kLoadTimeout))
        return QStringLiteral("no answer");
    return result;
}

// A second of a 440 Hz tone as a WAV file: 8 kHz, 8-bit, mono.
QByteArray toneWav()
{
    constexpr int rate = 8000;
    // One second of 8-bit mono sound is one byte per sample, so the buffer holds exactly rate
    // bytes, here 8000.
    QByteArray samples(rate, Qt::Uninitialized);
    // 8-bit WAV samples are unsigned and centred on 128; an amplitude of 100 keeps every value
    // between 28 and 228. At 440 Hz and 8000 samples a second one cycle spans about 18.2 samples,
    // and sample 0 is 128.
    for (int i = 0; i < rate; ++i)
        samples[i] = char(128 + qRound(100 * qSin(2 * M_PI * 440 * i / rate)));
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    // Every multi-byte field of a WAV header is little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // RIFF chunk size counts everything after this field: 4 bytes of "WAVE", 8 + 16 for the fmt
    // chunk and 8 for the data header make 36, so 8000 samples give 8036.
    out << quint32(36 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    // fmt chunk: body size 16, format 1 (PCM), 1 channel, the sample rate, the byte rate (rate × 1
    // channel × 1 byte), a block align of 1, and 8 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate) << quint16(1) << quint16(8);
    out.writeRawData("data", 4);
    // The data chunk's size is the sample count, since each sample is one byte.
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), samples.size());
    return wav;
}

} // namespace

// One local HTTP server, filled once in initTestCase, serves every test here. unseenWindows runs a
// bare workspace over fake controls, and the other tests start a full frame on the real engine.
class TestWindowSleep : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;

    // Full address on the test server for a path, for example "/a.html", as text, which is what
    // the start-page list and locationURL comparisons use.
    QString page(const QString &path) const { return m_server.url(path).toString(); }

    // Starts the frame with these start pages, all loaded, and lets windows rest as soon
    // as they are unseen.
    static QList<TChildWin1 *> startWith(FrameFixture &f, const QStringList &pages)
    {
        f.writeOptions(pages.mid(0, 4)); // the program has four start pages
        TKavimo1 &frame = f.start();
        // Pages past the fourth are opened after start-up, so callers may pass any number and
        // still get one window for each.
        for (const QString &more : pages.mid(4))
            frame.OpenWebPage(more);
        // The QTRY macros return from the function they sit in when they fail, and startWith
        // returns a list. Wrapping them in an immediately called lambda gives them a void body to
        // return from, so a failure is recorded and startWith carries on.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().size(), pages.size(), kLoadTimeout); }();
        // Waits for each window in turn to have a page and to have stopped loading, so no test
        // starts while a page is still arriving.
        for (TChildWin1 *window : frame.browserWindows())
            [&] { QTRY_VERIFY_WITH_TIMEOUT(window->hasPage() && !window->control()->isLoading(), kLoadTimeout); }();
        frame.workspace()->windowSleep()->setFreezeAfter(0);
        // Read again rather than kept from before, in frame order: index 0 is the first page
        // passed in.
        return frame.browserWindows();
    }

    // Brings window to the front, maximised over all the others.
    static void coverAllWith(FrameFixture &f, TChildWin1 *window)
    {
        // Raising the window first makes it the one that showMaximized then spreads over the whole
        // area, so every other window counts as covered by a maximised window.
        f.frame().workspace()->showWindow(window);
        subOf(window)->showMaximized();
    }

private slots:
    // Runs once before all tests. Every page is registered before start(), and a failed start
    // fails initTestCase, which stops the remaining tests from running.
    void initTestCase()
    {
        // The timer page pushes Date.now() every 50 ms into window.ticks, so the gaps between
        // entries show how long its timers stood still.
        m_server.addHtml(QStringLiteral("/timer.html"), QStringLiteral("Timer"),
                         QStringLiteral("<script>window.ticks = []; setInterval(() => ticks.push(Date.now()), 50);</script>"));
        for (const char *name : {"a", "b", "c", "d", "e"})
            m_server.addHtml(QStringLiteral("/%1.html").arg(QLatin1String(name)),
                             QStringLiteral("Page %1").arg(QLatin1String(name)));
        // The generated tone is served with an audio type so the audio element can play it; loop
        // keeps it playing for the whole test.
        m_server.addPage(QStringLiteral("/tone.wav"), toneWav(), "audio/wav");
        m_server.addHtml(QStringLiteral("/audio.html"), QStringLiteral("Audio"),
                         QStringLiteral("<audio loop src=\"/tone.wav\"></audio>"));
        // A page whose only content is an input field, which busyPagesNeverFreeze focuses.
        m_server.addHtml(QStringLiteral("/form.html"), QStringLiteral("Form"), QStringLiteral("<input>"));
        QVERIFY(m_server.start());
    }

    // Six arrangements of the watched window; only the rows where some of it can be seen expect it
    // not to count as unseen.
    void unseenWindows_data()
    {
        QTest::addColumn<QString>("arrangement");
        QTest::addColumn<bool>("unseen");
        QTest::newRow("in front") << "front" << false;
        QTest::newRow("partly covered") << "partly" << false;
        QTest::newRow("covered by a maximised window") << "maximised" << true;
        QTest::newRow("covered whole by a larger window") << "covered" << true;
        QTest::newRow("minimised") << "minimised" << true;
        QTest::newRow("outside the area") << "outside" << true;
    }

    // Checks only the unseen rule, on a bare workspace whose fake controls load nothing, so the
    // addresses need not exist.
    void unseenWindows()
    {
        QFETCH(QString, arrangement);
        QFETCH(bool, unseen);
        FakeFrame frame;
        Settings settings;
        ScriptedPrompter prompter;
        Workspace workspace(frame, settings, prompter, [] { return new FakeBrowserControl; });
        // A 900×700 area leaves room for the geometries below, including the 500×400 covering
        // window.
        workspace.resize(900, 700);
        workspace.show();
        QVERIFY(QTest::qWaitForWindowExposed(&workspace));
        TChildWin1 *watched = workspace.OpenWebPage(QStringLiteral("http://127.0.0.1/a"));
        TChildWin1 *other = workspace.OpenWebPage(QStringLiteral("http://127.0.0.1/b"));
        QVERIFY(watched && other);
        QMdiSubWindow *sub = subOf(watched);
        // Watched spans (100,100)–(399,299) and other spans (200,200)–(499,399). Other was opened
        // later and lies above, covering a 200×100 corner, which is the "partly" row that no
        // branch below changes.
        sub->setGeometry(100, 100, 300, 200);
        subOf(other)->setGeometry(200, 200, 300, 200);
        // "covered" gives other (50,50)–(549,449), which holds the watched window whole. "outside"
        // moves the 300×200 window so it ends at (−701,−801), wholly off the area.
        if (arrangement == QLatin1String("front"))
            workspace.showWindow(watched);
        else if (arrangement == QLatin1String("maximised"))
            subOf(other)->showMaximized();
        else if (arrangement == QLatin1String("covered"))
            subOf(other)->setGeometry(50, 50, 500, 400);
        else if (arrangement == QLatin1String("minimised"))
            sub->showMinimized();
        else if (arrangement == QLatin1String("outside"))
            sub->move(-1000, -1000);
        QCOMPARE(workspace.windowSleep()->isUnseen(watched), unseen);
        // The other window must count as seen in every row except "front", where the watched
        // window overlaps it and the row leaves it unchecked.
        QVERIFY(!workspace.windowSleep()->isUnseen(other) || arrangement == QLatin1String("front"));
    }

    void timersStopWhileCoveredAndGoOnWhenShown()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        const QList<TChildWin1 *> windows = startWith(f, {page("/timer.html"), page("/a.html")});
        TChildWin1 *timer = windows.at(0);
        const QString count = QStringLiteral("ticks.length");
        // Waiting for more than five ticks shows the timer is running before the window is
        // covered.
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(timer, count).toInt() > 5, kLoadTimeout);
        coverAllWith(f, windows.at(1));
        QTRY_COMPARE_WITH_TIMEOUT(pageOf(timer)->lifecycleState(), State::Frozen, kLoadTimeout);
        // The control reports the same rest as the engine page; the freeze after time set in
        // startWith lets this happen as soon as the window is covered.
        QCOMPARE(timer->control()->rest(), BrowserControl::Rest::Frozen);
        // Hidden pages only have their timers slowed to once a second; a frozen one has
        // none at all.
        QTest::qWait(3000);
        subOf(windows.at(1))->showNormal(); // the timer's window shows again in part
        // Showing any part of the window wakes it; QTRY waits with its default timeout.
        QTRY_COMPARE(pageOf(timer)->lifecycleState(), State::Active);
        QCOMPARE(timer->control()->rest(), BrowserControl::Rest::Awake);
        // The view itself must be visible again, not only its page marked active.
        QVERIFY(static_cast<WebEngineControl *>(timer->control())->view()->isVisible());
        const int ticks = evaluate(timer, count).toInt();
        // Waits for five more ticks after waking, so the entry after the frozen stretch is
        // recorded.
        QTRY_VERIFY(evaluate(timer, count).toInt() > ticks + 5);
        // Successive differences of the tick times: slice(1) pairs each tick with the one before
        // it, so [0, 50, 3100] gives [50, 3050], and the largest is kept.
        const int longestGap = evaluate(timer, QStringLiteral("Math.max(...ticks.slice(1).map((t, i) => t - ticks[i]))")).toInt();
        // The window was frozen for the 3000 ms wait. A page that is only slowed would tick about
        // once a second, so a gap of at least 2500 ms shows its timers did not run at all.
        QVERIFY2(longestGap >= 2500, qPrintable(QString::number(longestGap)));
    }

    void discardedWindowLoadsAgainWhenShown()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        const QList<TChildWin1 *> windows =
            startWith(f, {page("/a.html"), page("/b.html"), page("/c.html"), page("/d.html"), page("/e.html")});
        TChildWin1 *resting = windows.at(0);
        // Navigating away from a.html gives the window a page behind it in its history, which
        // canGoBack must still report after the discard.
        resting->control()->navigate(m_server.url(QStringLiteral("/timer.html")));
        QTRY_COMPARE_WITH_TIMEOUT(resting->caption(), QStringLiteral("Timer"), kLoadTimeout);
        // Sets a marker on the page's window object; String(window.before = 1) answers "1". A
        // reloaded document will not have it.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(resting, QStringLiteral("window.before = 1")), QStringLiteral("1"), kLoadTimeout);
        f.frame().workspace()->windowSleep()->setDiscardAfter(1);
        coverAllWith(f, windows.at(4));
        QTRY_COMPARE_WITH_TIMEOUT(pageOf(resting)->lifecycleState(), State::Discarded, kLoadTimeout);
        // The tile's index is looked up once through rowOf and read again after waking, so the
        // test also expects the window to keep its row.
        const QModelIndex tile = f.frame().workspace()->pages()->index(f.frame().workspace()->pages()->rowOf(resting));
        QVERIFY(tile.data(Qt::ToolTipRole).toString().contains(QLatin1String("asleep")));

        // The spy is made before showWindow so the completion of the reload that showing triggers
        // cannot be missed.
        QSignalSpy loaded(resting->control(), &BrowserControl::documentComplete);
        f.frame().workspace()->showWindow(resting);
        QVERIFY(loaded.wait(kLoadTimeout));
        // Once the page has loaded again the engine reports it active.
        QCOMPARE(pageOf(resting)->lifecycleState(), State::Active);
        // A fresh document: what the page held before it was discarded is gone.
        QCOMPARE(evaluate(resting, QStringLiteral("typeof window.before")), QStringLiteral("undefined"));
        // The timer script ran again in the new document and has started filling ticks.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(resting, QStringLiteral("ticks.length > 0")), QStringLiteral("true"), kLoadTimeout);
        // Address, history, title and tile are the window's own still.
        QCOMPARE(resting->control()->locationURL(), page("/timer.html"));
        // History survives the discard; the window can still go back to a.html.
        QVERIFY(resting->control()->canGoBack());
        QCOMPARE(resting->caption(), QStringLiteral("Timer"));
        // The window still has a tile, and its tooltip no longer says it is asleep.
        QVERIFY(f.frame().workspace()->tiles()->TileIndex(resting) >= 0);
        QVERIFY(!tile.data(Qt::ToolTipRole).toString().contains(QLatin1String("asleep")));
    }

    // Each row names a page, a script that makes it busy and a check that answers "true" while it
    // stays busy.
    void busyPagesNeverFreeze_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("busy");
        QTest::newRow("playing audio") << "/audio.html" << "document.querySelector('audio').play()"
                                       << "!document.querySelector('audio').paused";
        QTest::newRow("typing into a form") << "/form.html" << "document.querySelector('input').focus()"
                                            << "document.activeElement.tagName == 'INPUT'";
    }

    void busyPagesNeverFreeze()
    {
        QFETCH(QString, path);
        QFETCH(QString, start);
        QFETCH(QString, busy);
        FrameFixture f(FrameFixture::Engine::Real);
        const QList<TChildWin1 *> windows = startWith(f, {page(path), page("/a.html"), page("/b.html")});
        TChildWin1 *busyWindow = windows.at(0);
        // A page may play sound only after the user clicked it, unless told otherwise.
        pageOf(busyWindow)->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        // Watched from before the reload, so the wait sees the document that loads with the
        // changed setting and the start script runs in it.
        QSignalSpy reloaded(busyWindow->control(), &BrowserControl::documentComplete);
        busyWindow->control()->reload();
        QVERIFY(reloaded.wait(kLoadTimeout));
        // The answer of the start script is not used; play() returns a promise, so the next line
        // polls the busy check until it holds.
        evaluate(busyWindow, start);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(busyWindow, busy), QStringLiteral("true"), kLoadTimeout);
        // Covering with window 2 leaves both the busy window and the quiet window 1 unseen at the
        // same moment.
        coverAllWith(f, windows.at(2));
        // The quiet page covered with it rests; the busy one was asked at the same time.
        QTRY_COMPARE_WITH_TIMEOUT(pageOf(windows.at(1))->lifecycleState(), State::Frozen, kLoadTimeout);
        QTest::qWait(2500); // asked again after each second it stays unseen
        // After repeated checks the busy page is still active, its control still awake, and it is
        // still busy.
        QCOMPARE(pageOf(busyWindow)->lifecycleState(), State::Active);
        QCOMPARE(busyWindow->control()->rest(), BrowserControl::Rest::Awake);
        QCOMPARE(evaluate(busyWindow, busy), QStringLiteral("true"));
    }

    void listRunWindowNeverRests()
    {
        FrameFixture f(FrameFixture::Engine::Real);
        const QList<TChildWin1 *> windows = startWith(f, {page("/a.html"), page("/b.html"), page("/c.html")});
        // Marking the first window as a list-run window is what the workspace goes by; it is
        // covered along with window 1 below.
        windows.at(0)->Tag = TChildWin1::ListRunTag;
        coverAllWith(f, windows.at(2));
        // Window 1 freezing shows the rest pass has run over the covered windows.
        QTRY_COMPARE_WITH_TIMEOUT(pageOf(windows.at(1))->lifecycleState(), State::Frozen, kLoadTimeout);
        // Runs the pass once more directly, so the assertion below does not hang on when the timed
        // pass happens to run.
        f.frame().workspace()->windowSleep()->check();
        QCOMPARE(pageOf(windows.at(0))->lifecycleState(), State::Active);
    }
};

KAVIMO_TEST_MAIN(TestWindowSleep)
#include "tst_WindowSleep.moc"
