// The ThumbNails page over a real database in a temporary folder: the icon view and its
// model, the popup commands, the picture window, and capture from a browser control
// that hands over a picture it was given.

#include "FakeBrowserControl.h"
#include "FakeFrame.h"
#include "FixedClock.h"
#include "ScriptedPrompter.h"
#include "TestMain.h"
#include "settings/store/Settings.h"
#include "browser/TChildWin1.h"
#include "database/store/Database.h"
#include "panel/TWebPict1.h"
#include "panel/ThumbnailModel.h"
#include "panel/ThumbnailsPage.h"
#include "panel/store/ThumbnailStore.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A page picture: a blue page with a red block in its top left quarter.
QImage pagePicture(const QSize &size)
{
    // Fills the whole picture blue, then paints red from the origin over half the width and half
    // the height. For a 400x300 picture the red block is 200x150. RGB32 has no alpha, so grabs and
    // decoded JPEGs compare on colour alone.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), QColor(255, 0, 0));
    return image;
}

// Encodes the picture as JPEG into an in-memory byte array through a QBuffer. JPEG is lossy, so
// tests compare its colours with near() and never exactly.
QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Each of the three channels must lie within 39 of the expected value. This absorbs JPEG artefacts
// and the blending that comes from scaling. For example, (230, 10, 20) counts as red.
bool near(QRgb pixel, QColor colour)
{
    return qAbs(qRed(pixel) - colour.red()) < 40 && qAbs(qGreen(pixel) - colour.green()) < 40
        && qAbs(qBlue(pixel) - colour.blue()) < 40;
}

// Members are built in declaration order. The folder exists before the database opens in it, the
// store wraps the database, the page uses the store, and the model tester watches the page's model
// from the start. Each Setup therefore gets its own empty database.
struct Setup
{
    QTemporaryDir dir;
    Settings settings;
    FakeFrame frame;
    ScriptedPrompter prompter;
    FixedClock clock;
    Database database{dir.path()};
    ThumbnailStore store{database};
    ThumbnailsPage page{frame, store, settings, prompter, clock};
    // In QtTest mode, any breach of the item model contract during the test fails the test on the
    // spot, not just at the end.
    QAbstractItemModelTester tester{page.model(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    Setup()
    {
        settings.SetDefaultColors();
        settings.SetDefaultOptions();
        // The program folder is the temporary folder, so captures write under its Temp subfolder.
        // The capture test checks that file path and checks that Temp is empty afterwards.
        settings.ProgramFolder = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("Temp"));
        // A fixed, narrow and tall page gives a predictable column of cells. Showing it makes
        // visualRect and viewport grabs meaningful.
        page.resize(260, 700);
        page.show();
    }

    // Stores one record, with a 400x300 page picture by default, under the name ThumbnailStore
    // derives from the title. store.add returns a row, and the ID is read from that row of the
    // store's records.
    qint64 add(const QString &title, const QByteArray &jpeg = jpegOf(pagePicture(QSize(400, 300))))
    {
        ThumbnailRecord record;
        record.PictureName = ThumbnailStore::ThumbnailName(title);
        record.PictPathName = QStringLiteral("http://pages.example/") + title;
        record.PictDesc = title;
        const int row = store.add(record, jpeg);
        return store.records().at(row).ID;
    }

    // Display texts of the model rows in model order. This is what the tests compare after
    // loading, deleting or refreshing.
    QStringList names() const
    {
        QStringList list;
        for (int row = 0; row < page.model()->rowCount(); ++row)
            list << page.model()->index(row).data().toString();
        return list;
    }

    // The cell's rectangle in viewport coordinates, found through the model's id lookup. Mouse
    // events and grabbed pixels use it.
    QRect cellOf(qint64 id) const { return page.ImageEnMView1->visualRect(page.model()->indexOfId(id)); }
};

} // namespace

class TestThumbnailsPage : public QObject
{
    Q_OBJECT

private slots:
    // Loading shows the records in the order they were stored and selects the first one. Each row
    // carries its address, title and database ID in its own role.
    void showsTheRecordsAndSelectsTheFirst()
    {
        Setup s;
        const qint64 first = s.add(QStringLiteral("One"));
        s.add(QStringLiteral("Two"));
        s.page.LoadThumbnails();
        QCOMPARE(s.names(), QStringList({"One", "Two"}));
        QCOMPARE(s.page.selectedId(), first);
        const QModelIndex index = s.page.model()->index(1);
        QCOMPARE(index.data(ThumbnailModel::AddressRole).toString(), QStringLiteral("http://pages.example/Two"));
        QCOMPARE(index.data(ThumbnailModel::TitleRole).toString(), QStringLiteral("Two"));
        QCOMPARE(index.data(ThumbnailModel::IdRole).toLongLong(), s.store.records().at(1).ID);
    }

    // The expected sizes imply 50 pixels per centimetre and a fit that keeps the aspect ratio
    // without enlarging. In the 3 x 2 cm box (150x100), a 1600x1000 page scales by the smaller of
    // 150/1600 and 100/1000, which is 0.09375. That gives 150 x 93.75, shown as 93. A 500x1000
    // page scales by 0.1 to 50x100. A 60x40 picture stays as it is.
    void picturesAreFittedIntoTheThumbnailSize_data()
    {
        QTest::addColumn<double>("widthCm");
        QTest::addColumn<double>("heightCm");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("default 2.5 cm, a wide page") << 2.5 << 2.5 << QSize(1600, 1000) << QSize(125, 78);
        QTest::newRow("3 x 2 cm, a wide page") << 3.0 << 2.0 << QSize(1600, 1000) << QSize(150, 93);
        QTest::newRow("3 x 2 cm, a tall page") << 3.0 << 2.0 << QSize(500, 1000) << QSize(50, 100);
        QTest::newRow("a picture smaller than the thumbnail") << 2.5 << 2.5 << QSize(60, 40) << QSize(60, 40);
    }

    void picturesAreFittedIntoTheThumbnailSize()
    {
        QFETCH(double, widthCm);
        QFETCH(double, heightCm);
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        Setup s;
        s.add(QStringLiteral("Page"), jpegOf(pagePicture(picture)));
        s.page.LoadThumbnails();
        // The size is changed after loading. The expected pixmap therefore appears only if
        // InitColors applies the new size to thumbnails that are already loaded.
        s.settings.ThumbnailWidthCm = widthCm;
        s.settings.ThumbnailHeightCm = heightCm;
        s.page.InitColors();
        const QPixmap pixmap = s.page.model()->index(0).data(Qt::DecorationRole).value<QPixmap>();
        // The device-independent size keeps the comparison the same at any screen pixel ratio.
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), shown);
        // The cell holds the picture and its name.
        const QSize grid = s.page.ImageEnMView1->gridSize();
        // The grid cell must be wider than the thumbnail box and more than 10 pixels taller, to
        // leave room for the name under the picture.
        QVERIFY(grid.width() > qRound(widthCm * 50) && grid.height() > qRound(heightCm * 50) + 10);
    }

    void aPictureThatCannotBeDecodedLeavesAnEmptyCell()
    {
        Setup s;
        // Bytes that will not decode as a picture, stored as if they were one.
        s.add(QStringLiteral("Broken"), QByteArray("\xFF\xD8 not really a JPEG"));
        s.page.LoadThumbnails();
        // No decoration at all, not an empty pixmap, while the name still shows and painting the
        // view still produces an image.
        QVERIFY(!s.page.model()->index(0).data(Qt::DecorationRole).isValid());
        QCOMPARE(s.page.model()->index(0).data().toString(), QStringLiteral("Broken"));
        QVERIFY(!s.page.ImageEnMView1->viewport()->grab().isNull());
    }

    void coloursComeFromTheSettings()
    {
        Setup s;
        const qint64 first = s.add(QStringLiteral("One"));
        const qint64 second = s.add(QStringLiteral("Two"));
        // The colour values keep red in the low byte. So 0x0000FFFF has red and green at 255 and
        // blue at 0.
        s.settings.ThumbnailColor = 0x00FF8000;         // blue-ish: red 0, green 128, blue 255
        s.settings.ThumbnailSelectedColor = 0x0000FFFF; // yellow
        s.page.LoadThumbnails();
        // Waiting for exposure makes the grab show what was really painted. Without it the grab
        // could be blank.
        QVERIFY(QTest::qWaitForWindowExposed(&s.page));
        const QImage shot = s.page.ImageEnMView1->viewport()->grab().toImage();
        // Above the picture, which is wider than high and so centred lower in its place.
        const QPoint inSelected(s.cellOf(first).center().x(), s.cellOf(first).top() + 8);
        const QPoint inOther(s.cellOf(second).center().x(), s.cellOf(second).top() + 8);
        // The first cell takes the selected colour because LoadThumbnails selects the first row.
        QVERIFY(near(shot.pixel(inSelected), QColor(255, 255, 0)));
        QVERIFY(near(shot.pixel(inOther), QColor(0, 128, 255)));
        // And the picture itself inside the cell: the red block of the page.
        const QPoint inPicture = s.cellOf(second).topLeft() + QPoint(30, 40);
        // If the check fails, the message prints the colour actually found.
        QVERIFY2(near(shot.pixel(inPicture), QColor(255, 0, 0)), qPrintable(QColor(shot.pixel(inPicture)).name()));
    }

    void onlyWhatIsShownIsDecodedAndTheDecodedAreBounded()
    {
        Setup s;
        const QByteArray jpeg = jpegOf(pagePicture(QSize(800, 600)));
        // Three hundred records are far more than the 700-pixel-tall page can show at once.
        for (int n = 0; n < 300; ++n)
            s.add(QStringLiteral("Page %1").arg(n), jpeg);
        s.page.LoadThumbnails();
        QVERIFY(QTest::qWaitForWindowExposed(&s.page));
        // A synchronous repaint makes the view ask for the decorations of the visible cells now.
        // decodedCount then shows how many were decoded for the first screen.
        s.page.ImageEnMView1->viewport()->repaint();
        const int firstScreen = s.page.model()->decodedCount();
        QVERIFY2(firstScreen > 0 && firstScreen < 20, qPrintable(QString::number(firstScreen)));

        // Held at most as many as the limit allows, however far the user scrolls.
        const QPixmap one = s.page.model()->index(0).data(Qt::DecorationRole).value<QPixmap>();
        // The memory one decoded thumbnail takes: width times height times bytes per pixel. For a
        // 125x93 pixmap at 32 bits that is 46,500 bytes, so the limit below would be about 1.16
        // MB.
        const qint64 cost = qint64(one.width()) * one.height() * (one.depth() / 8);
        // A limit worth 25 thumbnails. Scrolling must evict old pictures so that the count never
        // goes above 25.
        s.page.model()->setCacheLimit(25 * cost);
        QScrollBar *bar = s.page.ImageEnMView1->verticalScrollBar();
        int most = 0;
        // Scrolls down one page at a time to the end, repainting at each step and keeping the
        // largest decoded count seen.
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            s.page.ImageEnMView1->viewport()->repaint();
            most = qMax(most, s.page.model()->decodedCount());
        }
        QVERIFY2(most <= 25, qPrintable(QString::number(most)));
        const QModelIndex last = s.page.model()->index(299);
        // After scrolling to the end, the last cell is in view and its picture still decodes. The
        // limit does not stop new decodes.
        QVERIFY(s.page.ImageEnMView1->viewport()->rect().intersects(s.page.ImageEnMView1->visualRect(last)));
        QVERIFY(last.data(Qt::DecorationRole).isValid());
    }

    void goToWebPage()
    {
        Setup s;
        s.add(QStringLiteral("One"));
        const qint64 two = s.add(QStringLiteral("Two"));
        s.page.LoadThumbnails();
        // Setting the current index selects the second record, so the command acts on it and not
        // on the first one selected at load.
        s.page.ImageEnMView1->setCurrentIndex(s.page.model()->indexOfId(two));
        s.page.GoToWebPage1->trigger();
        // FakeFrame records each address it was asked to open.
        QCOMPARE(s.frame.opened, QStringList{"http://pages.example/Two"});
        // A double click does the same.
        QTest::mouseClick(s.page.ImageEnMView1->viewport(), Qt::LeftButton, {}, s.cellOf(two).center());
        QTest::mouseDClick(s.page.ImageEnMView1->viewport(), Qt::LeftButton, {}, s.cellOf(two).center());
        QCOMPARE(s.frame.opened, QStringList({"http://pages.example/Two", "http://pages.example/Two"}));
    }


    void theCommandsOnAPictureWaitForOneToBeSelected()
    {
        Setup s;
        s.page.LoadThumbnails();
        // The signal is emitted by hand. This runs the menu's enabling step without showing a
        // popup.
        emit s.page.PopupMenu1->aboutToShow();
        QVERIFY(!s.page.GoToWebPage1->isEnabled());
        QVERIFY(!s.page.ViewWebPageThumbnailasPicture1->isEnabled());
        QVERIFY(!s.page.DeleteThumbNail1->isEnabled());
        // Refresh stays enabled on an empty page, because it reads the database, not a selection.
        QVERIFY(s.page.Refresh1->isEnabled());
        // Deleting with nothing selected returns without asking anything.
        s.page.DeleteThumbNail1Click();
        QVERIFY(s.prompter.questions.isEmpty());
        s.add(QStringLiteral("One"));
        s.page.LoadThumbnails();
        emit s.page.PopupMenu1->aboutToShow();
        QVERIFY(s.page.GoToWebPage1->isEnabled());
        QVERIFY(s.page.DeleteThumbNail1->isEnabled());
        // Mail cannot send pictures yet.
        QCOMPARE(s.page.EMailPicture1->text(), QStringLiteral("EMail Picture"));
        QVERIFY(!s.page.EMailPicture1->isEnabled());
        QStringList captions;
        // The popup's captions in menu order, including the disabled mail command.
        for (QAction *action : s.page.PopupMenu1->actions())
            captions << action->text();
        QCOMPARE(captions, QStringList({"Go to Web Page", "View Web Page Thumbnail as Picture", "Delete ThumbNail",
                                        "Refresh", "EMail Picture"}));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("answer");
        QTest::newRow("menu, yes") << false << true;
        QTest::newRow("menu, no") << false << false;
        QTest::newRow("Delete key, yes") << true << true;
        QTest::newRow("Delete key, no") << true << false;
    }

    // Each row picks the menu command or the Delete key on the view. Both must ask the same
    // question naming the page's title.
    void deleteAsksFirst()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, answer);
        Setup s;
        s.add(QStringLiteral("One"));
        const qint64 two = s.add(QStringLiteral("Two"));
        const qint64 three = s.add(QStringLiteral("Three"));
        s.page.LoadThumbnails();
        s.page.ImageEnMView1->setCurrentIndex(s.page.model()->indexOfId(two));
        s.prompter.answer = answer;
        if (byKey)
            QTest::keyClick(s.page.ImageEnMView1, Qt::Key_Delete);
        else
            s.page.DeleteThumbNail1->trigger();
        QCOMPARE(s.prompter.questions, QStringList{"Do You want to Delete the Picture for the Web page - Two ?"});
        const QStringList expected = answer ? QStringList{"One", "Three"} : QStringList{"One", "Two", "Three"};
        QCOMPARE(s.names(), expected);
        // After a yes, the selection moves to the next record, Three. After a no, it stays on Two.
        QCOMPARE(s.page.selectedId(), answer ? three : two);
        // What the database holds, read afresh.
        Database again(s.dir.path());
        ThumbnailStore reread(again);
        QVERIFY(reread.load());
        QCOMPARE(reread.records().size(), expected.size());
    }

    // A picture of a page without a title is named by its address.
    void deleteNamesAnUntitledPageByItsAddress()
    {
        Setup s;
        // The record has no PictureName and no PictDesc, only an address.
        ThumbnailRecord record;
        record.PictPathName = QStringLiteral("http://untitled.example/");
        s.store.add(record, jpegOf(pagePicture(QSize(40, 30))));
        s.page.LoadThumbnails();
        s.prompter.answer = false;
        s.page.DeleteThumbNail1->trigger();
        QCOMPARE(s.prompter.questions,
                 QStringList{"Do You want to Delete the Picture for the Web page - http://untitled.example/ ?"});
    }

    void refreshReadsWhatOthersAdded()
    {
        Setup s;
        s.add(QStringLiteral("One"));
        const qint64 two = s.add(QStringLiteral("Two"));
        s.page.LoadThumbnails();
        s.page.ImageEnMView1->setCurrentIndex(s.page.model()->indexOfId(two));
        {
            // Another Kavimo beside this one shares the database.
            Database other(s.dir.path());
            ThumbnailStore theirs(other);
            QVERIFY(theirs.load());
            ThumbnailRecord record;
            record.PictureName = QStringLiteral("Theirs");
            theirs.add(record, jpegOf(pagePicture(QSize(100, 80))));
        }
        s.page.Refresh1->trigger();
        // The new row appears last with its PictureName, and the selection is found again by ID
        // rather than kept by row.
        QCOMPARE(s.names(), QStringList({"One", "Two", "Theirs"}));
        QCOMPARE(s.page.selectedId(), two);
    }

    void viewAsPictureShowsItAtFullSize()
    {
        Setup s;
        // The picture window exists before anything is viewed, but stays hidden and is not modal.
        TWebPict1 *window = s.page.WebPict1();
        QCOMPARE(window->windowTitle(), QStringLiteral("Web Page as Picture"));
        QVERIFY(!window->isVisible());
        QVERIFY(!window->isModal());
        const qint64 id = s.add(QStringLiteral("Big"), jpegOf(pagePicture(QSize(1200, 900))));
        s.page.LoadThumbnails();
        s.page.ImageEnMView1->setCurrentIndex(s.page.model()->indexOfId(id));
        s.page.ViewWebPageThumbnailasPicture1->trigger();
        QVERIFY(window->isVisible());
        const QPixmap shown = window->ImageEnDBView1->pixmap();
        // The window shows the stored picture at its full 1200x900 pixels, not the thumbnail.
        QCOMPARE(shown.size(), QSize(1200, 900));
        QVERIFY(near(shown.toImage().pixel(100, 100), QColor(255, 0, 0)));
        // The big picture is let go when the window is hidden.
        window->hide();
        // Hiding the window empties its view, so the full-size picture is not held in memory.
        QVERIFY(window->ImageEnDBView1->pixmap().isNull());
    }

    // The expected names show how titles are cleaned. Each quote, star, bar and control character
    // becomes an underscore. A www address keeps only the part between its first and last dots.
    // Everything up to and including the first colon is dropped, and later colons become
    // underscores. Names are cut to 50 characters.
    void captureKeepsThePageAsARecord_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("a plain title") << "Local News" << "Local News";
        QTest::newRow("a www address") << "www.example.org" << "example";
        QTest::newRow("quotes, star and bar") << "Say \"hi\" * to | all" << "Say _hi_ _ to _ all";
        QTest::newRow("colons") << "v1.2: a:b" << " a_b";
        QTest::newRow("control characters") << QStringLiteral("Bell\x07 and \x1b escape") << "Bell_ and _ escape";
        QTest::newRow("longer than the field") << QString(70, QChar(0x00E9)) << QString(50, QChar(0x00E9));
    }

    void captureKeepsThePageAsARecord()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        Setup s;
        s.page.LoadThumbnails();
        auto *control = new FakeBrowserControl;
        control->title = title;
        control->address = QStringLiteral("http://pages.example/captured");
        // The picture the fake control hands over when asked for what it shows.
        control->shown = pagePicture(QSize(640, 480));
        TChildWin1 window(s.frame, s.settings, s.prompter, control, QString(), false);
        // Counts the requests to show the page. A capture must ask exactly once.
        QSignalSpy wanted(&s.page, &ThumbnailsPage::showRequested);

        s.page.CapturePage(&window);

        QVERIFY(s.prompter.errors.isEmpty());
        QCOMPARE(wanted.count(), 1);
        QCOMPARE(s.names(), QStringList{name});
        QCOMPARE(s.page.selectedId(), s.store.records().at(0).ID);
        // Capture leaves nothing in the Temp folder, hidden files included, even though the
        // record's file name points there.
        QCOMPARE(QDir(s.dir.filePath(QStringLiteral("Temp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        Database again(s.dir.path());
        ThumbnailStore reread(again);
        QVERIFY(reread.load());
        QCOMPARE(reread.records().size(), 1);
        const ThumbnailRecord record = reread.records().at(0);
        QCOMPARE(record.PictureName, name);
        QCOMPARE(record.PictFileName, s.dir.filePath(QStringLiteral("Temp/")) + name + QStringLiteral(".Jpg"));
        QCOMPARE(record.PictPathName, QStringLiteral("http://pages.example/captured"));
        QCOMPARE(record.PictDesc, title);
        QCOMPARE(record.PictSearch1, title);
        // Both dates come from the fixed clock, so they compare exactly.
        QCOMPARE(record.DateCreated, s.clock.time);
        QCOMPARE(record.DateLastUpdated, s.clock.time);
        // The stored bytes decode to the full 640x480 capture with its red quarter and blue rest.
        // They are not a thumbnail.
        const QImage stored = QImage::fromData(reread.picture(record.ID));
        QCOMPARE(stored.size(), QSize(640, 480));
        QVERIFY(near(stored.pixel(100, 100), QColor(255, 0, 0)));
        QVERIFY(near(stored.pixel(500, 400), QColor(0, 0, 255)));
    }

    void aCaptureAtRatioTwoIsShownAtThePagesSize()
    {
        Setup s;
        s.page.LoadThumbnails();
        auto *control = new FakeBrowserControl;
        control->title = QStringLiteral("Sharp");
        control->shown = pagePicture(QSize(800, 600));
        // 800x600 device pixels at ratio 2 stand for a 400x300 page.
        control->shown.setDevicePixelRatio(2);
        TChildWin1 window(s.frame, s.settings, s.prompter, control, QString(), false);
        s.page.CapturePage(&window);
        s.page.ViewWebPageThumbnailasPicture1->trigger();
        const QPixmap shown = s.page.WebPict1()->ImageEnDBView1->pixmap();
        QCOMPARE(shown.size(), QSize(800, 600));
        // The view keeps both the device pixels and the ratio, so on screen it shows at the page's
        // 400x300 size.
        QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(400, 300));
    }

    void aPageWithoutAPictureIsNotKept()
    {
        Setup s;
        s.page.LoadThumbnails();
        // The fake control has no picture set, so there is nothing to capture.
        auto *control = new FakeBrowserControl;
        control->title = QStringLiteral("Nothing shown");
        TChildWin1 window(s.frame, s.settings, s.prompter, control, QString(), false);
        s.page.CapturePage(&window);
        // One error is reported, and no record reaches the model.
        QCOMPARE(s.prompter.errors.size(), 1);
        QCOMPARE(s.page.model()->rowCount(), 0);
    }
};

KAVIMO_TEST_MAIN(TestThumbnailsPage)
#include "tst_ThumbnailsPage.moc"
