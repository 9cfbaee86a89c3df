#pragma once

#include <QWidget>

// The splash shown while the frame starts: a small borderless window on top of all.
class TLoadForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TLoadForm1(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
