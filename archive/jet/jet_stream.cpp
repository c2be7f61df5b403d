/*
 * Parses the helper's output stream piece by piece and decodes its values into Qt types.
 * Parser::feed appends each chunk to a buffer and calls parseRecord until a record is incomplete,
 * a record fails, or the end record is read. The parser's state moves from Magic to First, then to
 * ListNames or to Columns and Rows, and ends at Done or Failed. When the buffer stops in the
 * middle of a record, the scanning helpers report NeedMore. The record then stays in the buffer
 * and is scanned again from its start on the next feed. Counts and lengths are checked against
 * their limits as soon as they are read, so an oversized one fails before anything is allocated or
 * waited for. kindOfType and decodeValue map Jet type codes to the JetKind and QVariant types the
 * reader returns.
 */
#include "archive/jet/jet_stream.h"

#include "archive/jet/jet_protocol.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace vandrelo::jet_stream {

namespace proto = jet_protocol;

namespace {

// Ok means the item was consumed. NeedMore means the buffer ends inside it and nothing was
// consumed. Bad is a syntax error. TooLong is a length beyond the byte budget.
enum class Scan { Ok, NeedMore, Bad, TooLong };

// What a helper that keeps to the stream can write, whatever the file it reads. A size beyond
// these is refused as soon as it is read: nothing is allocated for it and no byte waited for.
constexpr qint64 kMaxTables = 32768;    // objects a Jet database can hold
constexpr qint64 kMaxColumns = 256;     // columns of a Jet table (255, and libmdb's 256)
constexpr qint64 kMaxColumnType = 255;  // a type code is one byte in the file
// A column's declared size must fit this before it is stored in the int jetSize.
constexpr qint64 kMaxColumnSize = 65535;
constexpr qint64 kMaxNameBytes = 1024;  // names have at most 64 characters
constexpr qint64 kMaxValueLength = std::numeric_limits<qint64>::max();  // only the room limits it

// A decimal count up to `terminator`, no greater than `max`. Nothing in the stream needs more
// than 15 digits.
Scan readCount(const char*& p, const char* end, qint64& value, char terminator, qint64 max) {
    // `p` moves past the terminator only on Ok. Example: "12:" with ':' and a max of 1024 gives
    // 12. Reaching the end without the terminator gives NeedMore and leaves `p` where it was.
    value = 0;
    const char* start = p;
    for (const char* q = p; q < end; ++q) {
        if (*q == terminator) {
            if (q == start) {
                return Scan::Bad;
            }
            p = q + 1;
            return Scan::Ok;
        }
        // A sixteenth digit is Bad, so at most 15 digits are multiplied in and the value cannot
        // overflow a qint64.
        if (*q < '0' || *q > '9' || q - start >= 15) {
            return Scan::Bad;
        }
        value = value * 10 + (*q - '0');
        // Checked at each digit, so a count over `max` fails before its terminator arrives.
        if (value > max) {
            return Scan::Bad;
        }
    }
    return Scan::NeedMore;
}

// A length-prefixed text of at most `maxLength` bytes, of which the stream may bring no more than
// `room` bytes from `p` on. TooLong tells a length beyond the room as soon as it is read.
Scan readText(const char*& p, const char* end, QByteArrayView& text, qint64 maxLength,
              qint64 room = std::numeric_limits<qint64>::max()) {
    // Works on a copy, so `p` moves only once the whole text is in the buffer.
    const char* q = p;
    qint64 length = 0;
    if (const Scan scan = readCount(q, end, length, ':', maxLength); scan != Scan::Ok) {
        return scan;
    }
    // `room` is counted from `p`, so the bytes of the length prefix are taken off first. Example:
    // a room of 10 and the prefix "9:" leave 8, so a length of 9 is TooLong before any of its
    // bytes arrive.
    if (length > room - (q - p)) {
        return Scan::TooLong;
    }
    if (end - q < length) {
        return Scan::NeedMore;
    }
    // The view points into the caller's buffer and is valid only while that buffer is unchanged.
    text = QByteArrayView(q, static_cast<qsizetype>(length));
    p = q + length;
    return Scan::Ok;
}

// Consumes one byte and compares it with `c`; an empty buffer gives NeedMore.
Scan expect(const char*& p, const char* end, char c) {
    if (p == end) {
        return Scan::NeedMore;
    }
    return *p++ == c ? Scan::Ok : Scan::Bad;
}

// A text that is not exactly one integer is kept as a QString instead of breaking the row. For
// example "1e3" reads only its "1" and so comes back as text. Booleans "-1" and "0" become
// integers.
QVariant wholeNumber(QByteArrayView text) {
    qlonglong value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return QString::fromLatin1(text);
    }
    return value;
}

// Same rule for reals: a Currency "12.3400" gives 12.34, and anything from_chars cannot read to
// its end stays text.
QVariant realNumber(QByteArrayView text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return QString::fromLatin1(text);
    }
    return value;
}

// "YYYY-MM-DD HH:MM:SS" with an optional ".mmm"; the year may have a sign or more digits.
QVariant dateTime(QByteArrayView text) {
    const char* p = text.data();
    const char* end = p + text.size();
    // Reads one int. A nonzero `after` must follow it exactly and is skipped; with 0 the field may
    // end anywhere.
    auto field = [&](int& value, char after) {
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || (after && (next == end || *next != after))) {
            return false;
        }
        p = after ? next + 1 : next;
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    // Any missing separator or unreadable field gives an invalid QDateTime.
    if (!field(year, '-') || !field(month, '-') || !field(day, ' ') || !field(hour, ':') ||
        !field(minute, ':') || !field(second, 0)) {
        return QDateTime();
    }
    // A fraction after the seconds is read as a whole number of milliseconds. Any other trailing
    // byte makes the value invalid.
    if (p != end && (*p++ != '.' || !field(ms, 0))) {
        return QDateTime();
    }
    if (p != end) {
        return QDateTime();
    }
    // A part out of range gives an invalid QDate or QTime, and so an invalid QDateTime. Qt::UTC
    // keeps the stored clock time with no zone shift.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

}  // namespace

// Currency and Decimal count as Number along with the integer types. Replication IDs, Complex and
// unknown codes fall to Other.
JetKind kindOfType(int jetType) {
    switch (jetType) {
        case proto::kText:
        case proto::kMemo:
            return JetKind::Text;
        case proto::kByte:
        case proto::kInt:
        case proto::kLongInt:
        case proto::kMoney:
        case proto::kFloat:
        case proto::kDouble:
        case proto::kNumeric:
            return JetKind::Number;
        case proto::kBool:
            return JetKind::Boolean;
        case proto::kDateTime:
            return JetKind::Date;
        case proto::kBinary:
        case proto::kOle:
            return JetKind::Binary;
        default:
            return JetKind::Other;
    }
}

// Complex is read as a whole number even though its kind is Other. Binary, OLE and unknown codes
// keep their raw bytes.
QVariant decodeValue(int jetType, QByteArrayView text) {
    switch (jetType) {
        case proto::kText:
        case proto::kMemo:
            return QString::fromUtf8(text);
        case proto::kBool:
        case proto::kByte:
        case proto::kInt:
        case proto::kLongInt:
        case proto::kComplex:
            return wholeNumber(text);
        case proto::kMoney:
        case proto::kFloat:
        case proto::kDouble:
        case proto::kNumeric:
            return realNumber(text);
        case proto::kDateTime:
            return dateTime(text);
        case proto::kRepId:
            return QString::fromLatin1(text);
        default:
            return text.toByteArray();
    }
}

void Parser::feed(QByteArrayView bytes) {
    // Once the parser is Done or Failed, input is ignored. The exception is non-empty data after
    // the end, which turns Done into Failed. Empty chunks, which runHelper feeds while it waits,
    // change nothing.
    if (state_ == State::Failed || state_ == State::Done) {
        if (state_ == State::Done && !bytes.isEmpty()) {
            fail(QStringLiteral("data after the end record"));
        }
        return;
    }
    // offset_ counts bytes already consumed and dropped, and buffer_ holds those still pending, so
    // together they are the whole stream so far. Example: with a limit of 100, an offset of 70 and
    // 20 bytes buffered, a chunk of 11 fails and one of 10 is taken.
    if (bytes.size() > limits_.bytes - offset_ - buffer_.size()) {
        failOverLimit(QStringLiteral("the stream is longer than %1 bytes").arg(limits_.bytes));
        return;
    }
    buffer_.append(bytes.data(), bytes.size());
    // Each Parsed step has moved pos_ forward; NeedMore or Broken ends the loop.
    while (state_ != State::Done && state_ != State::Failed) {
        if (parseRecord() != Step::Parsed) {
            break;
        }
    }
    // Bytes after the end record in the same chunk are also refused.
    if (state_ == State::Done && pos_ != buffer_.size()) {
        fail(QStringLiteral("data after the end record"));
    }
    // Consumed bytes are dropped only here, after the loop, because the views made while scanning
    // point into buffer_.
    buffer_.remove(0, pos_);
    offset_ += pos_;
    pos_ = 0;
}

// Always returns Broken, so callers can return it directly. problem_ holds the latest reason only.
Parser::Step Parser::fail(const QString& why) {
    state_ = State::Failed;
    problem_ = why;
    return Step::Broken;
}

Parser::Step Parser::failOverLimit(const QString& why) {
    overLimit_ = true;
    return fail(why);
}

// The bytes the stream may still bring from `p` on: the byte limit minus the position of `p` in
// the whole stream.
qint64 Parser::roomAt(const char* p) const {
    return limits_.bytes - offset_ - (p - buffer_.constData());
}

Parser::Step Parser::parseRecord() {
    const char* p = buffer_.constData() + pos_;
    const char* end = buffer_.constData() + buffer_.size();
    // This makes sure at least one byte is there, which each case below reads before any other
    // check.
    if (p == end) {
        return Step::NeedMore;
    }
    // Turns a scan into a bool and fails the parser on Bad or TooLong. NeedMore gives false
    // without failing.
    auto scanned = [&](Scan scan, const char* what) {
        if (scan == Scan::Bad || scan == Scan::TooLong) {
            fail(QStringLiteral("malformed %1").arg(QLatin1String(what)));
        }
        return scan == Scan::Ok;
    };
    // Used after a false scan: Broken if the parser failed, otherwise NeedMore, with pos_ left at
    // the start of the record.
    const auto broken = [this] { return state_ == State::Failed ? Step::Broken : Step::NeedMore; };

    switch (state_) {
        case State::Magic: {
            const qsizetype magic = static_cast<qsizetype>(std::strlen(proto::kMagic));
            // A short buffer is compared with the magic as far as it goes, so a foreign stream
            // fails on its first bytes instead of waiting for all six.
            if (end - p < magic) {
                return std::memcmp(p, proto::kMagic, static_cast<size_t>(end - p)) == 0
                           ? Step::NeedMore
                           : fail(QStringLiteral("not a stream of vandrelo-jet-export"));
            }
            if (std::memcmp(p, proto::kMagic, static_cast<size_t>(magic)) != 0) {
                return fail(QStringLiteral("not a stream of vandrelo-jet-export"));
            }
            pos_ += magic;
            state_ = State::First;
            return Step::Parsed;
        }
        case State::First: {
            // `p` is a local copy; pos_ moves only once the whole record has been read.
            const char tag = *p++;
            if (tag == proto::kListTag) {
                if (!scanned(readCount(p, end, expected_, '\n', kMaxTables), "list record")) {
                    return broken();
                }
                isList_ = true;
                state_ = State::ListNames;
            } else if (tag == proto::kTableTag) {
                QByteArrayView name;
                if (!scanned(readCount(p, end, expected_, ' ', kMaxColumns), "table record") ||
                    !scanned(readText(p, end, name, kMaxNameBytes), "table name") ||
                    !scanned(expect(p, end, '\n'), "table record")) {
                    return broken();
                }
                tableName_ = QString::fromUtf8(name);
                columns_.reserve(expected_);
                // A table with no columns goes straight to its rows.
                state_ = expected_ == 0 ? State::Rows : State::Columns;
            } else {
                return fail(QStringLiteral("unknown first record"));
            }
            pos_ = p - buffer_.constData();
            return Step::Parsed;
        }
        case State::ListNames:
        case State::Rows: {
            // The end record is tested first. A name always starts with a digit and a row with
            // 'R', so 'E' cannot be taken for either.
            if (*p == proto::kEndTag) {
                ++p;
                qint64 count = 0;
                // Rows are bounded by the value limit, because each row costs at least one value.
                const qint64 most = isList_ ? kMaxTables : limits_.values;
                if (!scanned(readCount(p, end, count, '\n', most), "end record")) {
                    return broken();
                }
                const qint64 seen = isList_ ? names_.size() : rows_.size();
                // For a table the count must equal the rows read. For a list it must also equal
                // the count announced at the start, so a list that stopped short fails here.
                if (count != seen || (isList_ && count != expected_)) {
                    return fail(QStringLiteral("the end record counts %1, the stream held %2")
                                    .arg(count)
                                    .arg(seen));
                }
                pos_ = p - buffer_.constData();
                state_ = State::Done;
                return Step::Parsed;
            }
            if (state_ == State::Rows) {
                return parseRow();
            }
            // A name beyond the announced count fails before it is read.
            if (names_.size() >= expected_) {
                return fail(QStringLiteral("more table names than the list announced"));
            }
            QByteArrayView name;
            if (!scanned(readText(p, end, name, kMaxNameBytes), "table name") ||
                !scanned(expect(p, end, '\n'), "table name")) {
                return broken();
            }
            names_.append(QString::fromUtf8(name));
            pos_ = p - buffer_.constData();
            return Step::Parsed;
        }
        case State::Columns: {
            qint64 type = 0;
            qint64 size = 0;
            QByteArrayView name;
            if (!scanned(expect(p, end, proto::kColumnTag), "column record") ||
                !scanned(readCount(p, end, type, ' ', kMaxColumnType), "column type") ||
                !scanned(readCount(p, end, size, ' ', kMaxColumnSize), "column size") ||
                !scanned(readText(p, end, name, kMaxNameBytes), "column name") ||
                !scanned(expect(p, end, '\n'), "column record")) {
                return broken();
            }
            JetColumn column;
            column.name = QString::fromUtf8(name);
            column.jetType = static_cast<int>(type);
            column.jetSize = static_cast<int>(size);
            column.kind = kindOfType(column.jetType);
            columns_.append(column);
            // Rows begin once the announced number of columns has been read.
            if (columns_.size() == expected_) {
                state_ = State::Rows;
            }
            pos_ = p - buffer_.constData();
            return Step::Parsed;
        }
        case State::Done:
        case State::Failed:
            break;
    }
    // feed never calls this in Done or Failed; Broken ends any loop that did.
    return Step::Broken;
}

// A row is decoded only once all of it has arrived, so that a long one coming in many pieces is
// scanned again but not converted again.
Parser::Step Parser::parseRow() {
    const char* start = buffer_.constData() + pos_;
    const char* end = buffer_.constData() + buffer_.size();
    const char* p = start;
    // parseRecord has made sure a byte is there and that it is not 'E'. Anything but 'R' breaks
    // the stream.
    if (*p++ != proto::kRowTag) {
        return fail(QStringLiteral("unknown record among the rows"));
    }
    // Each value takes room in memory however few bytes it had in the stream (a NULL has one),
    // and a row without columns still takes a row.
    const qint64 cost = std::max<qint64>(columns_.size(), 1);
    // Checked before the row is scanned, so a stream over the value limit fails at the next row.
    // Example: a table of 3 columns is charged 3 per row; a table with none is charged 1.
    if (cost > limits_.values - values_) {
        return failOverLimit(QStringLiteral("more than %1 values").arg(limits_.values));
    }
    // First pass: checks that every value is complete and within the byte room, without converting
    // anything. A NULL is the single byte 'N', which can never start a length.
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        if (p == end) {
            return Step::NeedMore;
        }
        if (*p == proto::kNullTag) {
            ++p;
            continue;
        }
        QByteArrayView text;
        switch (readText(p, end, text, kMaxValueLength, roomAt(p))) {
            case Scan::Ok:
                break;
            case Scan::NeedMore:
                return Step::NeedMore;
            case Scan::Bad:
                return fail(QStringLiteral("malformed value"));
            case Scan::TooLong:
                return failOverLimit(QStringLiteral("a value longer than the stream may be"));
        }
    }
    if (p == end) {
        return Step::NeedMore;
    }
    // The newline must follow the last value. Any other byte there means the row holds more values
    // than there are columns.
    if (*p != '\n') {
        return fail(QStringLiteral("a row has more values than columns"));
    }

    // Second pass over the same bytes, now known to be complete and well formed, so readText's
    // result needs no check here.
    QList<QVariant> row;
    row.reserve(columns_.size());
    p = start + 1;
    for (const JetColumn& column : columns_) {
        if (*p == proto::kNullTag) {
            ++p;
            row.append(QVariant());
            continue;
        }
        QByteArrayView text;
        readText(p, end, text, kMaxValueLength);
        row.append(decodeValue(column.jetType, text));
    }
    rows_.append(std::move(row));
    // values_ grows only when a row is complete, so a row scanned again after NeedMore is charged
    // once.
    values_ += cost;
    // pos_ moves past the row's newline.
    pos_ = p + 1 - buffer_.constData();
    return Step::Parsed;
}

}  // namespace vandrelo::jet_stream
