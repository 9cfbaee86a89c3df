#include "browser/WindowToolbar.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace {

const QSize IconSize(20, 20);

} // namespace

WindowToolbar::WindowToolbar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_more(new QToolButton(this))
    , m_menu(new QMenu(this))
    , m_measure(new QToolButton(this))
{
    setAttribute(Qt::WA_StyledBackground); // the colour scheme paints the bar
    // As wide as the window, however narrow; the buttons adapt.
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
    m_measure->setIconSize(IconSize);
    m_measure->setAutoRaise(true);
    m_measure->hide();
    connect(m_menu, &QMenu::aboutToShow, this, &WindowToolbar::fillMenu);
}

QToolButton *WindowToolbar::addCommand(QAction *command)
{
    auto *button = new QToolButton(this);
    button->setObjectName(command->objectName());
    button->setDefaultAction(command);
    button->setAutoRaise(true);
    button->setIconSize(IconSize);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_layout->insertWidget(int(m_buttons.size()), button);
    m_buttons << button;
    m_captionWidths.clear();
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

int WindowToolbar::widthOf(Qt::ToolButtonStyle style, int count)
{
    if (m_captionWidths.size() != m_buttons.size()) {
        m_captionWidths.clear();
        m_pictureWidths.clear();
        for (QToolButton *button : std::as_const(m_buttons)) {
            m_measure->setText(button->text());
            m_measure->setIcon(button->icon());
            m_measure->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            m_captionWidths << m_measure->sizeHint().width();
            m_measure->setToolButtonStyle(Qt::ToolButtonIconOnly);
            m_pictureWidths << m_measure->sizeHint().width();
        }
    }
    const QList<int> &widths = style == Qt::ToolButtonTextUnderIcon ? m_captionWidths : m_pictureWidths;
    int width = 0;
    for (int i = 0; i < count; ++i)
        width += widths.at(i);
    return width;
}

void WindowToolbar::arrange()
{
    if (m_buttons.isEmpty())
        return;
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
    // Only what changes is touched: each change lays the bar out again.
    for (int i = 0; i < count; ++i) {
        QToolButton *button = m_buttons.at(i);
        button->setToolButtonStyle(style);
        if (button->isHidden() != (i >= shown))
            button->setHidden(i >= shown);
    }
    if (m_more->isHidden() != (shown == count))
        m_more->setHidden(shown == count);
}

void WindowToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool WindowToolbar::event(QEvent *event)
{
    // Fonts and style sheets change the buttons' sizes: they are measured again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        m_captionWidths.clear();
        const bool done = QWidget::event(event);
        arrange();
        return done;
    }
    return QWidget::event(event);
}
