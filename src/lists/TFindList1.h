#pragma once

#include <QDialog>

class KavimoFrame;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Settings;

// Finds a list, or a page, in the list maintenance dialog's tree by its first letters.
class TFindList1 : public QDialog
{
    Q_OBJECT

public:
    // tree is the maintenance dialog's, which outlives this dialog.
    TFindList1(KavimoFrame &frame, Settings &settings, QTreeWidget &tree, QWidget *parent = nullptr);

    // Selects the first node of the tree, in tree order, that begins with Text1's letters
    // in any case; nothing changes when none does.
    void OKBtn1Click();
    void HelpBtn1Click();

    QLineEdit *Text1;
    QPushButton *OKBtn1;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KavimoFrame &m_frame;
    Settings &m_settings;
    QTreeWidget &m_tree;
};
