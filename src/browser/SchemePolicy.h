#pragma once

#include <QString>
#include <QUrl>

// Which addresses the program opens: web pages (http, https), local files, data, the
// blank page and the source view of those. The engine's own internal pages, script
// addresses and other programs' schemes are refused: several of the engine's pages
// crash or hang the whole program on purpose.
namespace SchemePolicy {

// The longest address the engine loads; longer ones are refused before any window opens.
constexpr qsizetype MaxAddressLength = 2 * 1024 * 1024;

// The address text stands for, read the way a browser's address box reads it:
// "a.org", "www.a.org", a local path, blanks around it. Invalid when it names none.
QUrl addressOf(const QString &text);

// True when the program opens address.
bool allows(const QUrl &address);

// True when address shows a local file: a file address or the source view of one.
bool isLocal(const QUrl &address);

// True when text names an address the program opens.
bool opens(const QString &text);

// What the user is told when text names no address the program opens.
QString refusal(const QString &text);

} // namespace SchemePolicy
