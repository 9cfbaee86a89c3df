#pragma once

#include "ui/ColourScheme.h"

#include <QDialog>

class KavimoFrame;
class MonthCalendar;
class QLabel;
class QPushButton;
struct KavimoContext;

// The about box: the program's name and version, what it does, a calendar of this
// month, and OK, Cancel and Help. A click on the description opens the program's own
// pages in a browser window.
class TAbout1 : public QDialog, public SchemePainted
{
    Q_OBJECT

public:
    // Binds the Help menu's "About Kavimo".
    TAbout1(KavimoFrame &frame, KavimoContext &context, QWidget *parent = nullptr);

    // The page a click on the description opens: the overview in the program's manual.
    QString makerSite() const;

    void AboutKavimo1Click();
    void InitColors() override;
    void HelpBtnClick();
    void Label2Click();

    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    MonthCalendar *PlannerCalendar1;
    QPushButton *OKBtn1;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KavimoFrame &m_frame;
    KavimoContext &m_context;
};
