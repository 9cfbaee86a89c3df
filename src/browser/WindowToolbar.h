#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;

// The toolbar of a browser window. Its buttons show their captions under their pictures
// while the window is wide enough, their pictures alone when it is narrower, and the
// commands that still do not fit move to the menu of the "»" button at its end, so that
// every command can be reached at any width.
class WindowToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit WindowToolbar(QWidget *parent = nullptr);

    // Adds a button for command; the button is named after the command.
    QToolButton *addCommand(QAction *command);

    // The button that opens the menu of the commands that do not fit.
    QToolButton *overflowButton() const { return m_more; }
    // The commands whose buttons do not fit, in toolbar order.
    QList<QAction *> overflowed() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void arrange();
    // The width the first count buttons take in style.
    int widthOf(Qt::ToolButtonStyle style, int count);
    void fillMenu();

    QHBoxLayout *m_layout;
    QList<QToolButton *> m_buttons;
    QToolButton *m_more;
    QMenu *m_menu;
    // A button never shown, to measure the others in a style they do not have: changing
    // a shown button's style would lay the bar out again, and measure it again.
    QToolButton *m_measure;
    // Each button's width with its caption and without, measured when first needed.
    QList<int> m_captionWidths;
    QList<int> m_pictureWidths;
};
