/*
 * Packs result rows into one growing byte buffer. pack encodes a statement's current row as a
 * varint header of per-column codes (size shifted left three bits, kind in the low bits) followed
 * by the raw value bytes, and starts_ keeps each row's offset. cell decodes a value by walking the
 * header and summing the sizes before its column, so cells are views into the buffer that any
 * later write may move. Replaced and removed rows stay in the buffer, counted in leftOver_, until
 * dropLeftOvers copies the live rows into a fresh one. pending_ is scratch that every pack reuses.
 */
#include "archive/row_store.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vandrelo {

namespace {

using Byte = unsigned char;

// Unsigned numbers in 7-bit groups, lowest first: a code of a short value takes one byte.
std::size_t varintSize(std::uint64_t value) {
    std::size_t size = 1;
    // 300 needs nine bits, so it takes two bytes; anything below 128 takes one.
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

// Writes 300 as 0xAC (its low seven bits with the continuation bit set) and then 0x02.
Byte* writeVarint(Byte* at, std::uint64_t value) {
    while (value >= 0x80) {
        *at++ = static_cast<Byte>(value | 0x80);
        value >>= 7;
    }
    *at++ = static_cast<Byte>(value);
    return at;
}

std::uint64_t readVarint(const Byte*& at) {
    std::uint64_t value = 0;
    int shift = 0;
    Byte byte = 0;
    do {
        // Reads until a byte without the continuation bit; the caller's pointer is left just past
        // the varint.
        byte = *at++;
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        shift += 7;
    } while ((byte & 0x80) != 0);
    return value;
}

constexpr int kKindBits = 3;

// Three bits hold the five kinds (0 to 4): a text of 5 bytes, kind 3, gives (5 << 3) | 3 = 43.
std::uint64_t codeOf(StoredCell::Kind kind, std::size_t size) {
    return (static_cast<std::uint64_t>(size) << kKindBits) | static_cast<std::uint64_t>(kind);
}

// The fewest low bytes of a two's-complement integer that give it back when sign-extended;
// none for 0.
std::size_t integerSize(qint64 value) {
    // 0 needs no bytes, -1 and 127 need one, and 128 needs two because 0x80 alone sign-extends to
    // -128. The loop stops at 8 without testing, since eight bytes hold any value.
    std::size_t size = 0;
    while (size < 8) {
        const int bits = static_cast<int>(size) * 8;
        const qint64 back =
            size == 0 ? 0
                      : static_cast<qint64>(static_cast<std::uint64_t>(value) << (64 - bits)) >>
                            (64 - bits);
        if (back == value) {
            break;
        }
        ++size;
    }
    return size;
}

}  // namespace

qint64 StoredCell::integer() const {
    // A real read as an integer is truncated toward zero.
    if (kind == Kind::Real) {
        return static_cast<qint64>(real());
    }
    // A zero-length integer is the stored form of 0.
    if (kind != Kind::Integer || size == 0) {
        return 0;
    }
    std::uint64_t raw = 0;
    for (std::size_t i = 0; i < size; ++i) {
        raw |= static_cast<std::uint64_t>(static_cast<Byte>(bytes[i])) << (8 * i);
    }
    // The top byte read is sign-extended: the single byte 0xFF shifts left by 56 and
    // arithmetically back, giving -1.
    const int unused = 64 - static_cast<int>(size) * 8;
    return unused == 0 ? static_cast<qint64>(raw) : static_cast<qint64>(raw << unused) >> unused;
}

double StoredCell::real() const {
    if (kind == Kind::Integer) {
        return static_cast<double>(integer());
    }
    if (kind != Kind::Real) {
        return 0.0;
    }
    double value = 0.0;
    // memcpy, since the bytes in the buffer need not be aligned for a double.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

QVariant StoredCell::toVariant() const {
    switch (kind) {
        case Kind::Null:
            return {};
        case Kind::Integer:
            return QVariant(static_cast<qlonglong>(integer()));
        case Kind::Real:
            return QVariant(real());
        case Kind::Text:
            return QVariant(QString::fromUtf8(bytes, static_cast<qsizetype>(size)));
        case Kind::Blob:
            return QVariant(QByteArray(bytes, static_cast<qsizetype>(size)));
    }
    return {};
}

RowStore::RowStore(int columns) : columns_(columns) {}

RowStore::~RowStore() {
    std::free(bytes_);
}

RowStore::RowStore(RowStore&& other) noexcept
    : columns_(other.columns_),
      bytes_(std::exchange(other.bytes_, nullptr)),
      used_(std::exchange(other.used_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      leftOver_(std::exchange(other.leftOver_, 0)),
      starts_(std::move(other.starts_)) {}

RowStore& RowStore::operator=(RowStore&& other) noexcept {
    if (this != &other) {
        std::free(bytes_);
        columns_ = other.columns_;
        bytes_ = std::exchange(other.bytes_, nullptr);
        used_ = std::exchange(other.used_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        leftOver_ = std::exchange(other.leftOver_, 0);
        starts_ = std::move(other.starts_);
        // The scratch is not taken from the other store, as every pack resizes it anyway.
        pending_.clear();
    }
    return *this;
}

StoredCell RowStore::cell(int row, int column) const {
    // Precondition: row and column are in range; no bounds are checked.
    const Byte* at = reinterpret_cast<const Byte*>(bytes_) + starts_[static_cast<std::size_t>(row)];
    const std::uint64_t headerSize = readVarint(at);
    // The header size is measured from after its own varint, so the values start right after the
    // codes.
    const Byte* values = at + headerSize;
    std::size_t offset = 0;
    for (int c = 0; c < column; ++c) {
        // Each earlier column's size is added: with sizes 2, 0 and 5, column 2 starts at offset 2.
        offset += static_cast<std::size_t>(readVarint(at) >> kKindBits);
    }
    const std::uint64_t code = readVarint(at);
    StoredCell cell;
    cell.kind = static_cast<StoredCell::Kind>(code & ((1U << kKindBits) - 1));
    cell.size = static_cast<std::size_t>(code >> kKindBits);
    cell.bytes = reinterpret_cast<const char*>(values + offset);
    return cell;
}

std::size_t RowStore::rowSize(std::size_t start) const {
    const Byte* begin = reinterpret_cast<const Byte*>(bytes_) + start;
    const Byte* at = begin;
    const std::uint64_t headerSize = readVarint(at);
    const Byte* values = at + headerSize;
    std::size_t size = 0;
    for (int c = 0; c < columns_; ++c) {
        size += static_cast<std::size_t>(readVarint(at) >> kKindBits);
    }
    // The header varint plus the codes and all the value bytes, which is the total pack wrote for
    // this row.
    return static_cast<std::size_t>(values - begin) + size;
}

void RowStore::reserve(std::size_t bytes) {
    if (capacity_ - used_ >= bytes) {
        return;
    }
    // Grows to at least 4096 bytes, then by half each time, but never less than what is needed
    // now.
    std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_ + capacity_ / 2;
    if (capacity < used_ + bytes) {
        capacity = used_ + bytes;
    }
    // realloc moves a large buffer by remapping its pages rather than copying them.
    void* grown = std::realloc(bytes_, capacity);
    if (grown == nullptr) {
        // On failure realloc leaves the old buffer, so the store remains usable after the
        // exception.
        throw std::bad_alloc();
    }
    bytes_ = static_cast<char*>(grown);
    capacity_ = capacity;
}

std::size_t RowStore::pack(sqlite3_stmt* statement) {
    pending_.resize(static_cast<std::size_t>(columns_));
    std::size_t headerSize = 0;
    std::size_t valuesSize = 0;
    for (int c = 0; c < columns_; ++c) {
        Pending& value = pending_[static_cast<std::size_t>(c)];
        value.kind = StoredCell::Kind::Null;
        value.size = 0;
        value.bytes = nullptr;
        // A null statement stores a row whose every column is null with size 0.
        switch (statement == nullptr ? SQLITE_NULL : sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER: {
                const qint64 number = sqlite3_column_int64(statement, c);
                value.kind = StoredCell::Kind::Integer;
                value.size = integerSize(number);
                for (std::size_t i = 0; i < value.size; ++i) {
                    value.number[i] =
                        static_cast<Byte>(static_cast<std::uint64_t>(number) >> (8 * i));
                }
                value.bytes = value.number;
                break;
            }
            case SQLITE_FLOAT: {
                const double number = sqlite3_column_double(statement, c);
                value.kind = StoredCell::Kind::Real;
                value.size = sizeof number;
                std::memcpy(value.number, &number, sizeof number);
                value.bytes = value.number;
                break;
            }
            case SQLITE_TEXT:
                value.kind = StoredCell::Kind::Text;
                // Text and blob bytes point into the statement's memory, valid only until its next
                // step, so they are copied into the buffer before pack returns.
                value.bytes = sqlite3_column_text(statement, c);
                value.size = static_cast<std::size_t>(sqlite3_column_bytes(statement, c));
                break;
            case SQLITE_BLOB:
                value.kind = StoredCell::Kind::Blob;
                value.bytes = sqlite3_column_blob(statement, c);
                value.size = static_cast<std::size_t>(sqlite3_column_bytes(statement, c));
                break;
            default:
                break;
        }
        headerSize += varintSize(codeOf(value.kind, value.size));
        valuesSize += value.size;
    }
    // Sizes are computed first so that a single reserve covers the whole row and the write cannot
    // overrun.
    const std::size_t total = varintSize(headerSize) + headerSize + valuesSize;
    reserve(total);
    const std::size_t start = used_;
    // Offsets rather than pointers are kept in starts_, because reserve may move the buffer.
    Byte* at = writeVarint(reinterpret_cast<Byte*>(bytes_) + start, headerSize);
    for (const Pending& value : pending_) {
        at = writeVarint(at, codeOf(value.kind, value.size));
    }
    for (const Pending& value : pending_) {
        if (value.size > 0) {
            std::memcpy(at, value.bytes, value.size);
            at += value.size;
        }
    }
    used_ += total;
    return start;
}

void RowStore::appendFrom(sqlite3_stmt* statement) {
    const std::size_t start = pack(statement);
    starts_.push_back(start);
}

void RowStore::appendNulls() {
    appendFrom(nullptr);
}

void RowStore::replaceFrom(int row, sqlite3_stmt* statement) {
    const auto index = static_cast<std::size_t>(row);
    const std::size_t old = starts_[index];
    const std::size_t start = pack(statement);
    // The old row is measured only after pack, and the buffer it is read from may have moved by
    // then, which offsets allow.
    leftOver_ += rowSize(old);
    starts_[index] = start;
    // starts_ already points to the new row, so compaction copies only that one.
    dropLeftOvers();
}

void RowStore::replaceWithNulls(int row) {
    replaceFrom(row, nullptr);
}

void RowStore::remove(int row) {
    const auto index = static_cast<std::size_t>(row);
    leftOver_ += rowSize(starts_[index]);
    // Erasing shifts every later row down one index.
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(index));
    dropLeftOvers();
}

void RowStore::dropLeftOvers() {
    // Editing row after row (a setlist renumbered, marks written) leaves the old rows behind;
    // once they are half the buffer the rows are packed again, so the work stays in proportion.
    if (leftOver_ < 64 * 1024 || leftOver_ < used_ / 2) {
        return;
    }
    const std::size_t size = used_ - leftOver_;
    // Never zero bytes, so an empty store still gets a real buffer.
    char* packed = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
    if (packed == nullptr) {
        return;  // the rows stay where they are, and stay right
    }
    std::size_t at = 0;
    // Rows are copied in index order and their offsets rewritten; replaced and removed rows are
    // absent from starts_ and drop out.
    for (std::size_t& start : starts_) {
        const std::size_t length = rowSize(start);
        std::memcpy(packed + at, bytes_ + start, length);
        start = at;
        at += length;
    }
    std::free(bytes_);
    bytes_ = packed;
    used_ = at;
    capacity_ = size == 0 ? 1 : size;
    leftOver_ = 0;
}

void RowStore::squeeze() {
    pending_.clear();
    pending_.shrink_to_fit();
    starts_.shrink_to_fit();
    // An empty store keeps its buffer, if any, as it is.
    if (used_ == 0 || used_ == capacity_) {
        return;
    }
    // A failed shrink keeps the larger buffer; capacity_ changes only when realloc succeeds.
    void* fitted = std::realloc(bytes_, used_);
    if (fitted != nullptr) {
        bytes_ = static_cast<char*>(fitted);
        capacity_ = used_;
    }
}

std::size_t RowStore::heapBytes() const {
    // Counts allocated capacity, not only the bytes in use.
    return capacity_ + starts_.capacity() * sizeof(std::size_t) +
           pending_.capacity() * sizeof(Pending);
}

}  // namespace vandrelo
