#include "browser/FindBar.h"

#include "browser/BrowserControl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

FindBar::FindBar(BrowserControl *control, QWidget *parent)
    : QWidget(parent)
    , m_control(control)
    , m_field(new QLineEdit)
    , m_result(new QLabel)
{
    setObjectName(QStringLiteral("FindBar"));
    m_field->setObjectName(QStringLiteral("FindField"));
    m_field->setPlaceholderText(QStringLiteral("Find in Page"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(m_field->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 14);
    m_field->installEventFilter(this);
    m_result->setObjectName(QStringLiteral("FindResult"));
    m_result->setMinimumWidth(m_result->fontMetrics().horizontalAdvance(QStringLiteral("No matches")) + 8);

    const auto button = [this](const char *name, const QString &hint, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        return b;
    };
    QToolButton *previous = button("FindPreviousBtn", QStringLiteral("Previous Match"), QStyle::SP_ArrowUp);
    QToolButton *next = button("FindNextBtn", QStringLiteral("Next Match"), QStyle::SP_ArrowDown);
    QToolButton *done = button("FindCloseBtn", QStringLiteral("Close the Find Bar"), QStyle::SP_TitleBarCloseButton);
    connect(previous, &QToolButton::clicked, this, [this] { find(true); });
    connect(next, &QToolButton::clicked, this, [this] { find(false); });
    connect(done, &QToolButton::clicked, this, &FindBar::dismiss);
    connect(m_field, &QLineEdit::textChanged, this, [this] { find(false); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_field, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(m_result);
    layout->addWidget(done);
    hide();
}

void FindBar::open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::dismiss()
{
    hide();
    m_result->clear();
    m_control->findText(QString(), false, nullptr);
    m_control->setFocus();
}

void FindBar::find(bool backward)
{
    const QString text = m_field->text();
    if (text.isEmpty()) {
        m_result->clear();
        m_control->findText(QString(), false, nullptr);
        return;
    }
    QPointer<FindBar> self(this);
    m_control->findText(text, backward, [self](int matches, int active) {
        if (self)
            self->showResult(matches, active);
    });
}

void FindBar::showResult(int matches, int active)
{
    m_result->setText(matches > 0 ? QStringLiteral("%1 of %2").arg(active).arg(matches)
                                  : QStringLiteral("No matches"));
}

QString FindBar::result() const
{
    return m_result->text();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
