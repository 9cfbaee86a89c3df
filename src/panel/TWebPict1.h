#pragma once

#include <QDialog>

class QLabel;
class QScrollArea;

// The picture window: one page picture at full size, scrolled when larger than the
// window. Not modal; it lives as long as the program and is only shown and hidden.
class TWebPict1 : public QDialog
{
    Q_OBJECT

public:
    // The density a picture taken at a device pixel ratio of 1 carries (96 dots an
    // inch); a capture at another ratio carries that many times as much.
    static constexpr qreal DotsPerMeterAtRatio1 = 96 / 0.0254;

    explicit TWebPict1(QWidget *parent = nullptr);

    // Shows the JPEG picture jpeg; an empty window when it cannot be decoded.
    void showPicture(const QByteArray &jpeg);
    QSize sizeHint() const override { return QSize(854, 542); }

    QScrollArea *ScrollBox1;
    QLabel *ImageEnDBView1;

protected:
    void hideEvent(QHideEvent *event) override;
};
