#pragma once

#include "ui/ColourScheme.h"

#include <QStringList>
#include <QToolBar>

class ButtonStore;
class KavimoFrame;
class Prompter;
class QToolButton;
class Settings;
class TSetBtns1;
class Workspace;

// The toolbar of the 34 page buttons (docked beside the side panel, or floated by the
// user) with the commands that show, hide and fill it, and the dialog that assigns pages
// to the buttons. Each button opens its page through OpenWebPage.
class ButtonBar : public QToolBar, public SchemePainted
{
    Q_OBJECT

public:
    ButtonBar(KavimoFrame &frame, Workspace &workspace, Settings &settings, ButtonStore &store,
              Prompter &prompter, QWidget *parent = nullptr);

    // Fills the buttons from WebButtons.Ini; false when there is no such file. Lines that
    // are no button lines are passed over, and the user is told of them once.
    bool LoadWebButtons();
    // Disables every button.
    void ClearWebButtons();
    // Gives button Index (1 to 34) the page URL and enables it; other indexes do nothing.
    void SetWebButton(int Index, const QString &URL);
    // Opens the page of button Index.
    void TButtonClick(int Index);

    // Shows or hides the bar, changing the toggle button's picture to say which.
    void TToggleBtnClick();
    // Shows or hides the bar.
    void ViewWebPageButtons1Click();
    // Shows the assign dialog without waiting for it.
    void showAssignDialog();

    // Paints the buttons from the colour settings, as the other toolbar buttons are.
    void InitColors() override;

    // WebButtonURLs[N - 1] is the page of button N; empty when unassigned.
    const QStringList &WebButtonURLs() const { return m_urls; }
    QToolButton *button(int Index) const;

    TSetBtns1 *SetBtns;

private:
    KavimoFrame &m_frame;
    Settings &m_settings;
    ButtonStore &m_store;
    Prompter &m_prompter;
    QStringList m_urls;
    QList<QToolButton *> m_buttons;
};
