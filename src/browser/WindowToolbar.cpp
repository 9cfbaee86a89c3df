#include "browser/WindowToolbar.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

WindowToolbar::WindowToolbar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_more(new QToolButton(this))
    , m_menu(new QMenu(this))
{
    setAttribute(Qt::WA_StyledBackground); // the colour scheme paints the bar
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_layout->setContentsMargins(2, 1, 2, 1);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    m_more->setObjectName(QStringLiteral("MoreBtn"));
    m_more->setText(QStringLiteral("\u00bb"));
    m_more->setToolTip(QStringLiteral("More Commands"));
    m_more->setAutoRaise(true);
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setMenu(m_menu);
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_more->hide();
    m_layout->addWidget(m_more);
    connect(m_menu, &QMenu::aboutToShow, this, &WindowToolbar::fillMenu);
}

QToolButton *WindowToolbar::addCommand(QAction *command)
{
    auto *button = new QToolButton(this);
    button->setObjectName(command->objectName());
    button->setDefaultAction(command);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_layout->insertWidget(int(m_buttons.size()), button);
    m_buttons << button;
    arrange();
    return button;
}

QList<QAction *> WindowToolbar::overflowed() const
{
    QList<QAction *> commands;
    for (QToolButton *button : m_buttons) {
        if (button->isHidden())
            commands << button->defaultAction();
    }
    return commands;
}

void WindowToolbar::fillMenu()
{
    m_menu->clear();
    m_menu->addActions(overflowed());
}

int WindowToolbar::widthOf(Qt::ToolButtonStyle style, int count) const
{
    int width = 0;
    for (int i = 0; i < count; ++i) {
        QToolButton *button = m_buttons.at(i);
        const Qt::ToolButtonStyle was = button->toolButtonStyle();
        button->setToolButtonStyle(style);
        width += button->sizeHint().width();
        button->setToolButtonStyle(was);
    }
    return width;
}

void WindowToolbar::arrange()
{
    if (m_arranging || m_buttons.isEmpty())
        return;
    m_arranging = true;
    const QMargins margins = m_layout->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    const int count = int(m_buttons.size());
    Qt::ToolButtonStyle style = Qt::ToolButtonTextUnderIcon;
    int shown = count;
    if (widthOf(style, count) > room) {
        style = Qt::ToolButtonIconOnly;
        if (widthOf(style, count) > room) {
            const int moreWidth = m_more->sizeHint().width();
            while (shown > 0 && widthOf(style, shown) + moreWidth > room)
                --shown;
        }
    }
    for (int i = 0; i < count; ++i) {
        m_buttons.at(i)->setToolButtonStyle(style);
        m_buttons.at(i)->setHidden(i >= shown);
    }
    m_more->setHidden(shown == count);
    m_arranging = false;
}

QSize WindowToolbar::sizeHint() const
{
    const QMargins margins = m_layout->contentsMargins();
    int height = m_more->sizeHint().height();
    for (QToolButton *button : m_buttons)
        height = qMax(height, button->sizeHint().height());
    return QSize(widthOf(Qt::ToolButtonTextUnderIcon, int(m_buttons.size())) + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}

QSize WindowToolbar::minimumSizeHint() const
{
    return QSize(m_more->sizeHint().width(), sizeHint().height());
}

void WindowToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool WindowToolbar::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    // Captions, fonts and style sheets change the buttons' sizes.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::Polish)
        arrange();
    return done;
}
