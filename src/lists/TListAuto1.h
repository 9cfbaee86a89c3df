#pragma once

#include <QDialog>
#include <QStringList>

class KavimoFrame;
class ListChoiceBox;
class ListStore;
class Prompter;
class QLabel;
class QPushButton;
class Settings;

// Collects the pages the user surfs to, in any browser window, and makes them the pages
// of the chosen list when collecting stops. Collecting goes on while the dialog is hidden.
class TListAuto1 : public QDialog
{
    Q_OBJECT

public:
    TListAuto1(KavimoFrame &frame, Settings &settings, ListStore &lists, Prompter &prompter,
               QWidget *parent = nullptr);

    // The first collected page whose lower-cased address equals address, or -1.
    int ChkListItem(const QString &address) const;
    // A browser window finished loading a page: while collecting, it is noted once.
    void pageCompleted(const QString &title, const QString &address);

    // The user chose another list: collecting starts over for it.
    void CMBLISTChange();
    // Starts collecting, or stops and saves what was collected to the chosen list.
    void OKBtn1Click();
    void HelpBtn1Click();

    // The pages collected, in the order first visited.
    QStringList CollectedPages;
    // The entry last chosen.
    int RememberedChoice = 0;

    ListChoiceBox *CMBLIST;
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *OKBtn1;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    // True while pages that finish loading are collected.
    bool isCollecting() const { return m_collecting; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void savePages();

    KavimoFrame &m_frame;
    Settings &m_settings;
    ListStore &m_lists;
    Prompter &m_prompter;
    // Pages that finish loading are added to the chosen list.
    bool m_collecting = false;
    // The list the pages are collected for, by its full name.
    QString m_chosenName;
};
