#pragma once

#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <vector>

struct sqlite3_stmt;

namespace vandrelo {

// One value of a stored row, as the engine gave it: a view into the store, valid until the
// store next changes.
struct StoredCell {
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    const char* bytes = nullptr;  // the text (UTF-8) or blob; the number's bytes otherwise
    std::size_t size = 0;

    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Real; }
    bool isText() const { return kind == Kind::Text || kind == Kind::Blob; }
    qint64 integer() const;
    double real() const;  // an integer as a double too
    QVariant toVariant() const;
};

// The rows of a record set, each packed into one run of bytes as the engine gave them: a text
// is kept as its UTF-8 bytes, a number in as few bytes as it needs, and a value becomes a
// QVariant only when it is read. A list of 20,000 songs then takes about as much memory as the
// archive's table itself, where one QVariant per value took five times the file.
//
// A row is a header (its own length, then one code per column: the value's kind and size) and
// the values after it. All rows lie in one buffer; a row that changes is written anew at its end
// and the buffer is packed again once half of it is left over.
class RowStore {
public:
    explicit RowStore(int columns = 0);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    RowStore(RowStore&& other) noexcept;
    RowStore& operator=(RowStore&& other) noexcept;

    int columns() const { return columns_; }
    int count() const { return static_cast<int>(starts_.size()); }
    bool isEmpty() const { return starts_.empty(); }

    StoredCell cell(int row, int column) const;

    // Adds the statement's current row (its first columns() columns) at the end.
    void appendFrom(sqlite3_stmt* statement);
    // Adds a row of nulls at the end.
    void appendNulls();
    // Writes the statement's current row in place of a row.
    void replaceFrom(int row, sqlite3_stmt* statement);
    void replaceWithNulls(int row);
    void remove(int row);

    // Frees what loading left over; the rows stay as they are.
    void squeeze();
    // Bytes taken on the heap, for the benchmarks.
    std::size_t heapBytes() const;

private:
    // Packs the statement's row (or nulls) at the end of the buffer; returns where it starts.
    std::size_t pack(sqlite3_stmt* statement);
    std::size_t rowSize(std::size_t start) const;
    void reserve(std::size_t bytes);
    void dropLeftOvers();

    int columns_ = 0;
    char* bytes_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    std::size_t leftOver_ = 0;  // bytes of rows replaced or removed, still in the buffer
    std::vector<std::size_t> starts_;
    // One value's kind, size and bytes while a row is packed; kept to spare an allocation a row.
    struct Pending {
        StoredCell::Kind kind;
        std::size_t size;
        const void* bytes;
        unsigned char number[8];
    };
    std::vector<Pending> pending_;
};

}  // namespace vandrelo
