// Text folding for the catalogue search: names and codes are compared in upper-case Latin
// letters (ş as S, İ and ı as I, ğ as G, ...), codes also without blanks, dashes, dots and
// slashes, so "1k0-698.151 a" finds 1K0698151A.
#pragma once

#include <QString>
#include <QStringList>

namespace kv::server {

// The longest search text in characters, and the most distinct words in it: a part code, an
// OEM number or a few name words fit many times over; a longer text is refused before any
// work, so one search can never hold the index for long.
inline constexpr int kMaxSearchChars = 100;
inline constexpr int kMaxSearchWords = 10;
// The most rows a stock search answers.
inline constexpr int kMaxSearchRows = 20000;

// Why a search text is refused (too long, too many words, a NUL character), in Turkish; empty
// when it can be searched.
QString searchTextProblem(const QString& text);

QString foldText(const QString& s);
QString normalizeCode(const QString& s);
// The folded words of a text (split on anything that is not a letter or a digit).
QStringList foldedWords(const QString& s);
// The words a search looks for: the folded words, each once, in the order they first appear.
QStringList searchWords(const QString& s);

}  // namespace kv::server
