#pragma once

#include <QWidget>

class BrowserControl;
class QLabel;
class QLineEdit;
class QToolButton;

// The small bar under a page that finds text in it: typing finds the first place, Enter
// (or "Next") the next one, Shift+Enter (or "Previous") the one before; Escape or the
// close button hides the bar and clears the marks.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(BrowserControl *control, QWidget *parent = nullptr);

    // Shows the bar with its field focused and its text selected.
    void open();
    // Hides the bar and clears the marks on the page.
    void dismiss();
    // Finds the next (backward: previous) place of the field's text.
    void find(bool backward = false);

    QLineEdit *field() const { return m_field; }
    // What the last search found, as shown beside the field ("2 of 5", "No matches").
    QString result() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showResult(int matches, int active);

    BrowserControl *m_control;
    QLineEdit *m_field;
    QLabel *m_result;
};
