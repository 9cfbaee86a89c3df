#pragma once

class QLabel;
class QWidget;

// The label over a side-panel page's tree: two lines at most, so that the tree below
// does not jump when a longer text arrives.
namespace PageLabel {
QLabel *make(QWidget *parent = nullptr);
}
