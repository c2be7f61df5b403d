#include "archive/folded_text.h"

#include "archive/text_key.h"

#include <array>

namespace vandrelo {

namespace {

using Byte = unsigned char;

// The letters U+00C0 … U+00FF are written in UTF-8 as 0xC3 and a second byte 0x80 … 0xBF; what
// each becomes, by the low six bits of that second byte, 0 for itself.
struct Utf8Folds {
    Utf8Folds() {
        const QString& letters = foldedLetters();
        const QString& bases = foldedInto();
        for (qsizetype i = 0; i < letters.size(); ++i) {
            into.at(letters.at(i).unicode() - 0xC0) = static_cast<Byte>(bases.at(i).unicode());
        }
    }
    std::array<Byte, 0x40> into{};
};

const Utf8Folds& folds() {
    static const Utf8Folds table;
    return table;
}

// The bytes of a text's key, one at a time.
class FoldedBytes {
public:
    FoldedBytes(const char* text, std::size_t size)
        : at_(reinterpret_cast<const Byte*>(text)), end_(at_ + size) {}

    // The next byte, or -1 after the last.
    int next() {
        if (pending_ >= 0) {
            const int byte = pending_;
            pending_ = -1;
            return byte;
        }
        if (at_ == end_) {
            return -1;
        }
        const Byte byte = *at_++;
        if (byte >= 'A' && byte <= 'Z') {
            return byte + ('a' - 'A');
        }
        if (byte == 0xC3 && at_ != end_ && (*at_ & 0xC0) == 0x80) {
            const Byte second = *at_++;
            const Byte base = folds().into.at(second & 0x3F);
            if (base != 0) {
                return base;
            }
            pending_ = second;
        }
        return byte;
    }

private:
    const Byte* at_;
    const Byte* end_;
    int pending_ = -1;
};

}  // namespace

int compareFolded(const char* a, std::size_t aSize, const char* b, std::size_t bSize) {
    FoldedBytes x(a, aSize);
    FoldedBytes y(b, bSize);
    for (;;) {
        const int p = x.next();
        const int q = y.next();
        if (p != q) {
            return p < q ? -1 : 1;  // the end (-1) sorts first, as a shorter key does
        }
        if (p < 0) {
            return 0;
        }
    }
}

}  // namespace vandrelo
