#pragma once

#include "common/Clock.h"

// A clock that shows what the test sets.
class FixedClock : public Clock
{
public:
    QDateTime time = QDateTime(QDate(2026, 12, 12), QTime(10, 11, 12));
    QDateTime now() const override { return time; }
};
