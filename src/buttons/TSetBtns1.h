#pragma once

#include <QDialog>
#include <QList>

class ButtonStore;
class KavimoFrame;
class Prompter;
class QLineEdit;
class QMimeData;
class QPushButton;
class Settings;
class Workspace;

// "Assign Web Pages to Buttons": an entry field per page button, filled by typing or by
// dragging a page from the side panel onto it (a Web Pages tile, a list's page, a
// favorite, an offline page, a history entry). Save writes WebButtons.Ini and reloads
// the bar. The dialog lives as long as the frame and is only hidden, so the fields keep
// their text between showings.
class TSetBtns1 : public QDialog
{
    Q_OBJECT

public:
    TSetBtns1(KavimoFrame &frame, Workspace &workspace, Settings &settings, ButtonStore &store,
              Prompter &prompter, QWidget *parent = nullptr);

    // Field N (1 to 34); null for any other N.
    QLineEdit *Edit(int N) const;
    // Sets field N (1 to 34) to Address; other N do nothing.
    void SetButtonEdit(int N, const QString &Address);
    // Fills the fields that WebButtons.Ini has lines for; the others keep their text.
    // False when there is no file.
    bool LoadButtonFile();
    // Writes WebButtons.Ini from the fields; false (and *error) when it could not.
    bool SaveButtonFile(QString *error = nullptr);

    void OKBtn1Click();
    void CancelBtnClick();
    void HelpBtnClick();

    // The address a drop of data gives a field; empty when it gives none.
    QString GetDroppedURL(const QMimeData *data);
    // A text taken for an address when it starts with "http" or "www", else for the
    // caption of a browser window, which is brought forward for its page's address.
    QString CheckDroppedURL(const QString &Text);

    QPushButton *OKBtn1;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void InitColors();

    KavimoFrame &m_frame;
    Workspace &m_workspace;
    Settings &m_settings;
    ButtonStore &m_store;
    Prompter &m_prompter;
    QList<QLineEdit *> m_edits;
};
