#pragma once

#include <QDialog>

class KavimoFrame;
class ListStore;
class Prompter;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class Settings;

// Creates, renames, describes, gives icons to and deletes web page lists, and gives the
// pages their own times in a list run. The dialog works on the lists in its own tree and
// hands them back when it closes: the lists take the tree's names, descriptions and
// icons, keep their pages, both list files are written and the lists are read again.
// Page times changed alone are written to their own file; the list files stay as they
// are.
class TListMain1 : public QDialog
{
    Q_OBJECT

public:
    TListMain1(KavimoFrame &frame, Settings &settings, ListStore &lists, Prompter &prompter,
               QWidget *parent = nullptr);

    // The record buttons, which move among the lists.
    void TFirstBtnClick();
    void TPreviousBtnClick();
    void TNextBtnClick();
    void TLastBtnClick();
    // Proposes a name for a new list.
    void TAddBtnClick();
    // Deletes the selected list, or page, from the tree after a question.
    void TDeleteBtnClick();
    // Stores the three fields as a new list, or into the list of that name.
    void TSaveBtnClick();
    // Puts back the fields of the list last shown.
    void TCancelBtnClick();
    void TFindBtnClick();
    void THelpBtnClick();
    // Chooses the icon file with the picture dialog.
    void Text3DblClick();
    // Shows the selected list's fields.
    void ShowSelectedList();
    // The Edit menu, on the field that has the focus.
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();

    // Gives the selected page the time PageSeconds shows; nothing when a list is selected.
    void PageSecondsChange(int seconds);

    // True while the tree holds changes not yet handed to the lists.
    bool changed() const { return m_changed; }
    // True while the tree holds page times not yet handed to the lists.
    bool timesChanged() const { return m_timesChanged; }

    QTreeWidget *TreeView1;
    QLineEdit *Text1;
    QLineEdit *Text2;
    QLineEdit *Text3;
    // The selected page's own seconds in a list run; 0 runs it for the run's interval.
    QSpinBox *PageSeconds;
    QProgressBar *TProgressFill1;
    QToolButton *TFirstBtn;
    QToolButton *TPreviousBtn;
    QToolButton *TNextBtn;
    QToolButton *TLastBtn;
    QToolButton *TAddBtn;
    QToolButton *TDeleteBtn;
    QToolButton *TSaveBtn;
    QToolButton *TCancelBtn;
    QToolButton *TFindBtn;
    QToolButton *THelpBtn;

signals:
    // The user asked for the find dialog.
    void findRequested();

public:
    // Hands the tree's lists to the store when something changed, then hides.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FillTree();
    void selectList(int node);
    int selectedList() const;
    QTreeWidgetItem *selectedListNode() const;
    QIcon nodePicture(const QString &iconPath);
    void setRecord(QTreeWidgetItem *node, const QString &name, const QString &description,
                   const QString &iconPath);
    QLineEdit *focusedField() const;
    void showPageSeconds(int seconds);
    int storeListOf(const QTreeWidgetItem *node) const;
    void HandBackLists();
    void handBackTimes(const QTreeWidgetItem *node, int list);
    void HandBackTimes();

    KavimoFrame &m_frame;
    Settings &m_settings;
    ListStore &m_lists;
    Prompter &m_prompter;
    bool m_changed = false;
    bool m_timesChanged = false;
    QString m_savedTexts[3];
};
