#pragma once

#include <QByteArray>

namespace vandrelo::testing {

// Whether the groups of an RTF text are balanced: every "{" closed by a "}", never a "}" too
// many, escaped braces ("\{", "\}") and backslashes ("\\") not counted.
inline bool rtfBracesBalance(const QByteArray& rtf) {
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '\\') {
            ++i;  // the escaped character, or the first letter of a control word
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

}  // namespace vandrelo::testing
