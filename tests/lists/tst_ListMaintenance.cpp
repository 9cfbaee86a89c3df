// The list maintenance dialog and the find dialog over real list files.

#include "FakeFrame.h"
#include "FrameFixture.h"
#include "ListFiles.h"
#include "ScriptedPrompter.h"
#include "TestMain.h"
#include "settings/store/Settings.h"
#include "lists/TFindList1.h"
#include "lists/TListMain1.h"
#include "lists/store/ListStore.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace ListFiles;

// What happens while the dialog is open: in the dialog, or to the lists elsewhere.
using Meanwhile = std::function<void(TListMain1 &, ListStore &)>;
// Registers the std::function type so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Meanwhile)

namespace {

// The lists as "L <title>" lines with a "P <address>" line per page.
QStringList treeOf(const ListStore &store)
{
    // Same shape as the tree-widget overload below, so the store and the dialog's tree can each be
    // compared line for line with Stored.
    QStringList lines;
    for (const WebPageList &list : store.lists()) {
        lines << QStringLiteral("L ") + list.title();
        for (const QString &page : list.pages)
            lines << QStringLiteral("P ") + page;
    }
    return lines;
}

// Reads column 0 of the top-level items and their direct children only, the two levels the dialog
// builds: lists and their pages.
QStringList treeOf(const QTreeWidget &tree)
{
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *list = tree.topLevelItem(i);
        lines << QStringLiteral("L ") + list->text(0);
        for (int p = 0; p < list->childCount(); ++p)
            lines << QStringLiteral("P ") + list->child(p)->text(0);
    }
    return lines;
}

// The lists and pages the ListFiles files hold, in file order: News with three pages, Sport with
// none, Dash-Board with one. Stored.mid(0, 5) is everything before Dash-Board.
const QStringList Stored{"L News - Daily papers", "P http://news.example/", "P http://paper.example/",
                         "P http://third.example/", "L Sport - Scores", "L Dash-Board - Gauges",
                         "P http://gauges.example/"};

} // namespace

class TestListMaintenance : public QObject
{
    Q_OBJECT

    struct Setup
    {
        // Declared first, so it is destroyed last and the folder outlives the store that reads
        // from it.
        QTemporaryDir dir;
        FakeFrame frame;
        Settings settings;
        ScriptedPrompter prompter;
        // The members are destroyed in reverse order: find (which uses the dialog's tree) goes
        // first, then the dialog (which uses the store), then the store.
        std::unique_ptr<ListStore> store;
        std::unique_ptr<TListMain1> dialog;
        std::unique_ptr<TFindList1> find;

        // Each step needs the one before it: the files exist before the store loads them, the
        // store is loaded before the dialog gets it, and find is built on the dialog's tree.
        // show() is what fills the tree and selects the first list.
        Setup()
        {
            write(dir.path(), Lists, Details);
            settings.ProgramFolder = dir.path();
            store = std::make_unique<ListStore>(dir.path());
            store->LoadWebPageLists();
            dialog = std::make_unique<TListMain1>(frame, settings, *store, prompter);
            find = std::make_unique<TFindList1>(frame, settings, *dialog->TreeView1);
            dialog->show();
        }

        // Types into the three edit fields in place of the user; the icon field is cleared unless
        // a path is given.
        void fields(const QString &name, const QString &description, const QString &icon = QString())
        {
            dialog->Text1->setText(name);
            dialog->Text2->setText(description);
            dialog->Text3->setText(icon);
        }
        // The text of the first selected node, or an empty string when nothing is selected.
        QString selected() const
        {
            const QList<QTreeWidgetItem *> items = dialog->TreeView1->selectedItems();
            return items.isEmpty() ? QString() : items.first()->text(0);
        }
        QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }
    };

private slots:
    void showFillsTheTreeFromTheLists()
    {
        Setup s;
        QCOMPARE(s.dialog->windowTitle(), QStringLiteral("Create and Maintain Web Page Lists"));
        QCOMPARE(treeOf(*s.dialog->TreeView1), Stored);
        QCOMPARE(s.selected(), QStringLiteral("News - Daily papers"));
        QCOMPARE(s.dialog->Text1->text(), QStringLiteral("News"));
        QCOMPARE(s.dialog->Text2->text(), QStringLiteral("Daily papers"));
        QCOMPARE(s.dialog->Text3->text(), QString());
        // Lower bounds only, since the window manager may make the dialog bigger.
        QVERIFY(s.dialog->width() >= 547 && s.dialog->height() >= 254);
        QCOMPARE(s.dialog->Text1->maxLength(), 50);
        QCOMPARE(s.dialog->Text2->maxLength(), 250);
        QCOMPARE(s.dialog->Text3->maxLength(), 250);
    }

    // Progress is a percentage over the three lists, but it depends on how the list was reached:
    // list 2 shows 100 after Last and 67 after Last then Next. Next at the last list and Previous
    // at the first stay where they are.
    void recordButtons_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("progress");
        QTest::newRow("last") << QStringList{"TLastBtn"} << 2 << 100;
        QTest::newRow("first") << QStringList{"TLastBtn", "TFirstBtn"} << 0 << 0;
        QTest::newRow("next") << QStringList{"TNextBtn"} << 1 << 33;
        QTest::newRow("next at the last") << QStringList{"TLastBtn", "TNextBtn"} << 2 << 67;
        QTest::newRow("previous") << QStringList{"TLastBtn", "TPreviousBtn"} << 1 << 33;
        QTest::newRow("previous at the first") << QStringList{"TPreviousBtn"} << 0 << 0;
    }

    void recordButtons()
    {
        QFETCH(QStringList, buttons);
        QFETCH(int, list);
        QFETCH(int, progress);
        Setup s;
        for (const QString &button : buttons)
            s.dialog->findChild<QToolButton *>(button)->click();
        // The tree shows a list as its title, "name - description", while Text1 holds the name
        // alone.
        QCOMPARE(s.selected(), s.store->title(list));
        QCOMPARE(s.dialog->Text1->text(), s.store->lists().at(list).name);
        QCOMPARE(s.dialog->TProgressFill1->value(), progress);
    }

    // Three lists and four pages make seven nodes, so the name proposed is "New List 8". The
    // description field keeps the text of the list shown before, and it receives the focus.
    void addProposesANameCountingPagesToo()
    {
        Setup s;
        s.dialog->TAddBtnClick();
        QCOMPARE(s.dialog->Text1->text(), QStringLiteral("New List 8"));
        QCOMPARE(s.dialog->focusWidget(), s.dialog->Text2);
        QCOMPARE(s.dialog->Text2->text(), QStringLiteral("Daily papers"));
    }

    // Save stores the fields; closing hands the lists back, their pages with them, and
    // both files are written before the lists are read again.
    void saveAndClose_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QByteArray>("listFile");
        QTest::newRow("a new list goes last")
            << "Reading" << "Long reads" << (Stored + QStringList{"L Reading - Long reads"})
            << Lists + "Reading|@|Long reads|@||@|\r\n";
        QTest::newRow("a name in another case renames the list, pages and all")
            << "NEWS" << "Papers"
            << QStringList{"L NEWS - Papers", "P http://news.example/", "P http://paper.example/",
                           "P http://third.example/", "L Sport - Scores", "L Dash-Board - Gauges",
                           "P http://gauges.example/"}
            << "NEWS|@|Papers|@||@|\r\n" + Lists.mid(Lists.indexOf("Sport"));
        QTest::newRow("a name with a hyphen is one list")
            << "Dash-Board" << "Wall" << (Stored.mid(0, 5) + QStringList{"L Dash-Board - Wall", "P http://gauges.example/"})
            << Lists.left(Lists.indexOf("Dash")) + "Dash-Board|@|Wall|@||@|\r\n";
    }

    void saveAndClose()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QStringList, tree);
        QFETCH(QByteArray, listFile);
        Setup s;
        s.fields(name, description);
        s.dialog->TSaveBtnClick();
        // Saving the same list again changes nothing more.
        s.dialog->TSaveBtnClick();
        // The expected tree's "L " lines count the lists, so a second Save of the same fields must
        // not add a node.
        QCOMPARE(s.dialog->TreeView1->topLevelItemCount(), tree.filter(QRegularExpression(QStringLiteral("^L "))).size());
        QVERIFY(s.dialog->changed());
        // Until the dialog closes the lists are as they were.
        QCOMPARE(treeOf(*s.store), Stored);

        // Closing must write the files and reload the store exactly once. The store is then
        // unmodified, and a second store read from the same folder must see the same tree, which
        // shows the files on disk hold it.
        QSignalSpy reloaded(s.store.get(), &ListStore::reloaded);
        s.dialog->close();
        QCOMPARE(reloaded.size(), 1);
        QCOMPARE(treeOf(*s.store), tree);
        QVERIFY(!s.store->isModified());
        QCOMPARE(readBytes(s.file("WebPageList.Ini")), listFile);

        ListStore again(s.dir.path());
        again.LoadWebPageLists();
        QCOMPARE(treeOf(again), tree);
    }

    void closingKeepsPagesAddedMeanwhile()
    {
        Setup s;
        // The Lists page adds a page while the dialog is open; it is written nowhere yet.
        QVERIFY(s.store->addPage(2, QStringLiteral("http://added.example/")));
        // News is selected when the dialog opens, so it is the list deleted.
        s.dialog->TDeleteBtnClick(); // News, with its pages
        s.dialog->close();
        // The close writes the details file from the lists left, so the page added meanwhile is
        // written too, after the page read from the file.
        const QStringList tree{"L Sport - Scores", "L Dash-Board - Gauges", "P http://gauges.example/",
                               "P http://added.example/"};
        QCOMPARE(treeOf(*s.store), tree);
        QCOMPARE(readBytes(s.file("WebPageListDtl.Ini")),
                 QByteArray("Dash-Board|@|http://gauges.example/\r\nDash-Board|@|http://added.example/\r\n"));
        QCOMPARE(readBytes(s.file("WebPageList.Ini")), Lists.mid(Lists.indexOf("Sport")));
    }

    void closingWithoutChangesWritesNothing()
    {
        Setup s;
        // The store is modified in memory, but that alone does not make the dialog write on close.
        QVERIFY(s.store->addPage(0, QStringLiteral("http://added.example/")));
        QVERIFY(s.store->isModified());
        QSignalSpy reloaded(s.store.get(), &ListStore::reloaded);
        // Moving between lists is not a change: no reload follows, the details file keeps its
        // bytes, and News still has the added page as its fourth.
        s.dialog->TNextBtnClick();
        s.dialog->close();
        QCOMPARE(reloaded.size(), 0);
        QVERIFY(s.store->isModified());
        QCOMPARE(readBytes(s.file("WebPageListDtl.Ini")), Details);
        QCOMPARE(s.store->lists().at(0).pages.size(), 4);
    }

    void deleteAsks_data()
    {
        // With an iterator over the tree, News is node 0, its pages 1 to 3, Sport 4, Dash-Board 5
        // and its page 6.
        QTest::addColumn<int>("node"); // in the tree's order, pages included
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("tree");
        const QString dashQuestion = QStringLiteral("Do You want to Delete the Web Page List - Dash-Board ?");
        QTest::newRow("a list, yes") << 5 << true << dashQuestion << Stored.mid(0, 5);
        QTest::newRow("a list, no") << 5 << false << dashQuestion << Stored;
        // A page deleted here is back after the close: pages are not edited here.
        QTest::newRow("a page") << 6 << true << dashQuestion << Stored;
    }

    void deleteAsks()
    {
        QFETCH(int, node);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QStringList, tree);
        Setup s;
        s.dialog->TLastBtnClick();
        QTreeWidgetItemIterator it(s.dialog->TreeView1);
        it += node;
        s.dialog->TreeView1->setCurrentItem(*it);
        s.prompter.answer = yes;
        s.dialog->TDeleteBtnClick();
        QCOMPARE(s.prompter.questions, QStringList{question});
        s.dialog->close();
        QCOMPARE(treeOf(*s.store), tree);
    }

    // After Next the fields show Sport; Cancel must bring back its stored values and drop what was
    // typed.
    void cancelPutsTheFieldsBack()
    {
        Setup s;
        s.dialog->TNextBtnClick();
        s.fields(QStringLiteral("Other"), QStringLiteral("Else"), QStringLiteral("/x.bmp"));
        s.dialog->TCancelBtnClick();
        QCOMPARE(s.dialog->Text1->text(), QStringLiteral("Sport"));
        QCOMPARE(s.dialog->Text2->text(), QStringLiteral("Scores"));
        QCOMPARE(s.dialog->Text3->text(), QString());
    }

    // The list file separates fields with "|@|"; a name holding it, or a description ending in
    // "|@" and so running into the separator that follows it in the line, would break the line.
    void fieldsThatWouldBreakTheListFileAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("separator in the name") << "A|@|B" << "x";
        QTest::newRow("separator at the end of the description") << "A" << "x|@";
    }

    void fieldsThatWouldBreakTheListFileAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        Setup s;
        s.fields(name, description);
        s.dialog->TSaveBtnClick();
        QCOMPARE(s.prompter.errors.size(), 1);
        QVERIFY(!s.dialog->changed());
        // Three lists as before: the refused Save added nothing and raised one error.
        QCOMPARE(s.dialog->TreeView1->topLevelItemCount(), 3);
    }

    void aListFileThatCannotBeWrittenKeepsThePages()
    {
        Setup s;
        s.fields(QStringLiteral("news"), QStringLiteral("Renamed"));
        s.dialog->TSaveBtnClick();
        // Removing the folder makes the write on close fail. There is one error and no reload, and
        // the store keeps the renamed list with its pages and reports its list file out of date.
        QVERIFY(s.dir.remove());
        QSignalSpy reloaded(s.store.get(), &ListStore::reloaded);
        s.dialog->close();
        QCOMPARE(s.prompter.errors.size(), 1);
        QCOMPARE(reloaded.size(), 0);
        QCOMPARE(treeOf(*s.store).mid(0, 4), (QStringList{"L news - Renamed", "P http://news.example/",
                                                        "P http://paper.example/", "P http://third.example/"}));
        QVERIFY(s.store->listFileOutOfDate());
    }

    void iconsShowInTheTreeAndGoToTheList()
    {
        Setup s;
        // A plain red 16 by 16 BMP, so any pixel of the icon can be checked against pure red.
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString icon = s.file("red.bmp");
        QVERIFY(red.save(icon, "BMP"));
        s.dialog->Text3->setText(QString());
        s.prompter.fileName = icon;
        // The double-click asks the prompter for a file, and the scripted prompter answers with
        // the path set just above.
        QTest::mouseDClick(s.dialog->Text3, Qt::LeftButton);
        QCOMPARE(s.dialog->Text3->text(), icon);
        s.dialog->Text1->setText(QStringLiteral("Red"));
        s.dialog->TSaveBtnClick();
        // The three lists take indexes 0 to 2, so the saved list "Red" is node 3 in the tree and
        // list 3 in the store.
        const QTreeWidgetItem *node = s.dialog->TreeView1->topLevelItem(3);
        QCOMPARE(node->icon(0).pixmap(16).toImage().pixel(0, 0), qRgb(255, 0, 0));
        s.dialog->close();
        QCOMPARE(s.store->listIcon(s.store->lists().at(3).imageIndex).pixel(0, 0), qRgb(255, 0, 0));
    }

    void editMenuWorksOnTheWholeField()
    {
        Setup s;
        // The edit actions work on the field that has the focus and on all of its text, with no
        // selection needed.
        s.dialog->Text2->setFocus();
        s.dialog->Copy1Click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Daily papers"));
        s.dialog->Cut1Click();
        QCOMPARE(s.dialog->Text2->text(), QString());
        s.dialog->Paste1Click();
        QCOMPARE(s.dialog->Text2->text(), QStringLiteral("Daily papers"));
    }

    void find_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("selected");
        // Find matches any part of a node's text without regard to case and takes the first match
        // in tree order. With "n" the title "News - Daily papers" comes before its own pages. A
        // page found is selected, but the fields show its list.
        QTest::addColumn<QString>("fields"); // the list the fields show
        QTest::newRow("nothing: the first node") << "" << "News - Daily papers" << "News";
        QTest::newRow("any case") << "dASH" << "Dash-Board - Gauges" << "Dash-Board";
        QTest::newRow("a list before its pages") << "n" << "News - Daily papers" << "News";
        QTest::newRow("a page: its list") << "HTTP://P" << "http://paper.example/" << "News";
        QTest::newRow("no match: no change") << "zzz" << "Sport - Scores" << "Sport";
    }

    void find()
    {
        QFETCH(QString, letters);
        QFETCH(QString, selected);
        QFETCH(QString, fields);
        Setup s;
        // Starts from Sport, so the row with no match can show that the selection did not move.
        s.dialog->TNextBtnClick();
        s.find->Text1->setText(letters);
        s.find->OKBtn1Click();
        QCOMPARE(s.selected(), selected);
        // The fields show the list found, so Save and Cancel work on it.
        QCOMPARE(s.dialog->Text1->text(), fields);
        // Cancel must put back the fields of the list found, so a search must also set the values
        // that Cancel restores.
        s.dialog->Text1->setText(QStringLiteral("typed"));
        s.dialog->TCancelBtnClick();
        QCOMPARE(s.dialog->Text1->text(), fields);
    }

    // After a delete the tree selects a neighbour; the fields show it, and Save stores
    // it rather than bringing the deleted list back.
    void deleteShowsTheListNowSelected_data()
    {
        QTest::addColumn<QString>("button"); // selects the list to delete
        QTest::addColumn<QString>("shown");  // the list selected and shown afterwards
        QTest::addColumn<QStringList>("tree");
        QTest::newRow("the first: the next") << "TFirstBtn" << "Sport"
                                             << QStringList{"L Sport - Scores", "L Dash-Board - Gauges",
                                                            "P http://gauges.example/"};
        QTest::newRow("the last: the one before") << "TLastBtn" << "Sport" << Stored.mid(0, 5);
    }

    void deleteShowsTheListNowSelected()
    {
        QFETCH(QString, button);
        QFETCH(QString, shown);
        QFETCH(QStringList, tree);
        Setup s;
        s.dialog->findChild<QToolButton *>(button)->click();
        s.dialog->TDeleteBtnClick();
        QCOMPARE(s.selected(), s.store->title(s.store->findList(shown)));
        QCOMPARE(s.dialog->Text1->text(), shown);
        QCOMPARE(s.dialog->Text2->text(), s.store->lists().at(s.store->findList(shown)).description);
        s.dialog->Text2->setText(QStringLiteral("Edited"));
        s.dialog->TSaveBtnClick();
        s.dialog->close();
        // The expected tree with Sport's description replaced, since Save must edit the list
        // shown, not add the deleted one back.
        QStringList edited = tree;
        edited.replaceInStrings(QRegularExpression(QStringLiteral("^L Sport - .*")), QStringLiteral("L Sport - Edited"));
        QCOMPARE(treeOf(*s.store), edited);
    }

    void deletingEveryListEmptiesTheFields()
    {
        Setup s;
        // Each delete takes the list now selected and asks once; three deletes empty the tree and
        // clear all three fields.
        for (int i = 0; i < 3; ++i)
            s.dialog->TDeleteBtnClick();
        QCOMPARE(s.dialog->TreeView1->topLevelItemCount(), 0);
        QCOMPARE(s.dialog->Text1->text(), QString());
        QCOMPARE(s.dialog->Text2->text(), QString());
        QCOMPARE(s.dialog->Text3->text(), QString());
        // Nothing left to delete: nothing is asked.
        s.dialog->TDeleteBtnClick();
        QCOMPARE(s.prompter.questions.size(), 3);
    }

    // The question names the list that goes, not a name typed into the fields.
    void deleteNamesTheSelectedList()
    {
        Setup s;
        // Add fills the fields with a proposed new name, but the selection stays on Sport, and
        // Delete names that list.
        s.dialog->TNextBtnClick();
        s.dialog->TAddBtnClick();
        s.prompter.answer = false;
        s.dialog->TDeleteBtnClick();
        QCOMPARE(s.prompter.questions, QStringList{"Do You want to Delete the Web Page List - Sport ?"});
    }

    void saveSelectsTheListSaved()
    {
        Setup s;
        s.dialog->TAddBtnClick();
        s.dialog->Text2->setText(QStringLiteral("Fresh"));
        s.dialog->TSaveBtnClick();
        QCOMPARE(s.selected(), QStringLiteral("New List 8 - Fresh"));
        s.prompter.answer = false;
        s.dialog->TDeleteBtnClick();
        QCOMPARE(s.prompter.questions, QStringList{"Do You want to Delete the Web Page List - New List 8 ?"});
        // Saving an existing list by name selects that list.
        s.fields(QStringLiteral("sport"), QStringLiteral("Games"));
        s.dialog->TSaveBtnClick();
        QCOMPARE(s.selected(), QStringLiteral("sport - Games"));
        QCOMPARE(s.dialog->Text1->text(), QStringLiteral("sport"));
    }

    void clickInTheFindFieldSearches()
    {
        Setup s;
        QSignalSpy asked(s.dialog.get(), &TListMain1::findRequested);
        // The find button emits findRequested. A click in the find field runs the search, and
        // "spo" finds Sport.
        s.dialog->TFindBtn->click();
        QCOMPARE(asked.size(), 1);
        s.find->Text1->setText(QStringLiteral("spo"));
        QTest::mouseClick(s.find->Text1, Qt::LeftButton);
        QCOMPARE(s.selected(), QStringLiteral("Sport - Scores"));
        s.find->HelpBtn->click();
        s.dialog->THelpBtn->click();
        // Both help buttons open the same page, so it is listed twice.
        QCOMPARE(s.frame.helpPages, QStringList(2, QStringLiteral("creating_and_using_favorite_list.htm")));
    }

    // A page's time is set beside the tree and reaches the store when the dialog
    // closes, whatever else changed meanwhile; a time alone leaves the list files as
    // they were, byte for byte.
    void aPageTimeIsHandedBackWithItsPage_data()
    {
        // Each row does one thing while the dialog is open; listFilesKept says whether the list
        // files must keep their bytes, which means no reload follows.
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<QByteArray>("times");
        QTest::addColumn<bool>("listFilesKept");
        // The one line the times file should hold: 20 seconds for News's second page, at index 1.
        const QByteArray paper = "20|@|1|@|News|@|http://paper.example/\r\n";
        QTest::newRow("nothing else") << Meanwhile([](TListMain1 &, ListStore &) {}) << paper << true;
        // Inserting a page first moves paper to index 2 in the store, yet the time must still
        // reach paper and not the page now at index 1.
        QTest::newRow("a page added before it on the Lists page")
            << Meanwhile([](TListMain1 &, ListStore &store) {
                   store.setPages(0, {"http://first.example/", "http://news.example/", "http://paper.example/",
                                      "http://third.example/"});
               })
            << paper << true;
        // The rename rewrites the list files, and the times line then carries the new name "NEWS".
        QTest::newRow("the list saved in another letter case")
            << Meanwhile([](TListMain1 &dialog, ListStore &) {
                   dialog.TreeView1->setCurrentItem(dialog.TreeView1->topLevelItem(0));
                   dialog.Text1->setText(QStringLiteral("NEWS"));
                   dialog.TSaveBtnClick();
               })
            << QByteArray("20|@|1|@|NEWS|@|http://paper.example/\r\n") << false;
        // Deleting Sport rewrites the list files, but News keeps its name, so the times line stays
        // the same.
        QTest::newRow("another list deleted")
            << Meanwhile([](TListMain1 &dialog, ListStore &) {
                   dialog.TreeView1->setCurrentItem(dialog.TreeView1->topLevelItem(1));
                   dialog.TDeleteBtnClick();
               })
            << paper << false;
    }

    void aPageTimeIsHandedBackWithItsPage()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(QByteArray, times);
        QFETCH(bool, listFilesKept);
        Setup s;
        // A list selected: there is no page to time.
        QVERIFY(!s.dialog->PageSeconds->isEnabled());
        QTreeWidgetItem *paper = s.dialog->TreeView1->topLevelItem(0)->child(1);
        s.dialog->TreeView1->setCurrentItem(paper);
        QVERIFY(s.dialog->PageSeconds->isEnabled());
        QCOMPARE(s.dialog->PageSeconds->text(), QStringLiteral("Run Interval"));
        // The time shows at once in the page's second column ("20 s"). It sets timesChanged but
        // not changed, so a time alone does not count as a list edit.
        s.dialog->PageSeconds->setValue(20);
        QCOMPARE(paper->text(1), QStringLiteral("20 s"));
        QVERIFY(s.dialog->timesChanged());
        QVERIFY(!s.dialog->changed());
        // Each page shows its own time; a list none.
        s.dialog->TreeView1->setCurrentItem(paper->parent()->child(0));
        QCOMPARE(s.dialog->PageSeconds->value(), 0);
        s.dialog->TreeView1->setCurrentItem(paper);
        QCOMPARE(s.dialog->PageSeconds->value(), 20);
        s.dialog->TreeView1->setCurrentItem(paper->parent());
        QVERIFY(!s.dialog->PageSeconds->isEnabled());
        QCOMPARE(s.dialog->PageSeconds->value(), 0);
        QVERIFY(!s.dialog->Text1->text().isEmpty());
        // Page 1 of list 0 in the store still has no time of its own; the dialog keeps the time
        // until it closes.
        QCOMPARE(s.store->pageSeconds(0, 1), 0); // not before the dialog closes

        meanwhile(*s.dialog, *s.store);
        QSignalSpy reloaded(s.store.get(), &ListStore::reloaded);
        s.dialog->close();
        // A reload follows only when the list files are rewritten, that is, when listFilesKept is
        // false.
        QCOMPARE(reloaded.isEmpty(), listFilesKept);
        QVERIFY(s.prompter.errors.isEmpty());
        QCOMPARE(readBytes(s.file("ListTimes.ini")), times);
        if (listFilesKept) {
            QCOMPARE(readBytes(s.file("WebPageList.Ini")), Lists);
            QCOMPARE(readBytes(s.file("WebPageListDtl.Ini")), Details);
        }
        // The list and page are looked up again, since the row's change may have moved them:
        // News's index stays 0, but paper is at 2 after the inserted page.
        const int list = s.store->findList(QStringLiteral("News"));
        const int page = int(s.store->lists().at(list).pages.indexOf(QStringLiteral("http://paper.example/")));
        QCOMPARE(s.store->pageSeconds(list, page), 20);

        // Shown again, the tree has the time.
        s.dialog->show();
        QCOMPARE(s.dialog->TreeView1->topLevelItem(list)->child(page)->text(1), QStringLiteral("20 s"));
    }

    // Lists saved in the dialog are not lost when the program closes with it open.
    void closingTheFrameHandsTheListsBack()
    {
        FrameFixture f(FrameFixture::Engine::Fake);
        f.writeOptions({});
        QVERIFY(write(f.folder(), Lists, Details));
        TKavimo1 &frame = f.start();
        // The program's own action opens the maintenance dialog; closing the frame while it is
        // open must still write the list saved in it, after the lists from the files, and leave
        // the details file as it was.
        frame.action(QStringLiteral("CreateList1"))->trigger();
        auto *dialog = frame.findChild<TListMain1 *>();
        QVERIFY(dialog && dialog->isVisible());
        dialog->Text1->setText(QStringLiteral("Reading"));
        dialog->Text2->setText(QStringLiteral("Long reads"));
        dialog->TSaveBtnClick();
        frame.close();
        QCOMPARE(readBytes(f.folder() + QStringLiteral("/WebPageList.Ini")),
                 Lists + "Reading|@|Long reads|@||@|\r\n");
        QCOMPARE(readBytes(f.folder() + QStringLiteral("/WebPageListDtl.Ini")), Details);
    }
};

KAVIMO_TEST_MAIN(TestListMaintenance)
#include "tst_ListMaintenance.moc"
