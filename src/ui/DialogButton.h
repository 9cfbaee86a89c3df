#pragma once

class QPushButton;

// The push buttons along a dialog's foot: known by their name, with a caption and a
// hint; Enter in a field of the dialog does not press them.
namespace DialogButton {
QPushButton *make(const char *name, const char *caption, const char *hint = nullptr);
}
