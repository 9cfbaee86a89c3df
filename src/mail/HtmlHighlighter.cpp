#include "mail/HtmlHighlighter.h"

#include <QRegularExpression>

HtmlHighlighter::HtmlHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
}

void HtmlHighlighter::highlightBlock(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][^>\\s]*|/?>"));
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|'[^']*'"));
    static const QRegularExpression link(QStringLiteral("\\b(?:https?|ftp|mailto):[^\\s\"'<>]+"));
    static const QRegularExpression commentEnd(QStringLiteral("-->"));

    QTextCharFormat tagFormat;
    tagFormat.setForeground(QColor(0x00, 0x00, 0x80));
    tagFormat.setFontWeight(QFont::Bold);
    QTextCharFormat quotedFormat;
    quotedFormat.setForeground(QColor(0x80, 0x00, 0x00));
    QTextCharFormat linkFormat;
    linkFormat.setForeground(QColor(0x00, 0x00, 0xff));
    linkFormat.setFontUnderline(true);
    QTextCharFormat commentFormat;
    commentFormat.setForeground(QColor(0x00, 0x80, 0x00));
    commentFormat.setFontItalic(true);

    for (const auto &[pattern, format] : {std::pair{&tag, &tagFormat}, {&quoted, &quotedFormat}, {&link, &linkFormat}}) {
        auto matches = pattern->globalMatch(text);
        while (matches.hasNext()) {
            const auto match = matches.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), *format);
        }
    }

    // Comments may run over several lines.
    setCurrentBlockState(0);
    qsizetype start = previousBlockState() == 1 ? 0 : text.indexOf(QLatin1String("<!--"));
    while (start >= 0) {
        const auto end = commentEnd.match(text, start);
        const qsizetype length = end.hasMatch() ? end.capturedEnd() - start : text.size() - start;
        if (!end.hasMatch())
            setCurrentBlockState(1);
        setFormat(int(start), int(length), commentFormat);
        start = text.indexOf(QLatin1String("<!--"), start + length);
    }
}
