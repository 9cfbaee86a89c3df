#pragma once

#include <QComboBox>

class KavimoFrame;
class QLineEdit;
class Settings;
class Workspace;

// The frame's address box: typed addresses open pages; its list holds the open pages
// (the tiles of the workspace) and follows the active window. It takes the toolbar's
// free width and shows a title from its start. Text the user typed stays while pages
// load and change their titles, until it is opened, an entry is chosen or Escape
// gives the active window's title back.
class AddressBox : public QComboBox
{
    Q_OBJECT

public:
    AddressBox(KavimoFrame &frame, Workspace &workspace, Settings &settings, QWidget *parent = nullptr);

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

    // True while the box holds text the user typed and has not yet used.
    bool isTyping() const { return m_typing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The list or the active window changed under the box: typed text is put back as
    // it was, any other text is shown from its start.
    void settle();
    void rememberTyped();
    void stopTyping();
    void showActiveTitle();
    // Puts text in the box as if the user had typed it.
    void typeText(const QString &text);

    KavimoFrame &m_frame;
    Workspace &m_workspace;
    Settings &m_settings;
    QLineEdit *Edit2; // the hidden go-between for the clipboard
    bool m_typing = false;
    bool m_restoring = false;
    // What the user typed, and where the cursor and selection were in it.
    QString m_typed;
    int m_cursor = 0;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
};
