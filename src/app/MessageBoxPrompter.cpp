#include "app/MessageBoxPrompter.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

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

QString MessageBoxPrompter::openFileName(const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, QString(), folder, filter);
}

QString MessageBoxPrompter::saveFileName(const QString &suggestedPath, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_parent, QString(), suggestedPath, filter);
}
