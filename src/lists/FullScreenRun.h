#pragma once

#include <QPointer>
#include <QWidget>

class QScreen;
class QTimer;
class TChildWin1;

// A list run's pages alone on a whole screen: the run window's browser controls move
// into this top-level window, without frame, toolbar or panel, and go back when it
// closes. The mouse pointer hides once it has rested for a while.
class FullScreenRun : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PointerRestMs = 3000;

    // Takes the page area of window onto screen (the screen of the window when null).
    FullScreenRun(TChildWin1 *window, QScreen *screen);
    ~FullScreenRun() override;

    // The pointer moved: it shows again until it rests.
    void pointerMoved();
    bool pointerHidden() const { return m_pointerHidden; }

signals:
    // Esc or F11: the user wants the frame back.
    void leaveRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void hidePointer();

    QPointer<TChildWin1> m_window;
    QTimer *m_rest;
    bool m_pointerHidden = false;
};
