// The player's and the editor's reading of what vandrelo-jet-export writes: a stream broken,
// cut or made up anywhere, in pieces of any size, fails or completes within the parser's limits
// and never crashes the program that reads it.

#include "archive/jet/jet_protocol.h"
#include "archive/jet/jet_stream.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrelo;
    fuzz::InputReader input(data, size);
    // Small limits, so that the fuzzer reaches them.
    jet_stream::Parser::Limits limits;
    limits.bytes = 1 + input.byte() * 64;
    limits.values = 1 + input.byte();
    const std::uint8_t pieceSize = input.byte();
    const bool withMagic = input.flag();

    jet_stream::Parser parser(limits);
    const QByteArray magic(vandrelo::jet_protocol::kMagic);
    QByteArray stream = withMagic ? magic : QByteArray();
    stream += input.rest();
    // Fed in pieces as a pipe delivers them: a record may be cut anywhere.
    const qsizetype step = pieceSize == 0 ? stream.size() + 1 : pieceSize;
    for (qsizetype at = 0; at < stream.size() && !parser.failed(); at += step) {
        parser.feed(stream.mid(at, step));
    }
    if (parser.complete() && parser.failed()) {
        fuzz::fail("a stream both complete and failed");
    }
    if (parser.complete() && !parser.isList()) {
        for (const QList<QVariant>& row : parser.rows()) {
            if (row.size() != parser.columns().size()) {
                fuzz::fail("a complete table with a row of another width");
            }
        }
    }
    // The values one at a time, as the table's types read them.
    fuzz::InputReader values(data, size);
    const int type = values.byte();
    jet_stream::kindOfType(type);
    jet_stream::decodeValue(type, QByteArrayView(values.rest()));
    return 0;
}
