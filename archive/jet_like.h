#pragma once

#include <QString>

namespace vandrelo {

// The pattern language of the archives' LIKE, as the older engine understood it: "*" any run of
// characters, "?" one character, "#" one digit, "[abc]" one of a set, "[a-z]" a range, "[!abc]"
// one character outside a set; "[*]" matches a literal star. Letter case is ignored.
bool jetLike(const QString& text, const QString& pattern);

}  // namespace vandrelo
