#include "app/MessageBoxPrompter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

MessageBoxPrompter::MessageBoxPrompter(QWidget *parent)
    : m_parent(parent)
{
}

void MessageBoxPrompter::setParent(QWidget *parent)
{
    m_parent = parent;
}

bool MessageBoxPrompter::question(const QString &text)
{
    return QMessageBox::question(m_parent, QStringLiteral("Kavimo"), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

int MessageBoxPrompter::choose(const QString &text, const QStringList &choices)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kavimo"), text, QMessageBox::NoButton, m_parent);
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.constFirst()));
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

void MessageBoxPrompter::information(const QString &text)
{
    QMessageBox::information(m_parent, QStringLiteral("Kavimo Information"), text);
}

void MessageBoxPrompter::message(const QString &text)
{
    QMessageBox::information(m_parent, QStringLiteral("Kavimo"), text);
}

void MessageBoxPrompter::error(const QString &text)
{
    QMessageBox::critical(m_parent, QStringLiteral("Kavimo Error"), text);
}

QString MessageBoxPrompter::password(const QString &text)
{
    return QInputDialog::getText(m_parent, QStringLiteral("Kavimo"), text, QLineEdit::Password);
}

QString MessageBoxPrompter::openFileName(const QString &folder, const QString &filter, const QString &title)
{
    return QFileDialog::getOpenFileName(m_parent, title, folder, filter);
}

QString MessageBoxPrompter::saveFileName(const QString &suggestedPath, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_parent, QString(), suggestedPath, filter);
}

QColor MessageBoxPrompter::chooseColor(const QColor &initial)
{
    return QColorDialog::getColor(initial, m_parent);
}

bool MessageBoxPrompter::chooseFont(QFont &font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, m_parent);
    if (ok)
        font = chosen;
    return ok;
}
