#include "lists/FullScreenRun.h"

#include "browser/TChildWin1.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

FullScreenRun::FullScreenRun(TChildWin1 *window, QScreen *screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_window(window)
    , m_rest(new QTimer(this))
{
    setObjectName(QStringLiteral("FullScreenRun"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(window->caption());
    setPalette(QPalette(Qt::black));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window->pageArea());
    window->pageArea()->show();
    // The window closing takes its controls along: they are shown here, so they go
    // with this.
    connect(window, &QObject::destroyed, this, &QWidget::close);
    connect(window, &TChildWin1::pageChanged, this, [this] {
        if (m_window)
            setWindowTitle(m_window->caption());
    });
    QScreen *target = screen ? screen : window->screen();
    if (target)
        setGeometry(target->geometry());
    m_rest->setSingleShot(true);
    connect(m_rest, &QTimer::timeout, this, &FullScreenRun::hidePointer);
    showFullScreen();
    activateWindow();
    m_rest->start(PointerRestMs);
}

FullScreenRun::~FullScreenRun()
{
    if (m_pointerHidden)
        QGuiApplication::restoreOverrideCursor();
    if (m_window)
        m_window->restorePageArea();
}

void FullScreenRun::pointerMoved()
{
    if (m_pointerHidden) {
        m_pointerHidden = false;
        QGuiApplication::restoreOverrideCursor();
    }
    m_rest->start(PointerRestMs);
}

void FullScreenRun::hidePointer()
{
    if (m_pointerHidden)
        return;
    m_pointerHidden = true;
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
}

void FullScreenRun::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F11) {
        emit leaveRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
