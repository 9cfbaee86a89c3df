// The OffLine page: the saved pages of the WebPages folder, opened on a double click,
// joined at once by each page saved from a browser window.

#include "FakeFrame.h"
#include "TestMain.h"
#include "panel/OfflinePage.h"
#include "panel/store/OfflineStore.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// Each test drives an OfflinePage with a FakeFrame, which records every path it is asked to open,
// and an OfflineStore bound to one folder.
class TestOfflinePage : public QObject
{
    Q_OBJECT

    static QStringList nodes(const OfflinePage &page)
    {
        // Texts are collected in tree order, so a comparison against a list checks the sort order
        // as well as the contents.
        QStringList texts;
        for (int i = 0; i < page.TreeView4->topLevelItemCount(); ++i)
            texts << page.TreeView4->topLevelItem(i)->text(0);
        return texts;
    }

private slots:
    void savedPagesOpenOnADoubleClick()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("WebPages"));
        QVERIFY(QDir().mkpath(folder));
        // Only the names matter, because an empty file is enough. The expected tree below leaves
        // out picture.png but keeps notes.txt, with the rest in the order listed.
        for (const char *name : {"b page.htm", "A.Html", "c.MHT", "picture.png", "notes.txt"})
            QFile(folder + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);
        FakeFrame frame;
        OfflineStore store(folder);
        // The store is loaded before the page is built, so the page fills its tree from what the
        // store already holds.
        store.load();
        OfflinePage page(frame, store);
        QCOMPARE(nodes(page), (QStringList{QStringLiteral("A.Html"), QStringLiteral("b page.htm"),
                                           QStringLiteral("c.MHT"), QStringLiteral("notes.txt")}));
        // With nothing selected, Label3 shows the caption for the whole folder, which ends in the
        // full folder path.
        QCOMPARE(page.Label3->text(), QStringLiteral("Save All Web Pages in ") + folder);

        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Row 1 is "b page.htm" in the sorted tree. The point is taken in viewport coordinates
        // because the mouse events below go to the viewport.
        const QPoint at = page.TreeView4->visualItemRect(page.TreeView4->topLevelItem(1)).center();
        QTest::mouseClick(page.TreeView4->viewport(), Qt::LeftButton, {}, at);
        // A single click only shows the file name in Label3. It opens nothing, since after the
        // double click frame.opened holds exactly one path.
        QCOMPARE(page.Label3->text(), QStringLiteral("b page.htm"));
        QTest::mouseDClick(page.TreeView4->viewport(), Qt::LeftButton, {}, at);
        // The opened path is the folder joined with '/' and the file name, with its blank kept.
        QCOMPARE(frame.opened, QStringList{folder + QLatin1String("/b page.htm")});

        // A page saved while the program runs joins the end of the list at once, and
        // opens from where it was saved.
        const QString saved = dir.filePath(QStringLiteral("elsewhere/Saved.mht"));
        // The added file lies outside the WebPages folder, yet it still joins the tree without
        // another load.
        store.add(saved);
        QCOMPARE(nodes(page).constLast(), QStringLiteral("Saved.mht"));
        // Index 4 is the fifth item, right after the four files loaded at the start. The slot is
        // called directly, without a mouse event.
        page.TreeView4DblClick(page.TreeView4->topLevelItem(4));
        QCOMPARE(frame.opened.constLast(), saved);
    }

    void anEmptyFolderGivesAnEmptyTree()
    {
        QTemporaryDir dir;
        FakeFrame frame;
        OfflineStore store(dir.path());
        store.load();
        OfflinePage page(frame, store);
        QCOMPARE(page.TreeView4->topLevelItemCount(), 0);
        // On an empty tree currentItem() is null, so this checks that a double click with no item
        // opens nothing.
        page.TreeView4DblClick(page.TreeView4->currentItem());
        QVERIFY(frame.opened.isEmpty());
    }
};

KAVIMO_TEST_MAIN(TestOfflinePage)
#include "tst_OfflinePage.moc"
