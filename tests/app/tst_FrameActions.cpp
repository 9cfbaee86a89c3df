/*
 * Checks that FrameActions builds the menu bar and a toolbar from one set of named commands, and
 * that commands stay disabled until an owner binds a handler to them by name. Each test builds its
 * own window and FrameActions and calls buildMenus before it looks up any action. For the toolbar,
 * the address box is handed to buildToolbar, which places it among the buttons.
 */
#include "TestMain.h"
#include "app/FrameActions.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// The menus and toolbar built from one table, and commands found and bound by name.
class TestFrameActions : public QObject
{
    Q_OBJECT

private slots:
    void menusAndToolbarComeFromTheTable()
    {
        QMainWindow window;
        FrameActions actions(QString(), window.style());
        actions.buildMenus(window.menuBar());
        auto *box = new QLineEdit;
        auto *toolbar = window.addToolBar(QStringLiteral("Main"));
        actions.buildToolbar(toolbar, box);

        QStringList menus;
        for (QAction *menu : window.menuBar()->actions())
            menus << menu->text();
        QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Lists", "E&mail", "&Utilities", "&Window", "&Help"}));
        // The Window1 command carries a submenu, and five entries are expected in it.
        QCOMPARE(actions.action(QStringLiteral("Window1"))->menu()->actions().size(), 5);

        // Fourteen buttons around the address box, each found by its command's name.
        const QList<QAction *> items = toolbar->actions();
        QCOMPARE(items.size(), 14);
        // Index 7 of the 14 actions holds the address box, so seven buttons come before it.
        QCOMPARE(toolbar->widgetForAction(items.at(7)), box);
        auto *go = window.findChild<QToolButton *>(QStringLiteral("TGoBtn"));
        QVERIFY(go);
        QCOMPARE(go->defaultAction(), actions.action(QStringLiteral("TGoBtn")));
        QCOMPARE(go->toolTip(), QStringLiteral("Go to Web Page"));
        QCOMPARE(actions.action(QStringLiteral("Exit1"))->shortcut(), QKeySequence(Qt::Key_F12));
        // An unknown name gives a null action, not an empty placeholder.
        QVERIFY(!actions.action(QStringLiteral("NoSuchCommand")));
    }

    void aCommandWorksOnceItsOwnerBindsIt()
    {
        QMainWindow window;
        FrameActions actions(QString(), window.style());
        actions.buildMenus(window.menuBar());
        QAction *run = actions.action(QStringLiteral("RunList1"));
        QAction *help = actions.action(QStringLiteral("HelpContents1"));
        QVERIFY(!run->isEnabled()); // shown, but nobody runs it yet

        int runs = 0;
        // One lambda serves both a menu command and a toolbar command. The counter is captured by
        // reference, so both triggers add to it.
        actions.bind({"RunList1", "TGoBtn"}, this, [&runs] { ++runs; });
        QVERIFY(run->isEnabled());
        QVERIFY(actions.action(QStringLiteral("TGoBtn"))->isEnabled());
        // Binding goes by name: HelpContents1 is not in the list, so it stays disabled.
        QVERIFY(!help->isEnabled());
        run->trigger();
        actions.action(QStringLiteral("TGoBtn"))->trigger();
        QCOMPARE(runs, 2);
    }
};

KAVIMO_TEST_MAIN(TestFrameActions)
#include "tst_FrameActions.moc"
