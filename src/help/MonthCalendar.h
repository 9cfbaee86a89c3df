#pragma once

#include <QDate>
#include <QWidget>

class QGridLayout;
class QLabel;
class QToolButton;

// A calendar of one month: a week number column "Wk", the days from Monday to Sunday,
// weekend days in red, days of the months before and after in grey, and the selected
// day in teal with white text. Two arrows step to the month before or after.
class MonthCalendar : public QWidget
{
    Q_OBJECT

public:
    explicit MonthCalendar(QWidget *parent = nullptr);

    // Shows the month of date with date selected.
    void setSelectedDate(const QDate &date);
    QDate selectedDate() const { return m_selected; }
    // The first day of the month shown.
    QDate shownMonth() const { return m_month; }
    // The text of the cell in row (0: the headings) and column (0: the week numbers).
    QString cellText(int row, int column) const;
    QLabel *cell(int row, int column) const;

    void showPreviousMonth();
    void showNextMonth();

private:
    void fill();

    QLabel *m_title;
    QToolButton *m_previous;
    QToolButton *m_next;
    QGridLayout *m_grid;
    QDate m_selected;
    QDate m_month;
};
