/*
 * Shows a fixed 266 by 79 borderless splash that stays on top, centred on the primary screen. Its
 * paint event fills a cream-to-maroon vertical gradient, draws the standard computer icon at the
 * left, and writes a bold yellow caption with a faint upside-down copy just below it.
 */
#include "app/TLoadForm1.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyle>

TLoadForm1::TLoadForm1(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(266, 79);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // With no primary screen, the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect bounds = rect();
        bounds.moveCenter(screen->geometry().center());
        move(bounds.topLeft());
    }
}

void TLoadForm1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0.0, QColor(0xFF, 0xF8, 0xDC)); // cream
    background.setColorAt(1.0, QColor(0x80, 0x00, 0x00)); // maroon
    painter.fillRect(rect(), background);

    const QPixmap icon = style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(40, 40);
    // Centres the 40-pixel icon vertically: (79 - 40) / 2 = 19.
    painter.drawPixmap(14, (height() - 40) / 2, icon);

    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    const QString text = QStringLiteral("Loading Kavimo");
    const QRect textRect(66, 16, width() - 76, 24);
    // The reflection: the text mirrored below its baseline, fading out.
    painter.save();
    // With the flip, y maps to 80 - y: textRect spans 16 to 39, so the copy lands at 41 to 64,
    // just under the text.
    painter.translate(0, 2 * textRect.bottom() + 2);
    painter.scale(1, -1);
    painter.setOpacity(0.35);
    painter.setPen(QColor(0xFF, 0xFF, 0x00));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    // Restored first, so the real text is drawn upright and fully opaque over the gradient.
    painter.restore();
    painter.setPen(QColor(0xFF, 0xFF, 0x00));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}
