#pragma once

#include "common/Prompter.h"

#include <QList>
#include <QStringList>

#include <optional>

// Answers the program's questions and dialogs from a script and records what it was shown.
class ScriptedPrompter : public Prompter
{
public:
    bool answer = true;          // what question() answers
    int choice = -1;             // what choose() answers: the box closed without a choice
    QList<QStringList> choicesOffered; // the buttons of each choose(); its text joins questions
    QString fileName;            // what the file dialogs answer
    QString typedPassword;       // what password() answers
    QStringList passwordQuestions;
    QColor color;                // what the colour dialog answers (invalid: cancel)
    std::optional<QFont> font;   // what the font dialog answers (none: cancel)
    QStringList questions;       // texts of the questions asked
    QStringList informations;    // texts of the information boxes shown
    QStringList messages;        // texts of the OK boxes captioned with the program's title
    QStringList errors;          // texts of the error boxes shown
    QStringList fileTitles;      // titles of the file-open dialogs shown
    QList<QColor> colorsShown;   // what each colour dialog was opened with
    QList<QFont> fontsShown;     // what each font dialog was opened with
    QStringList suggestedPaths;  // what the save dialogs proposed

    bool question(const QString &text) override
    {
        questions << text;
        return answer;
    }
    int choose(const QString &text, const QStringList &choices) override
    {
        questions << text;
        choicesOffered << choices;
        return choice;
    }
    void information(const QString &text) override { informations << text; }
    void message(const QString &text) override { messages << text; }
    void error(const QString &text) override { errors << text; }
    QString password(const QString &text) override
    {
        passwordQuestions << text;
        return typedPassword;
    }
    QString openFileName(const QString &, const QString &, const QString &title) override
    {
        fileTitles << title;
        return fileName;
    }
    QColor chooseColor(const QColor &initial) override
    {
        colorsShown << initial;
        return color;
    }
    bool chooseFont(QFont &chosen) override
    {
        fontsShown << chosen;
        if (font)
            chosen = *font;
        return font.has_value();
    }
    QString saveFileName(const QString &suggestedPath, const QString &) override
    {
        suggestedPaths << suggestedPath;
        return fileName;
    }
};
