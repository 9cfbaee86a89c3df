#pragma once

class QWidget;

// The Cut, Copy and Paste of a dialog's Edit menu, run on the field that has the focus.
enum class FieldCommand { Cut, Copy, Paste };

// What Cut and Copy take: the selected text, or the whole field whatever is selected. A
// whole field is left selected, so a Paste after Copy replaces it.
enum class FieldScope { Selection, WholeField };

// Runs command on field, a line edit or a plain or rich text box; false, and nothing
// done, when field is none of them or null, so a dialog passes its focused field as it is.
bool runFieldCommand(QWidget *field, FieldCommand command, FieldScope scope = FieldScope::Selection);
