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

    // Enter: the caption of an open window brings that window forward; an address
    // opens as typed; other text is looked up on the search page.
    void Enter();
    // Go: an address opens as typed; the caption of an open window brings it forward
    // and opens its page again; other text is looked up on the search page.
    void TGoBtnClick();

    // What typed text opens: text itself when it is an address, else searchPage (or
    // the default search site when that is empty) asked for text.
    static QString addressFor(const QString &text, const QString &searchPage);
    // True when typed text reads as an address rather than words to look up: it has
    // no blank (a local path or an address with its scheme may), and it has one of
    // ".", ":" and "/" or is "localhost".
    static bool isAddress(const QString &text);

    // The clipboard go-between of the Edit menu: true when the box had the keyboard
    // focus and the command acted on it.
    bool copyText();
    bool cutText();
    bool pasteText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KavimoFrame &m_frame;
    Workspace &m_workspace;
    TGlobals &m_globals;
    QLineEdit *Edit2; // the hidden go-between for the clipboard
};
