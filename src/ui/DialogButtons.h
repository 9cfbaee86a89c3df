#pragma once

#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;

// The push buttons along the bottom of a dialog ("Save", "Cancel", "Help").
namespace DialogButtons {
// A button with its name, caption and hint. Enter in an entry field does not press it.
QPushButton *make(const char *name, const QString &caption, const QString &hint);
// The buttons side by side, centred.
QHBoxLayout *row(std::initializer_list<QPushButton *> buttons);
}
