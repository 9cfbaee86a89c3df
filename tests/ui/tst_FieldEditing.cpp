// Cut, Copy and Paste on a dialog's focused field, for each kind of field.

#include "ui/FieldEditing.h"

#include "TestMain.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <memory>

namespace {

enum class Kind { Line, Plain, Rich };

// A field of the kind holding text, with length characters from start selected.
std::unique_ptr<QWidget> fieldOf(Kind kind, const QString &text, int start, int length)
{
    if (kind == Kind::Line) {
        auto line = std::make_unique<QLineEdit>(text);
        line->setSelection(start, length);
        return line;
    }
    auto select = [&](auto *box) {
        box->setPlainText(text);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    };
    if (kind == Kind::Plain) {
        auto plain = std::make_unique<QPlainTextEdit>();
        select(plain.get());
        return plain;
    }
    auto rich = std::make_unique<QTextEdit>();
    select(rich.get());
    return rich;
}

QString textOf(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return plain->toPlainText();
    return qobject_cast<QTextEdit *>(field)->toPlainText();
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(FieldCommand)
Q_DECLARE_METATYPE(FieldScope)

class TestFieldEditing : public QObject
{
    Q_OBJECT

private slots:
    void commandsOnEachKindOfField_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<FieldCommand>("command");
        QTest::addColumn<FieldScope>("scope");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("clipboardAfter");

        // Every field starts as "one two three" with "two" selected, the clipboard as "pasted".
        const struct {
            const char *name;
            Kind kind;
        } kinds[] = {{"line", Kind::Line}, {"plain box", Kind::Plain}, {"rich box", Kind::Rich}};
        for (const auto &k : kinds) {
            auto row = [&](const char *what) -> QTestData & {
                return QTest::addRow("%s, %s", k.name, what);
            };
            row("cut the selection") << k.kind << FieldCommand::Cut << FieldScope::Selection << "one  three" << "two";
            row("copy the selection") << k.kind << FieldCommand::Copy << FieldScope::Selection << "one two three" << "two";
            row("paste over the selection") << k.kind << FieldCommand::Paste << FieldScope::Selection << "one pasted three" << "pasted";
            row("cut the whole field") << k.kind << FieldCommand::Cut << FieldScope::WholeField << "" << "one two three";
            row("copy the whole field") << k.kind << FieldCommand::Copy << FieldScope::WholeField << "one two three" << "one two three";
            row("paste is the same for the whole field") << k.kind << FieldCommand::Paste << FieldScope::WholeField << "one pasted three" << "pasted";
        }
    }

    void commandsOnEachKindOfField()
    {
        QFETCH(Kind, kind);
        QFETCH(FieldCommand, command);
        QFETCH(FieldScope, scope);
        QFETCH(QString, textAfter);
        QFETCH(QString, clipboardAfter);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        const std::unique_ptr<QWidget> field = fieldOf(kind, QStringLiteral("one two three"), 4, 3);

        QVERIFY(runFieldCommand(field.get(), command, scope));
        QCOMPARE(textOf(field.get()), textAfter);
        QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
    }

    // A copy of the whole field leaves it selected, so the Paste that follows replaces it.
    void pasteAfterCopyingTheWholeFieldReplacesIt()
    {
        QLineEdit field(QStringLiteral("old"));
        field.setCursorPosition(1);
        QVERIFY(runFieldCommand(&field, FieldCommand::Copy, FieldScope::WholeField));
        QApplication::clipboard()->setText(QStringLiteral("new"));
        QVERIFY(runFieldCommand(&field, FieldCommand::Paste));
        QCOMPARE(field.text(), QStringLiteral("new"));
    }

    // Without a selection Cut and Copy of the selection leave field and clipboard alone.
    void nothingSelectedNothingTaken()
    {
        QLineEdit field(QStringLiteral("kept"));
        field.deselect();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QVERIFY(runFieldCommand(&field, FieldCommand::Cut));
        QVERIFY(runFieldCommand(&field, FieldCommand::Copy));
        QCOMPARE(field.text(), QStringLiteral("kept"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void notAFieldIsLeftAlone()
    {
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QPushButton button(QStringLiteral("Cut me"));
        QVERIFY(!runFieldCommand(&button, FieldCommand::Cut, FieldScope::WholeField));
        QVERIFY(!runFieldCommand(nullptr, FieldCommand::Paste));
        QCOMPARE(button.text(), QStringLiteral("Cut me"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }
};

KAVIMO_TEST_MAIN(TestFieldEditing)
#include "tst_FieldEditing.moc"
