#pragma once

#include "mail/store/AddressBook.h"
#include "ui/ColourScheme.h"

#include <QDialog>
#include <QPointer>

class KavimoFrame;
class ProgramPaths;
class Prompter;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class Settings;

// "EMail Address Book": named e-mail addresses kept in MailAddr.MLS, from which the
// user puts addresses into the To field of the mail window. Created once and only shown
// and hidden; it reads the book again each time it is shown.
class TMailAddr1 : public QDialog, public SchemePainted
{
    Q_OBJECT

public:
    TMailAddr1(KavimoFrame &frame, Settings &settings, Prompter &prompter, const ProgramPaths &paths,
               QWidget *parent = nullptr);

    // The mail window's To box (editable: its edit text is the To text, its items the
    // remembered addresses), or null while there is no mail window. "Select" is enabled
    // only while there is one.
    void setToField(QComboBox *to);
    QComboBox *toField() const { return m_to; }

    // What the mail window's "Add" button does: shows the book and puts address into
    // the address field, for the user to name it and press "OK".
    void showWithAddress(const QString &address);

    // "OK": adds name | address unless the book holds that entry in any letter case,
    // then writes the book; a refused entry or a failed write is told.
    void OKBtnClick();
    // Puts the address field into the To field unless it holds it already, and into the
    // To box's list unless it is there as typed.
    void SelectBtnClick();
    // Fills the name and the address field from the entry at row.
    void ListBox1Click(int row);
    // Adds the address of the entry at row to the To field, even when it holds it.
    void ListBox1DblClick(int row);
    // Asks, then removes the selected entry and writes the book.
    void ListBox1Delete();
    void HelpBtnClick();

    void InitColors() override;

    AddressBook &book() { return m_book; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void saveBook();
    // The edit the pop-up menu acts on: the one of the two that has the focus.
    QLineEdit *focusedEdit() const;
    void editMenu(const QPoint &at);

    KavimoFrame &m_frame;
    Settings &m_settings;
    Prompter &m_prompter;
    AddressBook m_book;
    QPointer<QComboBox> m_to;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_addressLabel;
    QLineEdit *m_name;
    QLineEdit *m_address;
    QListView *m_list;
    QPushButton *m_ok;
    QPushButton *m_select;
    QPushButton *m_cancel;
    QPushButton *m_help;
    QMenu *m_editMenu;
    QAction *m_copy;
    QAction *m_cut;
    QAction *m_paste;
};
