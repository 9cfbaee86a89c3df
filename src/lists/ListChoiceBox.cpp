#include "lists/ListChoiceBox.h"

#include "lists/ListTilesModel.h"
#include "lists/store/ListStore.h"

#include <QStyle>

ListChoiceBox::ListChoiceBox(ListStore &lists, QWidget *parent)
    : QComboBox(parent)
    , m_lists(lists)
{
    setModel(new ListTilesModel(lists, style()->standardIcon(QStyle::SP_DirIcon), QIcon(), this));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    // The box would move its choice to a neighbour of a removed entry, or to the first
    // after a reload; the choice is the list, so it is found again by its name.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, &ListChoiceBox::holdChoice);
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, &ListChoiceBox::holdChoice);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &ListChoiceBox::restoreChoice);
    connect(model(), &QAbstractItemModel::modelReset, this, &ListChoiceBox::restoreChoice);
}

int ListChoiceBox::chosenList() const
{
    return currentIndex();
}

QString ListChoiceBox::chosenName() const
{
    const int list = currentIndex();
    return list >= 0 && list < m_lists.lists().size() ? m_lists.lists().at(list).name : QString();
}

bool ListChoiceBox::chooseList(const QString &name)
{
    const int list = name.isNull() ? -1 : m_lists.findList(name);
    if (list < 0)
        return false;
    setCurrentIndex(list);
    return true;
}

int ListChoiceBox::entryOfListName(const QString &listName) const
{
    for (int list = 0; list < m_lists.lists().size(); ++list) {
        if (m_lists.listName(list) == listName)
            return list;
    }
    return -1;
}

void ListChoiceBox::holdChoice()
{
    if (m_holding)
        return;
    m_holding = true;
    m_held = chosenName();
}

void ListChoiceBox::restoreChoice()
{
    if (!m_holding)
        return;
    m_holding = false;
    if (!chooseList(m_held))
        setCurrentIndex(-1);
}
