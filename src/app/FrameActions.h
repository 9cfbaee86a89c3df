#pragma once

#include <QAction>
#include <QHash>
#include <QObject>
#include <QString>

class QAction;
class QMenuBar;
class QStyle;
class QToolBar;
class QToolButton;
class QWidget;

// The frame's menus and toolbar, built from one table of commands. Each command is a
// QAction known by its name; the component that owns a command connects to it with
// bind(). A command nobody has bound yet is shown disabled.
class FrameActions : public QObject
{
    Q_OBJECT

public:
    // Pictures are taken from bmpsFolder when there, else from style.
    FrameActions(const QString &bmpsFolder, QStyle *style, QObject *parent = nullptr);

    // The command of that name ("TGoBtn", "RunList1"); null for an unknown name.
    QAction *action(const QString &name) const;
    // Connects handler to the named commands and enables them.
    template <typename Handler>
    void bind(std::initializer_list<const char *> names, const QObject *context, Handler handler)
    {
        for (const char *name : names) {
            if (QAction *command = action(QLatin1String(name))) {
                command->setEnabled(true);
                connect(command, &QAction::triggered, context, handler);
            }
        }
    }

    // Fills bar with the menus.
    void buildMenus(QMenuBar *bar);
    // Fills toolbar with the toolbar's buttons around addressBox.
    void buildToolbar(QToolBar *toolbar, QWidget *addressBox);
    // Gives frame the commands that are keys only (F5, Alt+Left, Ctrl+L...).
    void addKeys(QWidget *frame);

private:
    QHash<QString, QAction *> m_actions;
};
