#pragma once

#include <QString>

// Texts of pages (titles, addresses) can be megabytes long; laying such a text out for a
// caption, a tab or a list row takes seconds each time. What is drawn is shortened
// here; the full text stays wherever it is kept or compared.
namespace ShownText {

// The longest text shown before it is cut.
constexpr qsizetype MaxLength = 300;

// text, or its beginning followed by "…" when it is longer than MaxLength.
QString shorten(const QString &text);

} // namespace ShownText
