// The address box over a workspace whose windows load nothing: what the user types
// stays while the open pages change under it, and titles show from their start.

#include "ComponentFixture.h"
#include "TestMain.h"
#include "browser/AddressBox.h"
#include "browser/OpenPagesModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

// Returns null if the window's control is not a FakeBrowserControl.
FakeBrowserControl *fakeOf(TChildWin1 *window)
{
    return qobject_cast<FakeBrowserControl *>(window->control());
}

} // namespace

class TestAddressBox : public QObject
{
    Q_OBJECT

    // Two windows with their pages, a third still loading, and the box over them.
    struct Setup : ComponentFixture
    {
        // Members are built in declaration order, so the box exists before the windows open and
        // sees each of them arrive.
        AddressBox box{frame, workspace, settings};
        TChildWin1 *a = open(QStringLiteral("Page A"), QStringLiteral("http://a.example/"));
        TChildWin1 *b = open(QStringLiteral("Page B"), QStringLiteral("http://b.example/"));
        // Opened without a title, so it stands for a page that has not finished loading.
        TChildWin1 *loading = open(QString(), QStringLiteral("http://loading.example/"));

        Setup()
        {
            // A fixed width and the natural height make text placement, such as scrolling and
            // cursor position, the same on every run.
            box.resize(300, box.sizeHint().height());
            box.show();
        }

        QLineEdit *edit() { return box.lineEdit(); }

        // Types text after what the box holds, as the keyboard does.
        void type(const QString &text) { QTest::keyClicks(edit(), text); }
    };

private slots:
    void typedTextStaysWhileThePagesChange_data()
    {
        QTest::addColumn<QString>("change");

        QTest::newRow("the active window's page changes its title") << "retitle";
        QTest::newRow("the active window's page finishes loading") << "first page";
        QTest::newRow("the active window loads another page") << "load";
        QTest::newRow("another window loads its page") << "other loads";
        QTest::newRow("another window closes") << "close";
        QTest::newRow("a window opens and comes forward") << "open";
        QTest::newRow("tiles are moved") << "move";
    }

    void typedTextStaysWhileThePagesChange()
    {
        QFETCH(QString, change);
        Setup s;
        // The "first page" row makes the loading window active, so that its first load changes the
        // active page. Every other row makes b active.
        s.workspace.showWindow(change == QLatin1String("first page") ? s.loading : s.b);
        s.edit()->clear();
        s.type(QStringLiteral("news.example/today"));
        // The cursor is placed back in the text, and a word selected backwards.
        s.edit()->setCursorPosition(12);
        s.edit()->cursorBackward(true, 4);
        QCOMPARE(s.edit()->selectedText(), QStringLiteral("mple"));
        QVERIFY(s.box.isTyping());

        if (change == QLatin1String("retitle")) {
            fakeOf(s.b)->title = QStringLiteral("Page B, now later");
            emit fakeOf(s.b)->titleChanged();
            fakeOf(s.b)->load(QStringLiteral("Page B, later still"), QStringLiteral("http://b.example/"));
        } else if (change == QLatin1String("first page")) {
            fakeOf(s.loading)->load(QStringLiteral("Loaded"), QStringLiteral("http://loading.example/"));
        } else if (change == QLatin1String("load")) {
            fakeOf(s.b)->load(QStringLiteral("Page C"), QStringLiteral("http://c.example/"));
        } else if (change == QLatin1String("other loads")) {
            fakeOf(s.loading)->load(QStringLiteral("Loaded"), QStringLiteral("http://loading.example/"));
            fakeOf(s.a)->load(QStringLiteral("Page A2"), QStringLiteral("http://a.example/2"));
        } else if (change == QLatin1String("close")) {
            s.workspace.closeWindow(s.a);
            // Closing may finish later, so this waits until the box lists a single entry.
            QTRY_COMPARE(s.box.count(), 1);
        } else if (change == QLatin1String("open")) {
            TChildWin1 *d = s.open(QStringLiteral("Page D"), QStringLiteral("http://d.example/"));
            QCOMPARE(s.workspace.activeBrowserWindow(), d);
        } else {
            // Moves tile row 1 in front of row 0 in the tiles model.
            QVERIFY(s.workspace.tiles()->moveRows({}, 1, 1, {}, 0));
        }

        QCOMPARE(s.box.currentText(), QStringLiteral("news.example/today"));
        QCOMPARE(s.edit()->selectedText(), QStringLiteral("mple"));
        // The backwards selection must survive, with the cursor at its start and not its end.
        QCOMPARE(s.edit()->cursorPosition(), 8);
        // Typing goes on where it was.
        QTest::keyClick(s.edit(), Qt::Key_End);
        s.type(QStringLiteral("/x"));
        QCOMPARE(s.box.currentText(), QStringLiteral("news.example/today/x"));
    }

    void theBoxFollowsTheActiveWindowOnceTheTextIsUsed_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("opened");

        QTest::newRow("Enter") << "enter" << "news.example";
        QTest::newRow("Go") << "go" << "news.example";
        QTest::newRow("Escape") << "escape" << QString();
        QTest::newRow("an entry chosen") << "choose" << QString();
    }

    void theBoxFollowsTheActiveWindowOnceTheTextIsUsed()
    {
        QFETCH(QString, use);
        QFETCH(QString, opened);
        Setup s;
        s.workspace.showWindow(s.b);
        // Replaces the shown title, so the typed text is the whole field.
        s.edit()->selectAll();
        s.type(QStringLiteral("news.example"));
        if (use == QLatin1String("enter")) {
            QTest::keyClick(s.edit(), Qt::Key_Return);
        } else if (use == QLatin1String("go")) {
            s.box.TGoBtnClick();
        } else if (use == QLatin1String("escape")) {
            QTest::keyClick(s.edit(), Qt::Key_Escape);
            // The active window's title is back, from its start.
            QCOMPARE(s.box.currentText(), QStringLiteral("Page B"));
            QCOMPARE(s.edit()->cursorPosition(), 0);
        } else {
            s.box.showPopup();
            QAbstractItemView *list = s.box.view();
            QTRY_VERIFY(list->isVisible());
            // Row 0 is chosen, and a is expected to become the active window.
            list->setCurrentIndex(list->model()->index(0, 0));
            QTest::keyClick(list, Qt::Key_Return);
            QTRY_COMPARE(s.workspace.activeBrowserWindow(), s.a);
            QCOMPARE(s.box.currentText(), QStringLiteral("Page A"));
        }
        QVERIFY(!s.box.isTyping());
        // Only Enter and Go pass the typed text on to the frame; Escape and choosing an entry open
        // nothing.
        QCOMPARE(s.frame.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        // From now on the box shows the active window's title as it changes.
        TChildWin1 *active = s.workspace.activeBrowserWindow();
        // Whichever window is active now, its next title must show, which proves typing mode has
        // ended.
        fakeOf(active)->load(QStringLiteral("Retitled"), QStringLiteral("http://retitled.example/"));
        QCOMPARE(s.box.currentText(), QStringLiteral("Retitled"));
    }

    void textPutInByTheEditMenuStaysAsTyped()
    {
        Setup s;
        s.workspace.showWindow(s.b);
        // The box is made the active window and its field focused before the edit-menu calls are
        // made.
        s.box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.box));
        s.box.setFocus();
        QTRY_VERIFY(s.edit()->hasFocus());
        QApplication::clipboard()->setText(QStringLiteral("pasted.example"));
        QVERIFY(s.box.pasteText());
        // A page load after pasting must not replace the pasted text.
        fakeOf(s.b)->load(QStringLiteral("Page B again"), QStringLiteral("http://b.example/"));
        QCOMPARE(s.box.currentText(), QStringLiteral("pasted.example"));
        // Cut empties the box, and an empty box is the user's too.
        QVERIFY(s.box.cutText());
        fakeOf(s.b)->load(QStringLiteral("Page B once more"), QStringLiteral("http://b.example/"));
        QCOMPARE(s.box.currentText(), QString());
        // The cut took the empty selection's text only from the box; the clipboard still holds
        // what was pasted.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pasted.example"));
    }

    void aBoxWithoutEntriesAsksNothingAmiss()
    {
        // The box asks the list for its current entry's icon even while it has none;
        // the list answers without a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("is not valid")));
        // A bare fixture, so that the box starts with no windows and no entries at all.
        ComponentFixture c;
        AddressBox box{c.frame, c.workspace, c.settings};
        box.show();
        QCOMPARE(box.currentText(), QString());
        c.open(QStringLiteral("Page A"), QStringLiteral("http://a.example/"));
        // The first window to open fills the empty box with its title.
        QCOMPARE(box.currentText(), QStringLiteral("Page A"));
    }

    void aTitleShowsFromItsStart()
    {
        Setup s;
        // At 120 pixels the long title overflows the field, so where the cursor sits decides which
        // part is visible.
        s.box.resize(120, s.box.height());
        const QString title = QStringLiteral("Welcome to Kavimo, the browser of many windows");
        fakeOf(s.b)->load(title, QStringLiteral("http://b.example/"));
        s.workspace.showWindow(s.b);
        QCOMPARE(s.box.currentText(), title);
        // A cursor at 0 keeps the title's start in view, instead of its end as after typing.
        QCOMPARE(s.edit()->cursorPosition(), 0);
        // The same when the title changes under the box.
        fakeOf(s.b)->load(title + QStringLiteral(" (2)"), QStringLiteral("http://b.example/"));
        QCOMPARE(s.edit()->cursorPosition(), 0);
    }
};

KAVIMO_TEST_MAIN(TestAddressBox)
#include "tst_AddressBox.moc"
