#include "panel/TWebPict1.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

TWebPict1::TWebPict1(QWidget *parent)
    : QDialog(parent)
    , ScrollBox1(new QScrollArea)
    , ImageEnDBView1(new QLabel)
{
    setObjectName(QStringLiteral("TWebPict1"));
    setWindowTitle(QStringLiteral("Web Page as Picture"));
    setModal(false);
    ImageEnDBView1->setObjectName(QStringLiteral("ImageEnDBView1"));
    ImageEnDBView1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidget(ImageEnDBView1);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox1);
    resize(sizeHint());
}

void TWebPict1::showPicture(const QByteArray &jpeg)
{
    QImage picture = QImage::fromData(jpeg);
    // A capture keeps its device pixel ratio as its density (96 dots an inch for 1), so
    // the page is shown at the size it had, sharp on any screen.
    const qreal ratio = qRound(picture.dotsPerMeterX() / DotsPerMeterAtRatio1 * 4) / 4.0;
    picture.setDevicePixelRatio(qMax<qreal>(1.0, ratio));
    ImageEnDBView1->setPixmap(QPixmap::fromImage(std::move(picture)));
    show();
    raise();
    activateWindow();
}

void TWebPict1::hideEvent(QHideEvent *event)
{
    // A full-size picture is large; it is read again when next shown.
    ImageEnDBView1->clear();
    QDialog::hideEvent(event);
}
