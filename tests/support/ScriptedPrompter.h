#pragma once

#include "common/Prompter.h"

#include <QStringList>

// Answers the program's questions and dialogs from a script and records what it was shown.
class ScriptedPrompter : public Prompter
{
public:
    bool answer = true;          // what question() answers
    QString fileName;            // what the file dialogs answer
    QString typedPassword;       // what password() answers
    QStringList passwordQuestions;
    QStringList questions;       // texts of the questions asked
    QStringList informations;    // texts of the information boxes shown
    QStringList messages;        // texts of the OK boxes captioned with the program's title
    QStringList errors;          // texts of the error boxes shown

    bool question(const QString &text) override
    {
        questions << text;
        return answer;
    }
    void information(const QString &text) override { informations << text; }
    void message(const QString &text) override { messages << text; }
    void error(const QString &text) override { errors << text; }
    QString password(const QString &text) override
    {
        passwordQuestions << text;
        return typedPassword;
    }
    QString openFileName(const QString &, const QString &) override { return fileName; }
    QString saveFileName(const QString &, const QString &) override { return fileName; }
};
