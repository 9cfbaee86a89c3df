// Capture with the real web engine: a page served from 127.0.0.1 is captured from its
// browser window at two window sizes and places, kept in the database beside the
// program, and found again after a restart. Run a second time with QT_SCALE_FACTOR=2,
// it captures at a device pixel ratio of 2.

#include "FileBytes.h"
#include "FrameFixture.h"
#include "TestHttpServer.h"
#include "TestMain.h"
#include "browser/BrowserControl.h"
#include "browser/TChildWin1.h"
#include "database/store/Database.h"
#include "panel/ThumbnailModel.h"
#include "panel/ThumbnailsPage.h"
#include "panel/store/ThumbnailStore.h"

#include <QDir>
#include <QFile>
#include <QListView>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>
#include <QToolButton>

namespace {

// Milliseconds given to every QTRY wait below. Real page loads and redraws can be slow.
constexpr int kLoadTimeout = 20000;

// The served page: blue, with a red block 240 x 160 at (40, 30).
const QString BlockBody = QStringLiteral(
    "<style>html, body { margin: 0; background: #0000ff; overflow: hidden; }</style>"
    "<div style=\"position: absolute; left: 40px; top: 30px; width: 240px; height: 160px; background: #ff0000\"></div>");
// Inside the block, which spans x 40 to 280 and y 30 to 190.
const QPoint InBlock(160, 110);
// Left of and below the block, so the blue background.
const QPoint BesideBlock(20, 220);

// Each channel must be within 47 of the colour, which allows for JPEG loss and scaling.
bool near(QRgb pixel, QColor colour)
{
    return qAbs(qRed(pixel) - colour.red()) < 48 && qAbs(qGreen(pixel) - colour.green()) < 48
        && qAbs(qBlue(pixel) - colour.blue()) < 48;
}

QStringList entriesOf(const QString &folder)
{
    // Hidden files are listed too, so an empty result means nothing at all was left behind.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}


} // namespace

class TestCapture : public QObject
{
    Q_OBJECT

private:
    // One server for the whole class, given its pages and started in initTestCase.
    TestHttpServer m_server;

    QString page(const QString &path) const { return m_server.url(path).toString(); }

    // Starts the program with the block page and waits until its window shows the page
    // at rect within the workspace; null (the test failed) when it does not.
    TChildWin1 *startOnBlockPage(FrameFixture &f, const QRect &rect)
    {
        f.writeOptions({page(QStringLiteral("/block.html"))});
        TKavimo1 &frame = f.start();
        // The QTRY macros return from the function they are used in, which must return void. The
        // lambda takes that return, and currentTestFailed then tells whether it failed.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().size(), 1, kLoadTimeout); }();
        if (QTest::currentTestFailed())
            return nullptr;
        TChildWin1 *window = frame.browserWindows().constFirst();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Block Page"), kLoadTimeout); }();
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        // showNormal comes first so the window is not maximised and the geometry set next takes
        // effect.
        sub->showNormal();
        sub->setGeometry(rect);
        BrowserControl *control = window->control();
        // The picture is in device pixels, so sizes and points below are scaled by this ratio.
        const qreal ratio = control->devicePixelRatioF();
        // Drawn at its new size: the block where it belongs and the page to the edge.
        [&] {
            // Waits for a redraw at the new size: the picture matches the widget size times ratio,
            // the block is red where expected, and the bottom-right corner is blue.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    const QImage shown = control->picture();
                    return shown.size() == control->size() * ratio
                        && near(shown.pixel(InBlock * ratio), Qt::red)
                        && near(shown.pixel(shown.width() - 2, shown.height() - 2), Qt::blue);
                }(),
                kLoadTimeout);
        }();
        // Null whenever any wait above failed, so callers can QVERIFY the result.
        return QTest::currentTestFailed() ? nullptr : window;
    }

private slots:
    void initTestCase()
    {
        // A 3000 by 3000 green page, larger than any window here, so the engine shows scroll bars.
        m_server.addHtml(QStringLiteral("/block.html"), QStringLiteral("Block Page"), BlockBody);
        m_server.addHtml(QStringLiteral("/tall.html"), QStringLiteral("Tall Page"),
                         QStringLiteral("<style>html, body { margin: 0; background: #00ff00; }</style>"
                                        "<div style=\"width: 3000px; height: 3000px\"></div>"));
        QVERIFY(m_server.start());
    }

    void capturesThePageAsShown_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::newRow("small, at the top left") << QRect(0, 0, 420, 360);
        QTest::newRow("larger, further in") << QRect(30, 20, 520, 470);
    }

    void capturesThePageAsShown()
    {
        QFETCH(QRect, window);
        QTemporaryDir folder;
        QByteArray jpeg;
        {
            // The fixture is scoped so the program is shut down before the restart below.
            FrameFixture f(FrameFixture::Engine::Real, folder.path());
            TChildWin1 *browser = startOnBlockPage(f, window);
            QVERIFY(browser);
            TKavimo1 &frame = f.frame();
            BrowserControl *control = browser->control();
            const qreal ratio = control->devicePixelRatioF();
            // With QT_SCALE_FACTOR set, the device pixel ratio must equal it, for example 2.
            if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
                QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());

            QToolButton *capture = browser->button(QStringLiteral("CaptureBtn"));
            QVERIFY(capture->isEnabled());
            // After the click, a row appears in the model and the pager switches to the thumbnails
            // page.
            QTest::mouseClick(capture, Qt::LeftButton);

            ThumbnailModel *model = frame.thumbnailsPage()->model();
            QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, kLoadTimeout);
            QCOMPARE(frame.AdvOfficePager1->currentWidget(), frame.thumbnailsPage());
            QCOMPARE(model->index(0).data().toString(), QStringLiteral("Block Page"));
            QVERIFY(model->index(0).data(Qt::DecorationRole).isValid());
            // The record names a file in Temp, yet nothing is left in that folder after the
            // capture.
            QCOMPARE(entriesOf(folder.filePath(QStringLiteral("Temp"))), QStringList());
            QCOMPARE(f.prompter.errors, QStringList());

            // The record, as another reader of the database file sees it.
            Database database(folder.path());
            ThumbnailStore store(database);
            QVERIFY(store.load());
            QCOMPARE(store.records().size(), 1);
            const ThumbnailRecord record = store.records().at(0);
            QVERIFY(record.ID > 0);
            QCOMPARE(record.PictureName, QStringLiteral("Block Page"));
            QCOMPARE(record.PictFileName, folder.filePath(QStringLiteral("Temp/Block Page.Jpg")));
            QCOMPARE(record.PictPathName, page(QStringLiteral("/block.html")));
            QCOMPARE(record.PictDesc, QStringLiteral("Block Page"));
            QCOMPARE(record.PictSearch1, QStringLiteral("Block Page"));
            // Both dates come from the fixture's clock, so they match exactly.
            QCOMPARE(record.DateCreated, f.clock.time);
            QCOMPARE(record.DateLastUpdated, f.clock.time);
            // Kept to compare with the picture loaded after the restart.
            jpeg = store.picture(record.ID);
            const QImage stored = QImage::fromData(jpeg, "JPG");
            // The stored JPEG is the page at full device resolution, not scaled down.
            QCOMPARE(stored.size(), control->size() * ratio);
            QVERIFY(near(stored.pixel(InBlock * ratio), Qt::red));
            QVERIFY(near(stored.pixel(BesideBlock * ratio), Qt::blue));
            // (41, 31) is just inside the block's corner at (40, 30) and (38, 28) just outside.
            // This pins the capture to the page and not to the window's place in the workspace,
            // which differs between the two rows.
            QVERIFY(near(stored.pixel(QPoint(41, 31) * ratio), Qt::red));
            QVERIFY(near(stored.pixel(QPoint(38, 28) * ratio), Qt::blue));
        }
        // After a restart the thumbnail is there again, with the same picture.
        FrameFixture again(FrameFixture::Engine::Fake, folder.path());
        again.writeOptions({});
        TKavimo1 &frame = again.start();
        ThumbnailsPage *thumbnails = frame.thumbnailsPage();
        QCOMPARE(thumbnails->model()->rowCount(), 1);
        QCOMPARE(thumbnails->model()->index(0).data().toString(), QStringLiteral("Block Page"));
        // The picture read back is byte for byte the JPEG stored before the restart.
        QCOMPARE(thumbnails->model()->store().picture(thumbnails->selectedId()), jpeg);
        QCOMPARE(again.prompter.errors, QStringList());
    }

    // A page larger than its window shows scroll bars; its picture is the page alone.
    void thePictureLeavesOutThePagesScrollBars()
    {
        QTemporaryDir folder;
        FrameFixture f(FrameFixture::Engine::Real, folder.path());
        f.writeOptions({page(QStringLiteral("/tall.html"))});
        TKavimo1 &frame = f.start();
        QTRY_COMPARE_WITH_TIMEOUT(frame.browserWindows().size(), 1, kLoadTimeout);
        TChildWin1 *window = frame.browserWindows().constFirst();
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Tall Page"), kLoadTimeout);
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        sub->showNormal();
        sub->setGeometry(QRect(0, 0, 420, 360));
        BrowserControl *control = window->control();
        const qreal ratio = control->devicePixelRatioF();
        // Drawn at its size, the green page with the engine's scroll bars at its edges.
        QImage shown;
        // The assignment keeps the last picture in shown. A non-green pixel three pixels from the
        // right edge is the vertical scroll bar.
        QTRY_VERIFY_WITH_TIMEOUT((shown = control->picture()).size() == control->size() * ratio
                                     && near(shown.pixel(shown.width() / 2, shown.height() / 2), Qt::green)
                                     && !near(shown.pixel(shown.width() - 3, shown.height() / 2), Qt::green),
                                 kLoadTimeout);

        // The capture is clicked only once the scroll bars are drawn.
        QTest::mouseClick(window->button(QStringLiteral("CaptureBtn")), Qt::LeftButton);
        ThumbnailsPage *thumbnails = frame.thumbnailsPage();
        QTRY_COMPARE_WITH_TIMEOUT(thumbnails->model()->rowCount(), 1, kLoadTimeout);
        const QImage stored = QImage::fromData(thumbnails->model()->store().picture(thumbnails->selectedId()), "JPG");
        // The stored picture is smaller than the shown picture.
        QVERIFY(stored.width() < shown.width() && stored.height() < shown.height());
        // It loses less than 40 pixels (times ratio) in each direction, about a scroll bar's
        // width, so only the bars are cut off.
        QVERIFY(stored.width() > shown.width() - 40 * ratio && stored.height() > shown.height() - 40 * ratio);
        // Seven samples along the right and bottom edges, two pixels in. Each must be page green,
        // not bar. The message names the failing coordinate.
        for (int step = 1; step < 8; ++step) {
            const int x = stored.width() * step / 8;
            const int y = stored.height() * step / 8;
            QVERIFY2(near(stored.pixel(stored.width() - 2, y), Qt::green), qPrintable(QString::number(y)));
            QVERIFY2(near(stored.pixel(x, stored.height() - 2), Qt::green), qPrintable(QString::number(x)));
        }
        QCOMPARE(f.prompter.errors, QStringList());
    }

    void aDamagedDatabaseIsToldOnceAndLeftAlone()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("FileCnfg.db"));
        // 4096 bytes whose header is not an SQLite 3 header, so the database cannot be opened.
        QVERIFY(writeBytes(path, QByteArray("SQLite format 2\0", 16) + QByteArray(4080, '\x13')));
        const QByteArray before = readBytes(path);
        FrameFixture f(FrameFixture::Engine::Real, folder.path());
        TChildWin1 *browser = startOnBlockPage(f, QRect(0, 0, 420, 360));
        QVERIFY(browser);
        // One error is shown, and it names the file.
        QTRY_COMPARE(f.prompter.errors.size(), 1);
        QVERIFY2(f.prompter.errors.at(0).contains(QStringLiteral("FileCnfg.db")), qPrintable(f.prompter.errors.at(0)));

        // Captures go on: the pictures are shown for this run.
        for (int n = 0; n < 2; ++n)
            QTest::mouseClick(browser->button(QStringLiteral("CaptureBtn")), Qt::LeftButton);
        ThumbnailsPage *thumbnails = f.frame().thumbnailsPage();
        QTRY_COMPARE_WITH_TIMEOUT(thumbnails->model()->rowCount(), 2, kLoadTimeout);
        QVERIFY(thumbnails->model()->index(1).data(Qt::DecorationRole).isValid());
        // Refresh keeps the two pictures of this run even though none could be stored.
        thumbnails->Refresh1->trigger();
        QCOMPARE(thumbnails->model()->rowCount(), 2);
        // Delivers pending events, so a second error raised later would be counted below.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.prompter.errors.size(), 1);
        QCOMPARE(entriesOf(folder.filePath(QStringLiteral("Temp"))), QStringList());
        // The damaged file is not rewritten, byte for byte.
        QCOMPARE(readBytes(path), before);
    }
};

KAVIMO_TEST_MAIN(TestCapture)
#include "tst_Capture.moc"
