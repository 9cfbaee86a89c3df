#pragma once

#include "settings/store/TipStore.h"
#include "ui/ColourScheme.h"

#include <QDialog>
#include <QRandomGenerator>
#include <QStringList>
#include <functional>

class KavimoFrame;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
struct KavimoContext;

// The getting-started window: one tip at a time with a Next button. Over the main frame
// it draws quick tips at random from TipHelp.Txt; once the mail window has been shown it
// steps through the mail window's start-up tips of StartTip.Txt under their heading.
class TQuikTips1 : public QDialog, public SchemePainted
{
    Q_OBJECT

public:
    // Binds the Help menu's "View Quick Tips".
    TQuikTips1(KavimoFrame &frame, KavimoContext &context, QWidget *parent = nullptr);

    // Shows the window; one that is showing already only comes to the front.
    void ViewQuickTips1Click();

    void InitColors() override;
    void GetQuickTips();
    void GetStartTips();
    void SetQuickTips();
    void SetStartTips();
    void SetTips();
    void OKBtn1Click();
    void CHKSTARTClick();
    void HelpBtnClick();
    // Asks whether the mail window has been shown, which makes its start-up tips the
    // ones to show; without it, the quick tips are shown.
    void setMailContext(std::function<bool()> mailWindowSeen) { m_mailWindowSeen = std::move(mailWindowSeen); }

    TipStore &tips() { return m_tips; }

    QLabel *Image1;
    QLabel *Label1;
    QPlainTextEdit *Memo1;
    QCheckBox *CHKSTART;
    QPushButton *OKBtn1;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    // The headings of the start-up tips; the mail window's is the ninth.
    QStringList TipHeadings;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    bool quickContext() const;
    void setDisplaySize(int points);

    KavimoFrame &m_frame;
    KavimoContext &m_context;
    TipStore m_tips;
    QRandomGenerator m_random;
    std::function<bool()> m_mailWindowSeen;
};
