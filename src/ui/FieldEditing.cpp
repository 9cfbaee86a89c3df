#include "ui/FieldEditing.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The three kinds of field share these slots but no base class that has them.
template <typename Field>
bool run(Field *field, FieldCommand command, FieldScope scope)
{
    if (command != FieldCommand::Paste && scope == FieldScope::WholeField)
        field->selectAll();
    switch (command) {
    case FieldCommand::Cut:
        field->cut();
        break;
    case FieldCommand::Copy:
        field->copy();
        break;
    case FieldCommand::Paste:
        field->paste();
        break;
    }
    return true;
}

} // namespace

bool runFieldCommand(QWidget *field, FieldCommand command, FieldScope scope)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return run(line, command, scope);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return run(plain, command, scope);
    if (auto *rich = qobject_cast<QTextEdit *>(field))
        return run(rich, command, scope);
    return false;
}
