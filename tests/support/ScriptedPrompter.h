#pragma once

#include "common/Prompter.h"

#include <QStringList>

// Answers the program's questions and dialogs from a script and records what it was shown.
class ScriptedPrompter : public Prompter
{
public:
    bool answer = true;          // what question() answers
    QString fileName;            // what the file dialogs answer
    QStringList questions;       // texts of the questions asked
    QStringList informations;    // texts of the information boxes shown
    QStringList errors;          // texts of the error boxes shown
    QStringList suggestedPaths;  // what the save dialogs proposed

    bool question(const QString &text) override
    {
        questions << text;
        return answer;
    }
    void information(const QString &text) override { informations << text; }
    void error(const QString &text) override { errors << text; }
    QString openFileName(const QString &, const QString &) override { return fileName; }
    QString saveFileName(const QString &suggestedPath, const QString &) override
    {
        suggestedPaths << suggestedPath;
        return fileName;
    }
};
