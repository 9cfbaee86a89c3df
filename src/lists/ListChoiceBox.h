#pragma once

#include <QComboBox>

class ListStore;

// A drop-down list of the web page lists, one entry per list with its title, in list
// order, following the list store. The entry chosen stays chosen while other lists come
// and go and when the lists are reloaded; when its list is gone, no entry is chosen.
class ListChoiceBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ListChoiceBox(ListStore &lists, QWidget *parent = nullptr);

    // The list of the chosen entry, as an index into the store; -1 when none is chosen.
    int chosenList() const;
    // The full name of the chosen entry's list; a null string when none is chosen.
    QString chosenName() const;
    // Chooses the first entry of the list named name (compared upper-cased); false, and
    // nothing changes, when there is none.
    bool chooseList(const QString &name);
    // The first entry whose list name equals listName exactly, or -1.
    int entryOfListName(const QString &listName) const;

private:
    void holdChoice();
    void restoreChoice();

    ListStore &m_lists;
    QString m_held;
    bool m_holding = false;
};
