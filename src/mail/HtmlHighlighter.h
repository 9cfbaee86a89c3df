#pragma once

#include <QSyntaxHighlighter>

// Colours the HTML of a message's text as it shows in the text box: tags, comments,
// quoted strings and links.
class HtmlHighlighter : public QSyntaxHighlighter
{
public:
    explicit HtmlHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;
};
