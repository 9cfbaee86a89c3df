#pragma once

#include <QComboBox>

class KavimoFrame;
class QLineEdit;
class TGlobals;
class Workspace;

// The frame's address box: typed addresses open pages; its list holds the open pages
// (the tiles of the workspace) and follows the active window.
class AddressBox : public QComboBox
{
    Q_OBJECT

public:
    AddressBox(KavimoFrame &frame, Workspace &workspace, TGlobals &globals, QWidget *parent = nullptr);

    // Go: an address opens as typed; the caption of an open window brings it forward
    // and opens its page again; other text is opened as typed.
    void TGoBtnClick();

    // The clipboard go-between of the Edit menu: true when the box had the keyboard
    // focus and the command acted on it.
    bool copyText();
    bool cutText();
    bool pasteText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KavimoFrame &m_frame;
    TGlobals &m_globals;
    QLineEdit *Edit2; // the hidden go-between for the clipboard
};
