#pragma once

#include <QDateTime>

// Today's date and the current time come from here, so that tests can set them.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};
