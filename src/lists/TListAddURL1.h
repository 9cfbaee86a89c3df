#pragma once

#include <QDialog>

class KavimoFrame;
class ListStore;
class Prompter;
class QListWidget;
class QMimeData;
class QPushButton;
class Settings;

// "Add Web Pages to Web Page Play List": the pages of one list, to which favorites are
// added by dropping them from the Favorites page and from which pages are deleted. Save
// gives the list these pages; closing the dialog writes the pages of the lists.
class TListAddURL1 : public QDialog
{
    Q_OBJECT

public:
    TListAddURL1(KavimoFrame &frame, ListStore &store, Settings &settings, Prompter &prompter,
                 QWidget *parent = nullptr);

    // The list chosen: its pages fill the page box, in place of what it held.
    void ListView1Click();
    // Asks, then deletes the selected page from the page box.
    void ListBox1Delete();
    // Adds the addresses of the favorites data carries to the page box, each once;
    // returns how many were added.
    int dropFavorites(const QMimeData *data);
    void OKBtn1Click();
    void HelpBtnClick();

    QListWidget *ListView1;
    QListWidget *ListBox1;
    QPushButton *OKBtn1;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

public slots:
    // Cancel, Escape and the close box: writes the pages of the lists when they changed.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void fillLists();
    // The full name of the chosen list; empty when none is chosen.
    QString chosenList() const;

    KavimoFrame &m_frame;
    ListStore &m_store;
    Settings &m_settings;
    Prompter &m_prompter;
};
