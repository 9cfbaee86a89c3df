// Bookmarks into and out of the Favorites page: the File menu and popup commands, the
// question of a folder of its own, what the user is told, Cancel during a large import,
// and files dropped on the page.

#include "BookmarkFixtures.h"
#include "FakeFrame.h"
#include "FileBytes.h"
#include "FrameFixture.h"
#include "ScriptedPrompter.h"
#include "TestMain.h"
#include "settings/store/Settings.h"
#include "panel/FavoritesPage.h"
#include "panel/FavoritesTransfer.h"
#include "panel/store/BookmarkFile.h"
#include "panel/store/ShortcutFile.h"
#include "ui/PageDrag.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// The favorites under folder by relative path, with their addresses.
QStringList favoritesIn(const QString &folder)
{
    // Lists each .Url file below folder as "relative path <address>", sorted so that the directory
    // iteration order does not affect comparisons.
    QStringList out;
    QDirIterator it(folder, QStringList{QStringLiteral("*.Url")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString address;
        ShortcutFile::ReadShortcutURL(path, address);
        out << QDir(folder).relativeFilePath(path) + QStringLiteral(" <") + address + QLatin1Char('>');
    }
    out.sort();
    return out;
}

QByteArray generated(int links)
{
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><H3>Many</H3>\n<DL><p>\n";
    for (int l = 0; l < links; ++l)
        html += "<DT><A HREF=\"https://site.example/" + QByteArray::number(l) + "\">Page " + QByteArray::number(l) + "</A>\n";
    return html + "</DL><p>\n</DL><p>\n";
}

} // namespace

// Drives FavoritesTransfer over a real FavoritesPage; imports run in steps and report through the
// finished signal.
class TestFavoritesTransfer : public QObject
{
    Q_OBJECT

    struct Setup
    {
        QTemporaryDir dir;
        QString home = dir.filePath(QStringLiteral("Favorites"));
        FakeFrame frame;
        Settings settings;
        ScriptedPrompter prompter;
        // page takes home and transfer takes page, so both rely on the declaration order; transfer
        // is also destroyed before the page it works on.
        FavoritesPage page{frame, settings, prompter, home};
        FavoritesTransfer transfer{frame, page, settings, prompter};

        Setup()
        {
            page.resize(300, 400);
            page.show();
        }

        // Runs an import to its end.
        bool importFile(const QString &path, const QString &folder)
        {
            // The spy exists before the call, so a finished emitted during importFile is caught;
            // otherwise it waits up to 20 seconds. A refused import gives false without any
            // waiting.
            QSignalSpy finished(&transfer, &FavoritesTransfer::finished);
            return transfer.importFile(path, folder) && (!finished.isEmpty() || finished.wait(20000));
        }
    };

private slots:
    void theFileMenuImports_data()
    {
        QTest::addColumn<bool>("ownFolder");
        QTest::addColumn<QString>("into");
        // The scripted answer to the own-folder question: Yes puts everything under "nested/", No
        // puts it straight into the Favorites folder.
        QTest::newRow("a folder named after the file") << true << QStringLiteral("nested/");
        QTest::newRow("straight into Favorites") << false << QString();
    }
    void theFileMenuImports()
    {
        QFETCH(bool, ownFolder);
        QFETCH(QString, into);
        Setup s;
        // The file the prompter's open dialog hands back when the import action asks for one.
        s.prompter.fileName = BookmarkFixtures::path(QStringLiteral("nested.html"));
        s.prompter.answer = ownFolder;
        QSignalSpy finished(&s.transfer, &FavoritesTransfer::finished);
        QAction *import = s.frame.action(QStringLiteral("ImportFavorites1"));
        QVERIFY(import->isEnabled());
        import->trigger();
        // The import finishes later, so the test waits for the signal before it checks anything.
        QVERIFY(finished.wait(20000));
        QCOMPARE(s.prompter.fileTitles, QStringList{QStringLiteral("Import Favorites")});
        QCOMPARE(s.prompter.questions.size(), 1);
        QVERIFY(s.prompter.questions.first().startsWith(
            QStringLiteral("Import the bookmarks of \"nested.html\" into a new folder \"nested\"?")));

        const QStringList favorites = favoritesIn(s.home);
        // The fixture yields 12 favorites; a second bookmark whose name is already taken gets "
        // (2)" added to its name.
        QCOMPARE(favorites.size(), 12);
        QVERIFY(favorites.contains(into + QStringLiteral("Bookmarks Toolbar/Dashboards/Ελληνικά/日本語のページ.Url <https://jp.example/>")));
        QVERIFY(favorites.contains(into + QStringLiteral("Same Page (2).Url <https://same.example/>")));

        QCOMPARE(s.prompter.informations.size(), 1);
        const QString told = s.prompter.informations.first();
        // The summary gives the count and the source file, then lists each skipped entry with the
        // reason it is not a page.
        QVERIFY2(told.startsWith(QStringLiteral("12 Favorites were imported from \"nested.html\" into ")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("2 were skipped:\n    Bookmarklet: a script (javascript:), not a page\n"
                                              "    Recent Tags: a search of bookmarks (place:), not a page")),
                 qPrintable(told));
        QVERIFY(!told.contains(QStringLiteral("cut off")));
        QVERIFY(!s.transfer.isImporting());
    }

    void theSecondImportGetsAFolderOfItsOwn()
    {
        Setup s;
        // "nested" already exists, so the question has to offer "nested (2)", and the bookmarks
        // land there.
        QVERIFY(QDir(s.home).mkdir(QStringLiteral("nested")));
        QVERIFY(s.importFile(BookmarkFixtures::path(QStringLiteral("nested.html")), s.home));
        QVERIFY(s.prompter.questions.first().contains(QStringLiteral("a new folder \"nested (2)\"")));
        QCOMPARE(favoritesIn(s.home + QStringLiteral("/nested (2)")).size(), 12);
    }

    void whatIsNoBookmarksFileWritesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("told");
        QTest::newRow("a web page") << BookmarkFixtures::path(QStringLiteral("not-bookmarks.html"))
                                    << QStringLiteral("\"not-bookmarks.html\" is not a bookmarks file: nothing was imported.");
        QTest::newRow("no links") << BookmarkFixtures::path(QStringLiteral("empty.html"))
                                  << QStringLiteral("\"empty.html\" holds no bookmarks: nothing was imported.");
    }
    void whatIsNoBookmarksFileWritesNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, told);
        Setup s;
        // Refused at once: importFile returns false, one message explains why, no question is
        // asked and the folder stays empty.
        QVERIFY(!s.transfer.importFile(path, s.home));
        QCOMPARE(s.prompter.informations, QStringList{told});
        QVERIFY(s.prompter.questions.isEmpty());
        QVERIFY(QDir(s.home).isEmpty());
    }

    void aFileCutOffImportsWhatItHoldsAndSaysSo()
    {
        Setup s;
        // No to the question, so the bookmarks are written straight into the Favorites folder.
        s.prompter.answer = false;
        const QString cut = s.dir.filePath(QStringLiteral("cut.html"));
        QVERIFY(writeBytes(cut, BookmarkFixtures::cutOff()));
        QVERIFY(s.importFile(cut, s.home));
        // Only the two bookmarks that come before the cut are written.
        QCOMPARE(favoritesIn(s.home),
                 (QStringList{QStringLiteral("Bookmarks Toolbar/Dashboards/Servers.Url <https://grafana.example/d/one?from=now-1h&to=now>"),
                              QStringLiteral("Bookmarks Toolbar/News & Weather.Url <https://news.example/>")}));
        QVERIFY(s.prompter.informations.constLast().contains(QStringLiteral("it may have been cut off")));
    }

    // Cancel leaves whole favorites, as many as the summary says.
    void cancelStopsALargeImport()
    {
        Setup s;
        s.prompter.answer = false;
        const QString path = s.dir.filePath(QStringLiteral("many.html"));
        // 10000 links is large enough for the import to take several steps, which leaves room to
        // cancel.
        QVERIFY(writeBytes(path, generated(10000)));
        QSignalSpy finished(&s.transfer, &FavoritesTransfer::finished);
        // The call returns while the import is still running; the second call is refused while the
        // first one is in progress.
        QVERIFY(s.transfer.importFile(path, s.home));
        QVERIFY(s.transfer.isImporting());
        QVERIFY(!s.transfer.importFile(path, s.home)); // one at a time
        QProgressDialog *progress = s.transfer.progressDialog();
        QVERIFY(progress);
        // The progress maximum counts bookmarks, not steps.
        QCOMPARE(progress->maximum(), 10000);
        // Waits until at least one step is done, so the cancel interrupts an import that has
        // started writing.
        QTRY_VERIFY(progress->value() >= FavoritesTransfer::LinksPerStep);
        QPushButton *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        cancel->click();
        QVERIFY(!finished.isEmpty() || finished.wait(20000));
        QVERIFY(!s.transfer.isImporting());

        const QString told = s.prompter.informations.constLast();
        // The summary's imported count must equal the count it reports stopping after, and both
        // must fall strictly between none and all.
        const QRegularExpression stopped(QStringLiteral("^(\\d+) Favorites were imported.*stopped after (\\d+) of 10000 bookmarks"),
                                         QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = stopped.match(told);
        QVERIFY2(match.hasMatch(), qPrintable(told));
        const int imported = match.captured(1).toInt();
        QCOMPARE(match.captured(2).toInt(), imported);
        QVERIFY(imported > 0 && imported < 10000);
        const QStringList favorites = favoritesIn(s.home);
        QCOMPARE(favorites.size(), imported);
        // Each file left has a name and address with the same number, so no favorite was left half
        // written.
        for (const QString &favorite : favorites)
            QVERIFY2(QRegularExpression(QStringLiteral("^Many/Page (\\d+)\\.Url <https://site\\.example/\\1>$")).match(favorite).hasMatch(),
                     qPrintable(favorite));
    }

    void exportWritesTheWholeTreeOrAFolder_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::newRow("whole tree, from the File menu") << true;
        QTest::newRow("the folder selected, from the popup") << false;
    }
    void exportWritesTheWholeTreeOrAFolder()
    {
        QFETCH(bool, whole);
        Setup s;
        s.prompter.answer = false;
        // Imports a fixture first to give the export something to write, then clears the messages
        // so that only the export's summary is counted.
        QVERIFY(s.importFile(BookmarkFixtures::path(QStringLiteral("crlf.html")), s.home));
        s.prompter.informations.clear();
        // Given with no extension; the export is expected to write exported.html, which is read
        // back below.
        s.prompter.fileName = s.dir.filePath(QStringLiteral("exported")); // given no extension
        if (whole) {
            s.frame.action(QStringLiteral("ExportFavorites1"))->trigger();
        } else {
            QModelIndex item;
            // The list fills in later, so the test polls until the folder row appears.
            QTRY_VERIFY((item = s.page.itemNamed(QStringLiteral("Bookmarks bar"))).isValid());
            s.page.PTShellList1->selectionModel()->select(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // The popup command exports the selected folder; the suggested file name follows the
            // folder, or "Favorites" for the whole tree.
            s.transfer.PopupMenu->findChild<QAction *>(QStringLiteral("ExportFolder1"))->trigger();
        }
        QCOMPARE(s.prompter.suggestedPaths.size(), 1);
        QVERIFY(s.prompter.suggestedPaths.first().endsWith(whole ? QStringLiteral("/Favorites.html")
                                                                 : QStringLiteral("/Bookmarks bar.html")));
        const BookmarkFile::Contents read = BookmarkFile::read(s.dir.filePath(QStringLiteral("exported.html")));
        QVERIFY(read.isBookmarks);
        QStringList top;
        for (const Bookmark &entry : read.root.children)
            top << entry.title;
        QCOMPARE(top, whole ? (QStringList{QStringLiteral("Bookmarks bar"), QStringLiteral("Other bookmarks")})
                            : QStringList{QStringLiteral("Bookmarks bar")});
        const Bookmark &bar = read.root.children.first();
        QCOMPARE(bar.children.size(), 2);
        QCOMPARE(bar.children.at(0).title, QStringLiteral("Work"));
        QCOMPARE(bar.children.at(1).address, QStringLiteral("https://mail.example/"));
        // The bookmark's modified time has to survive the import and the export unchanged.
        QCOMPARE(bar.children.at(1).modified, 1700000100);
        QCOMPARE(s.prompter.informations.size(), 1);
        QVERIFY(s.prompter.informations.first().startsWith(whole ? QStringLiteral("3 Favorites in 3 folders were exported to ")
                                                                 : QStringLiteral("2 Favorites in 2 folders were exported to ")));
    }

    void aFailedExportSaysSo()
    {
        Setup s;
        // The target directory does not exist, so the export fails with one error message.
        QVERIFY(!s.transfer.exportFolder(s.home, s.dir.filePath(QStringLiteral("no/such/folder.html")), true));
        QCOMPARE(s.prompter.errors.size(), 1);
        QVERIFY(s.prompter.errors.first().startsWith(QStringLiteral("The Favorites could not be exported: ")));
    }

    void theHerePopupImportsIntoTheFolderShown()
    {
        Setup s;
        QVERIFY(QDir(s.home).mkdir(QStringLiteral("Inside")));
        s.page.showFolder(s.home + QStringLiteral("/Inside"));
        s.prompter.fileName = BookmarkFixtures::path(QStringLiteral("addresses.txt"));
        s.prompter.answer = false;
        QSignalSpy finished(&s.transfer, &FavoritesTransfer::finished);
        QStringList captions;
        for (QAction *action : s.transfer.PopupMenu->actions())
            captions << action->text();
        // The popup's captions, in order; ImportHere1 is the action whose caption is "Import
        // Favorites…".
        QCOMPARE(captions, (QStringList{QStringLiteral("Import Favorites…"), QStringLiteral("Export Favorites…"),
                                        QStringLiteral("Export Folder…")}));
        // Imports into the folder shown, Inside; repeated addresses are given numbered names
        // there.
        s.transfer.PopupMenu->findChild<QAction *>(QStringLiteral("ImportHere1"))->trigger();
        QVERIFY(finished.wait(20000));
        QCOMPARE(favoritesIn(s.home), (QStringList{QStringLiteral("Inside/grafana.example (2).Url <https://grafana.example/d/one>"),
                                                   QStringLiteral("Inside/grafana.example.Url <https://grafana.example/d/one>"),
                                                   QStringLiteral("Inside/status.example.Url <https://status.example/>")}));
    }

    void filesDroppedOnThePageAreImported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("taken");
        QTest::newRow("bookmarks") << BookmarkFixtures::path(QStringLiteral("crlf.html")) << true;
        QTest::newRow("address list") << BookmarkFixtures::path(QStringLiteral("crlf-addresses.txt")) << true;
        // A picture is refused at drag enter, and then no drop is sent.
        QTest::newRow("a picture") << BookmarkFixtures::path(QStringLiteral("../lists/two-sizes.ico")) << false;
    }
    void filesDroppedOnThePageAreImported()
    {
        QFETCH(QString, file);
        QFETCH(bool, taken);
        Setup s;
        s.prompter.answer = false;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QWidget *viewport = s.page.PTShellList1->viewport();
        // Sent straight to the viewport, so the page's own drag-enter handling decides whether the
        // drag is accepted.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        if (!taken)
            return;
        QSignalSpy finished(&s.transfer, &FavoritesTransfer::finished);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
        QVERIFY(finished.wait(20000));
        QVERIFY(!favoritesIn(s.home).isEmpty());
    }

    // A favorite dragged from the page itself is not taken as a file to import.
    void pagesDraggedAreNotImported()
    {
        Setup s;
        PageDrag drag{PageDrag::Source::Favorite, {s.home + QStringLiteral("/x.Url")}, 0};
        std::unique_ptr<QMimeData> data(drag.toMimeData(QStringLiteral("x")));
        // The data carries a file URL just like a dropped file, yet the page's drag format has to
        // make the page refuse it.
        data->setUrls({QUrl::fromLocalFile(s.home + QStringLiteral("/x.Url"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s.page.PTShellList1->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void inTheFrame()
    {
        // The whole program with empty options; the answer Yes makes the import go into a folder
        // named after the file.
        FrameFixture program;
        program.writeOptions({});
        TKavimo1 &frame = program.start();
        program.prompter.fileName = BookmarkFixtures::path(QStringLiteral("crlf-addresses.txt"));
        program.prompter.answer = true;
        // The transfer is found among the frame's children, so this checks the frame's own import
        // action through it.
        auto *transfer = frame.findChild<FavoritesTransfer *>();
        QVERIFY(transfer);
        QSignalSpy finished(transfer, &FavoritesTransfer::finished);
        frame.action(QStringLiteral("ImportFavorites1"))->trigger();
        QVERIFY(finished.wait(20000));
        QCOMPARE(favoritesIn(program.favoritesFolder()),
                 (QStringList{QStringLiteral("crlf-addresses/crlf.example (2).Url <https://crlf.example/b>"),
                              QStringLiteral("crlf-addresses/crlf.example.Url <https://crlf.example/a>")}));
    }
};

KAVIMO_TEST_MAIN(TestFavoritesTransfer)
#include "tst_FavoritesTransfer.moc"
