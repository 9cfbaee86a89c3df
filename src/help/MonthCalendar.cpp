#include "help/MonthCalendar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int Weeks = 6;
const char *const DayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The short month name: the system's own when its language has one, else English.
QString monthName(int month)
{
    const QLocale system = QLocale::system();
    if (system.language() != QLocale::C && system.language() != QLocale::English)
        return system.monthName(month, QLocale::ShortFormat);
    return QLatin1String(MonthNames[month - 1]);
}

} // namespace

MonthCalendar::MonthCalendar(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel)
    , m_previous(new QToolButton)
    , m_next(new QToolButton)
    , m_grid(new QGridLayout)
{
    setObjectName(QStringLiteral("PlannerCalendar1"));
    setAttribute(Qt::WA_StyledBackground);
    m_previous->setText(QStringLiteral("\u2039"));
    m_previous->setToolTip(QStringLiteral("Previous Month"));
    m_next->setText(QStringLiteral("\u203a"));
    m_next->setToolTip(QStringLiteral("Next Month"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setObjectName(QStringLiteral("CalendarTitle"));
    connect(m_previous, &QToolButton::clicked, this, &MonthCalendar::showPreviousMonth);
    connect(m_next, &QToolButton::clicked, this, &MonthCalendar::showNextMonth);

    auto *header = new QHBoxLayout;
    header->addWidget(m_previous);
    header->addWidget(m_title, 1);
    header->addWidget(m_next);
    m_grid->setSpacing(0);
    for (int row = 0; row <= Weeks; ++row) {
        for (int column = 0; column < 8; ++column) {
            auto *label = new QLabel;
            label->setAlignment(Qt::AlignCenter);
            label->setMinimumSize(26, 18);
            m_grid->addWidget(label, row, column);
        }
    }
    cell(0, 0)->setText(QStringLiteral("Wk"));
    for (int day = 0; day < 7; ++day)
        cell(0, day + 1)->setText(QLatin1String(DayNames[day]));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addLayout(header);
    layout->addLayout(m_grid);
    setSelectedDate(QDate::currentDate());
}

QLabel *MonthCalendar::cell(int row, int column) const
{
    QLayoutItem *item = m_grid->itemAtPosition(row, column);
    return item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
}

QString MonthCalendar::cellText(int row, int column) const
{
    const QLabel *label = cell(row, column);
    return label ? label->text() : QString();
}

void MonthCalendar::setSelectedDate(const QDate &date)
{
    m_selected = date;
    m_month = QDate(date.year(), date.month(), 1);
    fill();
}

void MonthCalendar::showPreviousMonth()
{
    m_month = m_month.addMonths(-1);
    fill();
}

void MonthCalendar::showNextMonth()
{
    m_month = m_month.addMonths(1);
    fill();
}

void MonthCalendar::fill()
{
    m_title->setText(monthName(m_month.month()) + QLatin1Char(' ') + QString::number(m_month.year()));
    const QString plain = QStringLiteral("QLabel { color: %1; background: transparent; font-weight: %2; }");
    for (int column = 0; column < 8; ++column)
        cell(0, column)->setStyleSheet(plain.arg(QStringLiteral("black"), QStringLiteral("bold")));
    // The weeks start on the Monday on or before the first of the month.
    QDate day = m_month.addDays(1 - m_month.dayOfWeek());
    for (int row = 1; row <= Weeks; ++row) {
        cell(row, 0)->setText(QString::number(day.weekNumber()));
        cell(row, 0)->setStyleSheet(plain.arg(QStringLiteral("#404040"), QStringLiteral("normal")));
        for (int column = 1; column <= 7; ++column, day = day.addDays(1)) {
            QLabel *label = cell(row, column);
            label->setText(QString::number(day.day()));
            if (day == m_selected)
                label->setStyleSheet(QStringLiteral("QLabel { color: white; background: #008080; font-weight: bold; }"));
            else if (day.month() != m_month.month())
                label->setStyleSheet(plain.arg(QStringLiteral("#808080"), QStringLiteral("normal")));
            else if (column >= 6)
                label->setStyleSheet(plain.arg(QStringLiteral("red"), QStringLiteral("normal")));
            else
                label->setStyleSheet(plain.arg(QStringLiteral("black"), QStringLiteral("normal")));
        }
    }
}
