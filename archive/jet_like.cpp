#include "archive/jet_like.h"

namespace vandrelo {

namespace {

QChar folded(QChar c) {
    return c.toCaseFolded();
}

// Matches the bracket expression starting at pattern[p] (just after '[') against c. Returns the
// index just after the closing ']' in `next`, or -1 when the bracket is not closed.
bool matchSet(const QString& pattern, qsizetype p, QChar c, qsizetype& next) {
    bool negate = false;
    if (p < pattern.size() && pattern.at(p) == QLatin1Char('!')) {
        negate = true;
        ++p;
    }
    bool matched = false;
    bool first = true;
    while (p < pattern.size() && (first || pattern.at(p) != QLatin1Char(']'))) {
        first = false;
        QChar low = folded(pattern.at(p));
        QChar high = low;
        if (p + 2 < pattern.size() && pattern.at(p + 1) == QLatin1Char('-') &&
            pattern.at(p + 2) != QLatin1Char(']')) {
            high = folded(pattern.at(p + 2));
            p += 3;
        } else {
            ++p;
        }
        const QChar fc = folded(c);
        if (fc >= low && fc <= high) {
            matched = true;
        }
    }
    if (p >= pattern.size()) {
        next = -1;
        return false;
    }
    next = p + 1;
    return matched != negate;
}

}  // namespace

bool jetLike(const QString& text, const QString& pattern) {
    // Iterative matching with a single backtrack point per star: linear in practice, never
    // exponential, whatever the user types.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern.at(p);
            if (pc == QLatin1Char('*')) {
                starP = ++p;
                starT = t;
                continue;
            }
            bool ok = false;
            qsizetype next = p + 1;
            if (pc == QLatin1Char('?')) {
                ok = true;
            } else if (pc == QLatin1Char('#')) {
                ok = text.at(t).isDigit();
            } else if (pc == QLatin1Char('[')) {
                ok = matchSet(pattern, p + 1, text.at(t), next);
                if (next < 0) {
                    return false;  // an unclosed bracket matches nothing
                }
            } else {
                ok = folded(pc) == folded(text.at(t));
            }
            if (ok) {
                ++t;
                p = next;
                continue;
            }
        }
        if (starP < 0) {
            return false;
        }
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace vandrelo
