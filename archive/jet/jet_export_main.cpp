// vandrelo-jet-export FILE TABLE     writes one table of a Jet/ACE file
// vandrelo-jet-export --tables FILE  writes the names of its tables
//
// The output is the stream described in jet_protocol.h. libmdb trusts whatever it finds in a
// file, so on a damaged one it can crash, loop or allocate without end: that is why the reading
// runs in this separate process, which JetReader starts under a time and a memory limit and whose
// death it turns into an error for the user. What can be checked cheaply is checked here as well,
// so that the usual kinds of damage end with a clear exit code instead of a crash.
//
// The rows are walked here rather than through mdb_fetch_row(), because the bound-column interface
// reports a NULL and an empty text alike and cuts long memos at the bind size.

#include "archive/jet/jet_protocol.h"

#include <glib.h>  // before mdbtools.h, which expects it
#include <mdbtools.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace proto = vandrelo::jet_protocol;

constexpr int kRowOffsetMask = 0x1fff;
constexpr int kRowDeleted = 0x4000;

// Diagnostics go to the real standard error, which main() keeps aside before silencing libmdb.
int diagnosticFd = STDERR_FILENO;

int fail(int code, const std::string& message) {
    const std::string line = "vandrelo-jet-export: " + message + "\n";
    [[maybe_unused]] const ssize_t ignored = write(diagnosticFd, line.data(), line.size());
    return code;
}

// Buffered writes to a file descriptor; large values go straight through.
class Output {
public:
    explicit Output(int fd) : fd_(fd) { buffer_.reserve(kCapacity); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void put(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= kCapacity) {
            flush();
        }
    }
    void put(std::string_view bytes) {
        if (buffer_.size() + bytes.size() > kCapacity) {
            flush();
            if (bytes.size() >= kCapacity) {
                writeAll(bytes);
                return;
            }
        }
        buffer_.append(bytes);
    }
    void number(long long value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        put(std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    void text(std::string_view bytes) {
        number(static_cast<long long>(bytes.size()));
        put(':');
        put(bytes);
    }
    bool flush() {
        writeAll(buffer_);
        buffer_.clear();
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    static constexpr size_t kCapacity = 1 << 20;

    void writeAll(std::string_view bytes) {
        while (!failed_ && !bytes.empty()) {
            const ssize_t written = write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                failed_ = true;
                return;
            }
            bytes.remove_prefix(static_cast<size_t>(written));
        }
    }

    int fd_;
    std::string buffer_;
    bool failed_ = false;
};

std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t le64(const unsigned char* p) {
    return static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}

double leDouble(const unsigned char* p) {
    const std::uint64_t bits = le64(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float leFloat(const unsigned char* p) {
    const std::uint32_t bits = le32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <typename Real>
std::string_view shortest(Real value, char (&digits)[48]) {
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return {digits, static_cast<size_t>(end - digits)};
}

// Currency is a count of ten-thousandths; printed exactly, never through a double.
std::string_view moneyText(std::int64_t units, char (&digits)[48]) {
    const bool negative = units < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(units)
                                             : static_cast<std::uint64_t>(units);
    const int length = std::snprintf(digits, sizeof digits, "%s%llu.%04llu", negative ? "-" : "",
                                     static_cast<unsigned long long>(magnitude / 10000),
                                     static_cast<unsigned long long>(magnitude % 10000));
    return {digits, static_cast<size_t>(length)};
}

// A Jet date counts days from 1899-12-30 in its whole part; the fraction is the time of day,
// taken without its sign for dates before that day (-1.25 is 1899-12-29 06:00). libmdb's own
// conversion gives up outside 1899-2700, which the archives can hold (year 9999, year 100).
std::string_view dateText(double value, char (&digits)[48]) {
    constexpr double kDayMs = 86400000.0;
    if (!std::isfinite(value) || std::fabs(value) > 1e8) {
        digits[0] = '?';
        return {digits, 1};
    }
    const double whole = std::trunc(value);
    long long days = static_cast<long long>(whole);
    long long ms = std::llround(std::fabs(value - whole) * kDayMs);
    if (ms >= static_cast<long long>(kDayMs)) {
        ms -= static_cast<long long>(kDayMs);
        days += 1;
    }
    // Civil date from a day count (H. Hinnant's algorithm), counted from 0000-03-01.
    const long long z = days + 693899;  // 1899-12-30 from 0000-03-01
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const long long seconds = ms / 1000;
    int length = std::snprintf(digits, sizeof digits, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                               year, month, day, seconds / 3600, seconds / 60 % 60, seconds % 60);
    if (ms % 1000 != 0) {
        length += std::snprintf(digits + length, sizeof digits - static_cast<size_t>(length),
                                ".%03lld", ms % 1000);
    }
    return {digits, static_cast<size_t>(length)};
}

// The value of a memo or OLE field: inline in the row, in one row of a long-value page, or in a
// chain of such rows. False when the file does not hold together; a chain that points back into
// itself ends at the declared length at the latest, as every piece must add at least a byte.
bool readLongValue(MdbHandle* mdb, const unsigned char* field, int size, std::string& out) {
    out.clear();
    if (size == 0) {
        return true;
    }
    if (size < MDB_MEMO_OVERHEAD) {
        return false;
    }
    const std::uint32_t head = le32(field);
    if (head & 0x80000000u) {
        out.assign(reinterpret_cast<const char*>(field) + MDB_MEMO_OVERHEAD,
                   static_cast<size_t>(size - MDB_MEMO_OVERHEAD));
        return true;
    }
    void* page = nullptr;
    int start = 0;
    size_t length = 0;
    auto rowPointer = static_cast<int>(le32(field + 4));
    if (head & 0x40000000u) {
        if (mdb_find_pg_row(mdb, rowPointer, &page, &start, &length) != 0) {
            return false;
        }
        out.assign(static_cast<const char*>(page) + start, length);
        return true;
    }
    if (head & 0xff000000u) {
        return false;
    }
    const size_t declared = head;
    while (rowPointer != 0) {
        if (mdb_find_pg_row(mdb, rowPointer, &page, &start, &length) != 0 || length <= 4 ||
            out.size() + (length - 4) > declared) {
            return false;
        }
        const auto* row = static_cast<const unsigned char*>(page) + start;
        out.append(reinterpret_cast<const char*>(row) + 4, length - 4);
        rowPointer = static_cast<int>(le32(row));
    }
    return out.size() == declared;
}

// Puts each data page of the table into mdb->pg_buf in turn and calls visit() on it, walking the
// pages that the table's usage map names, as libmdb does, or every page of the file when the map
// is of a kind libmdb cannot read. False, with the reason in `problem`, when a page the map names
// is missing (a cut file) or visit() says so.
template <typename Visit>
bool forEachDataPage(MdbHandle* mdb, MdbTableDef* table, std::string& problem, Visit visit) {
    const ssize_t pageSize = mdb->fmt->pg_size;
    const auto ownDataPage = [&] {
        return mdb->pg_buf[0] == MDB_PAGE_DATA &&
               static_cast<unsigned long>(le32(mdb->pg_buf + 4)) == table->entry->table_pg;
    };
    guint32 current = 0;
    if (table->usage_map && table->map_sz > 0) {
        for (;;) {
            const gint32 next = mdb_map_find_next(mdb, table->usage_map,
                                                  static_cast<unsigned>(table->map_sz), current);
            if (next < 0) {
                break;
            }
            if (next == 0) {
                return true;
            }
            if (static_cast<guint32>(next) <= current) {
                problem = "the usage map of " + std::string(table->name) + " goes backwards";
                return false;
            }
            current = static_cast<guint32>(next);
            if (mdb_read_pg(mdb, current) != pageSize) {
                problem = "page " + std::to_string(current) + " of " + table->name +
                          " lies beyond the end of the file";
                return false;
            }
            if (ownDataPage() && !visit()) {
                return false;
            }
        }
    }
    for (guint32 page = std::max<guint32>(current + 1, 1); mdb_read_pg(mdb, page) == pageSize;
         ++page) {
        if (ownDataPage() && !visit()) {
            return false;
        }
    }
    return true;
}

// The catalog (MSysObjects, whose definition is on page 2) must be whole: libmdb stops reading it
// without a word at the first missing page, and a cut file would then seem to lack its tables.
bool catalogIntact(MdbHandle* mdb, std::string& problem) {
    MdbCatalogEntry objects{};
    objects.mdb = mdb;
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
    MdbTableDef* table = mdb_read_table(&objects);
    if (!table) {
        problem = "the catalog cannot be read";
        return false;
    }
    const bool whole = forEachDataPage(mdb, table, problem, [] { return true; });
    mdb_free_tabledef(table);
    return whole;
}

class TableWriter {
public:
    TableWriter(MdbHandle* mdb, MdbTableDef* table, Output& out)
        : mdb_(mdb),
          table_(table),
          out_(out),
          fields_(std::max<size_t>(table->num_cols, MDB_MAX_COLS)),
          byColumn_(table->num_cols) {}

    void writeHeader() {
        out_.put(proto::kTableTag);
        out_.number(table_->num_cols);
        out_.put(' ');
        out_.text(table_->name);
        out_.put('\n');
        for (unsigned i = 0; i < table_->num_cols; ++i) {
            const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table_->columns, i));
            out_.put(proto::kColumnTag);
            out_.number(col->col_type);
            out_.put(' ');
            // Jet 4 and ACE store the size of a text in bytes of UCS-2; users think in characters.
            const bool wide = col->col_type == proto::kText && !IS_JET3(mdb_);
            out_.number(wide ? col->col_size / 2 : col->col_size);
            out_.put(' ');
            out_.text(col->name);
            out_.put('\n');
        }
    }

    bool writeRows() {
        return forEachDataPage(mdb_, table_, problem_, [this] { return writePage(); });
    }

    long long rows() const { return rows_; }
    const std::string& problem() const { return problem_; }

private:
    bool damaged(std::string what) {
        problem_ = std::move(what);
        return false;
    }

    bool writePage() {
        const int count = mdb_get_int16(mdb_->pg_buf, mdb_->fmt->row_count_offset);
        for (int row = 0; row < count; ++row) {
            int start = 0;
            size_t size = 0;
            // libmdb skips rows whose offsets make no sense without a word; so do we, so that the
            // rows match what mdb-export gives.
            if (mdb_find_row(mdb_, row, &start, &size) != 0 || size == 0 || (start & kRowDeleted)) {
                continue;
            }
            start &= kRowOffsetMask;
            if (mdb_crack_row(table_, start, size, fields_.data()) < 0) {
                return damaged("row " + std::to_string(row) +
                               " of a page cannot be split into fields");
            }
            if (!writeRow()) {
                return false;
            }
            if (out_.failed()) {
                return damaged("standard output closed");
            }
        }
        return true;
    }

    bool writeRow() {
        std::fill(byColumn_.begin(), byColumn_.end(), nullptr);
        for (unsigned i = 0; i < table_->num_cols; ++i) {
            const int column = fields_[i].colnum;
            if (column < 0 || static_cast<unsigned>(column) >= table_->num_cols) {
                return damaged("a field names a column that does not exist");
            }
            byColumn_[static_cast<size_t>(column)] = &fields_[i];
        }
        out_.put(proto::kRowTag);
        for (unsigned i = 0; i < table_->num_cols; ++i) {
            const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table_->columns, i));
            if (!byColumn_[i] || !writeValue(*col, *byColumn_[i])) {
                return problem_.empty()
                           ? damaged(std::string("column ") + col->name + " has no value")
                           : false;
            }
        }
        out_.put('\n');
        ++rows_;
        return true;
    }

    static int fixedSize(int type) {
        switch (type) {
            case proto::kByte:
                return 1;
            case proto::kInt:
                return 2;
            case proto::kLongInt:
            case proto::kComplex:
            case proto::kFloat:
                return 4;
            case proto::kMoney:
            case proto::kDouble:
            case proto::kDateTime:
                return 8;
            case proto::kRepId:
                return 16;
            case proto::kNumeric:
                return 17;
            default:
                return 0;
        }
    }

    bool writeValue(const MdbColumn& col, const MdbField& field) {
        if (col.col_type == proto::kBool) {
            // A Yes/No value lives in the null mask: a cleared bit is No.
            out_.text(field.is_null ? "0" : "-1");
            return true;
        }
        if (field.is_null) {
            out_.put(proto::kNullTag);
            return true;
        }
        const int pageSize = static_cast<int>(mdb_->fmt->pg_size);
        if (field.start < 0 || field.siz < fixedSize(col.col_type) ||
            field.siz > pageSize - field.start) {
            return damaged(std::string("the value of column ") + col.name +
                           " lies outside its page");
        }
        const unsigned char* bytes = mdb_->pg_buf + field.start;
        char digits[48];
        switch (col.col_type) {
            case proto::kByte:
            case proto::kInt:
            case proto::kLongInt:
            case proto::kComplex: {
                const long long value = col.col_type == proto::kByte ? bytes[0]
                                        : col.col_type == proto::kInt
                                            ? static_cast<std::int16_t>(bytes[0] | bytes[1] << 8)
                                            : static_cast<std::int32_t>(le32(bytes));
                const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
                out_.text(std::string_view(digits, static_cast<size_t>(end - digits)));
                return true;
            }
            case proto::kMoney:
                out_.text(moneyText(static_cast<std::int64_t>(le64(bytes)), digits));
                return true;
            case proto::kFloat:
                out_.text(shortest(leFloat(bytes), digits));
                return true;
            case proto::kDouble:
                out_.text(shortest(leDouble(bytes), digits));
                return true;
            case proto::kDateTime:
                out_.text(dateText(leDouble(bytes), digits));
                return true;
            case proto::kNumeric:
                return writeOwned(
                    mdb_numeric_to_string(mdb_, field.start, col.col_scale, col.col_prec));
            case proto::kRepId:
                return writeOwned(mdb_uuid_to_string(mdb_->pg_buf, field.start));
            case proto::kText:
                return writeText(reinterpret_cast<const char*>(bytes),
                                 static_cast<size_t>(field.siz));
            case proto::kMemo:
                if (!readLongValue(mdb_, bytes, field.siz, longValue_)) {
                    return damaged(std::string("the memo in column ") + col.name + " is broken");
                }
                return writeText(longValue_.data(), longValue_.size());
            case proto::kOle:
                if (!readLongValue(mdb_, bytes, field.siz, longValue_)) {
                    return damaged(std::string("the OLE value in column ") + col.name +
                                   " is broken");
                }
                out_.text(longValue_);
                return true;
            default:  // Binary, and kinds this libmdb does not know: the bytes as stored
                out_.text(std::string_view(reinterpret_cast<const char*>(bytes),
                                           static_cast<size_t>(field.siz)));
                return true;
        }
    }

    bool writeOwned(char* text) {
        if (!text) {
            return damaged("libmdb could not format a value");
        }
        out_.text(text);
        g_free(text);
        return true;
    }

    // Texts are UCS-2 (Jet 4 and ACE, maybe compressed) or in the file's code page (Jet 3); libmdb
    // converts them to UTF-8. Each source byte becomes at most three bytes of UTF-8.
    bool writeText(const char* source, size_t size) {
        const size_t capacity = size * 3 + 8;
        if (textBuffer_.size() < capacity) {
            textBuffer_.resize(capacity);
        }
        const int length =
            size == 0 ? 0 : mdb_unicode2ascii(mdb_, source, size, textBuffer_.data(), capacity);
        out_.text(std::string_view(textBuffer_.data(), static_cast<size_t>(std::max(length, 0))));
        return true;
    }

    MdbHandle* mdb_;
    MdbTableDef* table_;
    Output& out_;
    std::vector<MdbField> fields_;
    std::vector<const MdbField*> byColumn_;
    std::string longValue_;
    std::vector<char> textBuffer_;
    long long rows_ = 0;
    std::string problem_;
};

bool sameName(const char* stored, const char* wanted, bool ignoreCase) {
    if (!ignoreCase) {
        return std::strcmp(stored, wanted) == 0;
    }
    auto folded = [](const char* name) {
        gchar* normal = g_utf8_normalize(name, -1, G_NORMALIZE_DEFAULT_COMPOSE);
        gchar* result = normal ? g_utf8_casefold(normal, -1) : g_ascii_strdown(name, -1);
        g_free(normal);
        return result;
    };
    gchar* a = folded(stored);
    gchar* b = folded(wanted);
    const bool same = std::strcmp(a, b) == 0;
    g_free(a);
    g_free(b);
    return same;
}

// Tables only: forms, queries and linked tables are not data of this file. System tables are
// left out of the list but can still be read by name.
std::vector<MdbCatalogEntry*> tables(MdbHandle* mdb, bool withSystem) {
    std::vector<MdbCatalogEntry*> found;
    GPtrArray* catalog = mdb_read_catalog(mdb, MDB_TABLE);  // checked by catalogIntact() first
    if (!catalog) {
        return found;
    }
    for (guint i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (entry->object_type == MDB_TABLE && (withSystem || !mdb_is_system_table(entry))) {
            found.push_back(entry);
        }
    }
    return found;
}

int listTables(MdbHandle* mdb, Output& out) {
    const std::vector<MdbCatalogEntry*> entries = tables(mdb, false);
    out.put(proto::kListTag);
    out.number(static_cast<long long>(entries.size()));
    out.put('\n');
    for (const MdbCatalogEntry* entry : entries) {
        out.text(entry->object_name);
        out.put('\n');
    }
    out.put(proto::kEndTag);
    out.number(static_cast<long long>(entries.size()));
    out.put('\n');
    return out.flush() ? proto::kExitOk : fail(proto::kExitWriteFailed, "cannot write the output");
}

int exportTable(MdbHandle* mdb, const char* wanted, Output& out) {
    const std::vector<MdbCatalogEntry*> entries = tables(mdb, true);
    MdbCatalogEntry* entry = nullptr;
    for (bool ignoreCase : {false, true}) {
        for (MdbCatalogEntry* candidate : entries) {
            if (!entry && sameName(candidate->object_name, wanted, ignoreCase)) {
                entry = candidate;
            }
        }
    }
    if (!entry) {
        return fail(proto::kExitTableMissing, std::string("no table named ") + wanted);
    }
    MdbTableDef* table = mdb_read_table(entry);
    if (!table) {
        return fail(proto::kExitDamaged, "cannot read the definition of the table");
    }
    if (!mdb_read_columns(table)) {
        mdb_free_tabledef(table);
        return fail(proto::kExitDamaged, "cannot read the columns of the table");
    }
    TableWriter writer(mdb, table, out);
    writer.writeHeader();
    const bool complete = writer.writeRows();
    if (complete) {
        out.put(proto::kEndTag);
        out.number(writer.rows());
        out.put('\n');
    }
    const bool written = out.flush();
    const std::string problem = writer.problem();
    mdb_free_tabledef(table);
    if (!written) {
        return fail(proto::kExitWriteFailed, "cannot write the output");
    }
    return complete ? proto::kExitOk : fail(proto::kExitDamaged, "damaged file: " + problem);
}

// Refuses what is not a regular file with a Jet or ACE header before libmdb sees it.
int checkFile(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return fail(proto::kExitCannotOpen,
                    std::string("cannot open ") + path + ": " + std::strerror(errno));
    }
    struct stat info {};
    unsigned char header[proto::kHeaderBytes] = {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t got = regular ? pread(fd, header, sizeof header, 0) : -1;
    close(fd);
    if (!regular) {
        return fail(proto::kExitCannotOpen, std::string(path) + " is not a regular file");
    }
    if (proto::engineOfHeader(header, got) == proto::Engine::None) {
        return fail(proto::kExitNotJet, std::string(path) + " is not a Jet or ACE database");
    }
    return proto::kExitOk;
}

int usage() {
    return fail(proto::kExitUsage,
                "usage: vandrelo-jet-export FILE TABLE | vandrelo-jet-export --tables FILE");
}

}  // namespace

int main(int argc, char** argv) {
    // libmdb prints its warnings to both standard streams; only the stream of this program may
    // reach the reader's pipe, and only the diagnostics of this program its error channel.
    const int outputFd = dup(STDOUT_FILENO);
    diagnosticFd = dup(STDERR_FILENO);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (outputFd < 0 || diagnosticFd < 0 || quiet < 0) {
        return proto::kExitWriteFailed;
    }
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    close(quiet);

    // libmdb reads its target encoding and debug switches from the environment.
    setenv("MDBICONV", "UTF-8", 1);
    unsetenv("MDBOPTS");

    const bool list = argc == 3 && std::strcmp(argv[1], proto::kListOption) == 0;
    if (argc != 3 || (!list && argv[1][0] == '-')) {
        return usage();
    }
    const char* path = list ? argv[2] : argv[1];
    if (const int refused = checkFile(path); refused != proto::kExitOk) {
        return refused;
    }
    MdbHandle* mdb = mdb_open(path, MDB_NOFLAGS);
    if (!mdb) {
        return fail(proto::kExitNotJet, std::string("libmdb cannot open ") + path);
    }
    if (std::string problem; !catalogIntact(mdb, problem)) {
        mdb_close(mdb);
        return fail(proto::kExitDamaged, "damaged file: " + problem);
    }
    Output out(outputFd);
    out.put(proto::kMagic);
    const int code = list ? listTables(mdb, out) : exportTable(mdb, argv[2], out);
    mdb_close(mdb);
    close(outputFd);
    return code;
}
