// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display_text.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace display_text {
namespace {

constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popDirectionalIsolate = 0x2069;

// Breaks a line, or changes the direction of what follows it.
bool unsafe(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) // C0, DEL, C1 (NEL among them)
           || c == 0x2028 || c == 0x2029        // line and paragraph separators
           || (c >= 0x202a && c <= 0x202e)      // embeddings and overrides
           || (c >= 0x2066 && c <= 0x2069);     // isolates
}

QString cleaned(const QString &name)
{
    QString out;
    out.reserve(name.size());
    bool inRun = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            // Nothing above U+FFFF breaks a line or turns the direction.
            out += c;
            out += name.at(++i);
            inRun = false;
        } else if (unsafe(c.unicode())) {
            if (!inRun)
                out += QLatin1Char(' ');
            inRun = true;
        } else {
            out += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
            inRun = false;
        }
    }
    return out.trimmed();
}

// Where a cut at no more than `limit` code units falls without splitting a
// surrogate pair.
qsizetype code_point_cut(const QString &text, qsizetype limit)
{
    if (limit > 0 && limit < text.size() && text.at(limit).isLowSurrogate())
        return limit - 1;
    return limit;
}

} // namespace

QString display_name(const QString &name, int max_chars)
{
    QString text = cleaned(name);
    if (text.isEmpty() || max_chars <= 0)
        return {};

    // Characters as the reader counts them: grapheme clusters. A cut keeps
    // max_chars - 1 of them and leaves room for the ellipsis.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0; // the end of the first max_chars - 1 characters
    qsizetype pos = 0;
    for (int count = 0; count < max_chars && pos < text.size(); ++count) {
        if (count == max_chars - 1)
            kept = pos;
        pos = finder.toNextBoundary();
    }
    qsizetype cut = pos < text.size() ? kept : text.size();
    // However few the characters, no more code units than the longest emoji
    // sequences take for each (a subdivision flag takes 14).
    const qsizetype unitLimit = qsizetype(max_chars) * 16;
    if (text.size() > unitLimit)
        cut = std::min(cut, unitLimit - 1);
    if (cut < text.size()) {
        text.truncate(code_point_cut(text, cut));
        text = text.trimmed() + QChar(0x2026);
    }
    return QChar(firstStrongIsolate) + text + QChar(popDirectionalIsolate);
}

} // namespace display_text
