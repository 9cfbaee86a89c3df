/*
 * A Prompter that puts every question and dialog over the widget held in m_parent. The parent may
 * be null when the prompter is made and can be given or replaced later with setParent.
 */
#pragma once

#include "common/Prompter.h"

class QWidget;

// The program's own Prompter: Qt message boxes and file dialogs over a parent window.
class MessageBoxPrompter : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget *parent = nullptr);
    void setParent(QWidget *parent);

    bool question(const QString &text) override;
    int choose(const QString &text, const QStringList &choices) override;
    void information(const QString &text) override;
    void message(const QString &text) override;
    void error(const QString &text) override;
    QString password(const QString &text) override;
    QString openFileName(const QString &folder, const QString &filter, const QString &title) override;
    QString saveFileName(const QString &suggestedPath, const QString &filter) override;
    QColor chooseColor(const QColor &initial) override;
    bool chooseFont(QFont &font) override;

private:
    // Null unless a parent was passed to the constructor or to setParent.
    QWidget *m_parent;
};
