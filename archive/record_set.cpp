/*
 * Holds the result rows of one SQL statement in a RowStore and moves a current position through
 * them, while reading, searching, editing, inserting and deleting rows of table Songs by their Id
 * column. The constructor loads every row up front; field and value read straight from the store.
 * setField collects edits in pending_ under canonical Songs names until save writes them with one
 * UPDATE or INSERT, and reload then reads that row back into the store. Every move goes through
 * moveTo, which drops pending edits and the gap a deletion leaves. findFirst can halve an
 * ascending text column thanks to a per-column order cache, which reload and deleteRow clear.
 */
#include "archive/record_set.h"

#include "archive/archive_error.h"
#include "archive/folded_text.h"
#include "archive/song.h"
#include "archive/store_messages.h"

#include <QAnyStringView>
#include <QLocale>
#include <QUtf8StringView>

namespace vandrelo {

namespace {

// Name of the key column; fieldIndex matches it without regard to case, so a statement returning
// "ID" or "id" still makes the set updatable.
const QString kKeyField = QStringLiteral("Id");

// The Songs field a name stands for, in its own spelling; empty when it names none.
QString canonicalField(const QString& name) {
    for (const QString& field : song_field::all()) {
        if (field.compare(name, Qt::CaseInsensitive) == 0) {
            return field;
        }
    }
    return {};
}

// The store's own columns that no Songs field name stands for: the key and the sort keys.
bool isStoredColumn(const QString& name) {
    static const QStringList stored{"Id", "TitoliFold", "TitoliKey", "AutoreFold", "AutoreKey"};
    return stored.contains(name, Qt::CaseInsensitive);
}

// Fields stored as numbers: the four named ones and any whose canonical name begins with "Sca";
// setField converts text for these and keeps everything else as text.
bool isNumberField(const QString& canonical) {
    return canonical == song_field::kPagina || canonical == song_field::kBpm ||
           canonical == song_field::kLoop || canonical == song_field::kTemp ||
           canonical.startsWith(QStringLiteral("Sca"));
}

// Bool counts as a number here, so asNumber converts it instead of parsing its text.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}

// Numeric variants convert directly, with true reading as -1.0 and false as 0.0. Anything else is
// parsed as trimmed text in the C locale, so " 1.5 " gives 1.5, "1,5" and "abc" give nullopt, and
// a null variant's empty text gives nullopt as well.
std::optional<double> asNumber(const QVariant& value) {
    if (isNumber(value)) {
        return value.typeId() == QMetaType::Bool ? (value.toBool() ? -1.0 : 0.0) : value.toDouble();
    }
    bool ok = false;
    const double parsed = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    return ok ? std::optional<double>(parsed) : std::nullopt;
}

// A whole number is kept as an integer so that the engine stores it as one: 3.0 becomes qlonglong
// 3, while 2.5 stays a double.
QVariant numberValue(double number) {
    if (number == static_cast<double>(static_cast<qlonglong>(number))) {
        return QVariant(static_cast<qlonglong>(number));
    }
    return QVariant(number);
}

const QString kNoCurrentRow = QStringLiteral("Nessuna canzone corrente.");
const QString kNotUpdatable = QStringLiteral("Questo elenco non permette modifiche.");

}  // namespace

RecordSet::RecordSet() = default;

// Column names come from the prepared statement and fix the RowStore's column count; keyColumn_
// stays -1 when no column is called Id, which makes isUpdatable false.
RecordSet::RecordSet(std::shared_ptr<SqliteDb> db, const SqlStatement& statement)
    : db_(std::move(db)) {
    SqliteStatement query = db_->prepare(statement);
    const int columns = query.columnCount();
    for (int c = 0; c < columns; ++c) {
        fields_ << query.columnName(c);
    }
    keyColumn_ = fieldIndex(kKeyField);
    rows_ = RowStore(columns);
    while (query.step()) {
        // The count is checked before each append, so at most store_limit::kRows rows are ever
        // held.
        if (rows_.count() >= store_limit::kRows) {
            // A statement that yields rows without end would fill the memory before the engine's
            // own limit stops it.
            throw ArchiveError(store_message::tooManyRows(db_->path(), store_limit::kRows));
        }
        rows_.appendFrom(query.handle());
    }
    // Frees the packing scratch and the buffer's spare capacity, since a loaded set grows again
    // only through single-row saves.
    rows_.squeeze();
    position_ = 0;
}

RecordSet::~RecordSet() = default;

const QString& RecordSet::databasePath() const {
    // A function-local static, so the returned reference outlives the call when there is no
    // database.
    static const QString none;
    return db_ != nullptr ? db_->path() : none;
}

int RecordSet::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void RecordSet::moveTo(int position) {
    // Clamping: on an empty set every position becomes 0, which atEnd and atBeginning both report
    // as true; otherwise anything below 0 becomes -1 (at beginning) and anything above count()
    // becomes count() (at end).
    if (rows_.isEmpty()) {
        position = 0;
    } else if (position < 0) {
        position = -1;
    } else if (position > count()) {
        position = count();
    }
    // Every move, including a search hit, discards an unsaved edit and ends the gap left by a
    // deletion.
    mode_ = EditMode::None;
    pending_.clear();
    deletedGap_ = false;
    position_ = position;
    emit currentChanged(position_);
}

void RecordSet::setPosition(int row) {
    moveTo(row);
}
void RecordSet::moveFirst() {
    moveTo(0);
}
void RecordSet::moveLast() {
    // On an empty set count()-1 is -1, which moveTo turns into 0.
    moveTo(count() - 1);
}

void RecordSet::moveNext() {
    if (deletedGap_) {
        // After a deletion position_ already indexes the row that followed the deleted one:
        // deleting row 3 of 5 moves the old row 4 to index 3, so the next row is moveTo(3).
        moveTo(position_);  // the row that followed the deleted one is already here
    } else if (position_ < count()) {
        moveTo(position_ + 1);
    }
}

void RecordSet::movePrevious() {
    if (position_ >= 0) {
        moveTo(position_ - 1);
    }
}

void RecordSet::move(int rows) {
    // While the gap is open, a forward move counts from the deleted row's place: after deleting
    // row 3, move(2) starts at 2 and reaches 4, the second row after the deleted one.
    const int from = deletedGap_ && rows > 0 ? position_ - 1 : position_;
    moveTo(from + rows);
}

bool RecordSet::findFirst(const Criterion& criterion) {
    const int column = fieldIndex(criterion.field);
    if (column < 0) {
        // An unknown field is an error here, not a false result, so a misspelled criterion is not
        // taken for "no match".
        throw ArchiveError(
            QStringLiteral("Il campo %1 non si trova in questo elenco.").arg(criterion.field));
    }
    const std::optional<double> wantedNumber = asNumber(criterion.value);
    const QString wantedText = criterion.value.toString();
    const QByteArray wantedUtf8 = wantedText.toUtf8();
    const bool atLeast = criterion.op == Criterion::Op::GreaterOrEqual;
    // The halving path is taken only for >= on a column whose non-null values are all texts in
    // ascending folded order; orderOf also fills firstValue_, which lowerBound needs, so it must
    // run first.
    if (atLeast && orderOf(column) == Order::Ascending) {
        // The list is in the order searched (titles in the title list): the row is found by
        // halving, as the archive's index finds it.
        const int row = lowerBound(column, wantedUtf8);
        if (row < 0) {
            return false;
        }
        moveTo(row);
        return true;
    }
    // Linear search otherwise: null cells never match, numbers compare numerically when the wanted
    // value parses as one, and texts compare case-insensitively for = and by folded bytes for >=.
    for (int r = 0; r < count(); ++r) {
        const StoredCell have = rows_.cell(r, column);
        if (have.isNull()) {
            continue;
        }
        int order = 0;
        if (have.isNumber() && wantedNumber.has_value()) {
            const double value = have.real();
            order = value < *wantedNumber ? -1 : (value > *wantedNumber ? 1 : 0);
        } else if (!atLeast) {
            order = have.kind == StoredCell::Kind::Text
                        ? QAnyStringView::compare(
                              QUtf8StringView(have.bytes, static_cast<qsizetype>(have.size)),
                              wantedText, Qt::CaseInsensitive)
                        : have.toVariant().toString().compare(wantedText, Qt::CaseInsensitive);
        } else if (have.isText()) {
            // Texts compare by their keys, byte by byte, as the archive orders them.
            order = compareFolded(have.bytes, have.size, wantedUtf8.constData(),
                                  static_cast<std::size_t>(wantedUtf8.size()));
        } else {
            const QByteArray text = have.toVariant().toString().toUtf8();
            order =
                compareFolded(text.constData(), static_cast<std::size_t>(text.size()),
                              wantedUtf8.constData(), static_cast<std::size_t>(wantedUtf8.size()));
        }
        // For >= the first row whose value is not below the wanted one wins, even in an unordered
        // column.
        const bool meets = atLeast ? order >= 0 : order == 0;
        if (meets) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

RecordSet::Order RecordSet::orderOf(int column) const {
    // Typing a title searches the same column letter after letter: its order is found once.
    if (order_.size() != static_cast<std::size_t>(fields_.size())) {
        order_.assign(static_cast<std::size_t>(fields_.size()), Order::Unknown);
        firstValue_.assign(static_cast<std::size_t>(fields_.size()), 0);
    }
    const auto index = static_cast<std::size_t>(column);
    if (order_[index] != Order::Unknown) {
        return order_[index];
    }
    int first = 0;
    // Leading nulls are skipped; firstValue_ records where the values start so that lowerBound
    // never compares a null.
    while (first < count() && rows_.cell(first, column).isNull()) {
        ++first;
    }
    // A column with only nulls (or no rows) counts as ascending with first equal to count(), so
    // lowerBound returns -1 at once.
    Order order = Order::Ascending;
    StoredCell previous;
    for (int r = first; r < count(); ++r) {
        const StoredCell cell = rows_.cell(r, column);
        // A null after the first value, or a number among the texts: searched row by row.
        if (!cell.isText() || (r > first && compareFolded(previous.bytes, previous.size, cell.bytes,
                                                          cell.size) > 0)) {
            order = Order::Unordered;
            break;
        }
        previous = cell;
    }
    order_[index] = order;
    firstValue_[index] = first;
    return order;
}

void RecordSet::forgetOrder() const {
    order_.clear();
    firstValue_.clear();
}

int RecordSet::lowerBound(int column, const QByteArray& text) const {
    // Precondition: orderOf has classified this column as Ascending. With folded texts "a", "c",
    // "e" from row 0 and the text "b": middle 1 ("c") is not below, so high becomes 1; middle 0
    // ("a") is below, so low becomes 1; the result is row 1.
    int low = firstValue_[static_cast<std::size_t>(column)];
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const StoredCell cell = rows_.cell(middle, column);
        if (compareFolded(cell.bytes, cell.size, text.constData(),
                          static_cast<std::size_t>(text.size())) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < count() ? low : -1;
}

void RecordSet::prepareSearch(const QString& field) const {
    const int column = fieldIndex(field);
    if (column >= 0) {
        orderOf(column);
    }
}

void RecordSet::requireCurrent() const {
    if (!hasCurrentRow()) {
        throw ArchiveError(kNoCurrentRow);
    }
}

QVariant RecordSet::field(const QString& name) const {
    if (mode_ != EditMode::None) {
        // Pending values are keyed by canonical name, so any spelling of a Songs field finds them.
        const auto pending = pending_.find(canonicalField(name));
        if (pending != pending_.end()) {
            return *pending;
        }
        if (mode_ == EditMode::New) {
            // A new row has no stored values, so a field not yet set reads as null; the name must
            // still be either a column of the set or a Songs field.
            if (fieldIndex(name) < 0 && canonicalField(name).isEmpty()) {
                throw ArchiveError(
                    QStringLiteral("Il campo %1 non si trova in questo elenco.").arg(name));
            }
            return {};
        }
    }
    requireCurrent();
    const int column = fieldIndex(name);
    if (column < 0) {
        throw ArchiveError(QStringLiteral("Il campo %1 non si trova in questo elenco.").arg(name));
    }
    // Without an edit, or in Edit mode for a field not yet set, the value comes from the stored
    // current row.
    return rows_.cell(position_, column).toVariant();
}

QVariant RecordSet::value(int row, int column) const {
    // Out-of-range indexes give a null variant instead of throwing, so views may ask for any cell.
    if (row < 0 || row >= count() || column < 0 || column >= fields_.size()) {
        return {};
    }
    return rows_.cell(row, column).toVariant();
}

std::optional<qint64> RecordSet::rowKey(int row) const {
    if (keyColumn_ < 0 || row < 0 || row >= count()) {
        return std::nullopt;
    }
    return keyOf(row);
}

qint64 RecordSet::keyOf(int row) const {
    const StoredCell key = rows_.cell(row, keyColumn_);
    // An integer key is decoded directly; any other kind goes through its variant conversion.
    return key.kind == StoredCell::Kind::Integer ? key.integer() : key.toVariant().toLongLong();
}

void RecordSet::beginEdit() {
    // Editing needs both a key column and a database; checking before requireCurrent means a
    // read-only set reports that error first.
    if (!isUpdatable()) {
        throw ArchiveError(kNotUpdatable);
    }
    requireCurrent();
    pending_.clear();
    mode_ = EditMode::Edit;
}

void RecordSet::beginNew() {
    if (!isUpdatable()) {
        throw ArchiveError(kNotUpdatable);
    }
    pending_.clear();
    mode_ = EditMode::New;
}

void RecordSet::cancelEdit() {
    pending_.clear();
    mode_ = EditMode::None;
}

void RecordSet::setField(const QString& name, const QVariant& value) {
    if (mode_ == EditMode::None) {
        throw ArchiveError(QStringLiteral("La canzone non è in modifica."));
    }
    const QString field = canonicalField(name);
    if (field.isEmpty()) {
        throw ArchiveError(QStringLiteral("Il campo %1 non esiste nell'archivio.").arg(name));
    }
    // Setting null or invalid records an explicit null, which save writes, unlike a field never
    // set.
    if (value.isNull() || !value.isValid()) {
        pending_.insert(field, QVariant());
        return;
    }
    if (isNumberField(field)) {
        // A blank text for a number field means null, not zero.
        if (!isNumber(value) && value.toString().trimmed().isEmpty()) {
            pending_.insert(field, QVariant());
            return;
        }
        const std::optional<double> number = asNumber(value);
        if (!number.has_value()) {
            throw ArchiveError(
                QStringLiteral("Il valore \"%1\" non è un numero valido per il campo %2.")
                    .arg(value.toString(), field));
        }
        // "12" is stored as integer 12 and "1.5" as 1.5; an unparsable text throws and leaves any
        // earlier pending value unchanged.
        pending_.insert(field, numberValue(*number));
        return;
    }
    pending_.insert(field, value.toString());
}

void RecordSet::reload(qint64 key, int row) {
    // Only the columns this set shows are read back: the archive's generated sort keys are costly
    // to compute and most sets do not show them.
    if (reloadSql_.isEmpty()) {
        QStringList selected;
        for (const QString& field : std::as_const(fields_)) {
            const QString canonical = canonicalField(field);
            const QString column = canonical.isEmpty() && isStoredColumn(field) ? field : canonical;
            selected << (column.isEmpty() ? QStringLiteral("NULL")
                                          : QStringLiteral("\"%1\"").arg(column));
        }
        reloadSql_ = QStringLiteral("SELECT %1 FROM Songs WHERE Id = ?")
                         .arg(selected.join(QStringLiteral(", ")));
    }
    SqliteStatement query = db_->prepare({reloadSql_, {key}});
    // A key no longer in Songs yields a null statement, which stores a row of nulls.
    sqlite3_stmt* found = query.step() ? query.handle() : nullptr;
    if (row < 0) {
        rows_.appendFrom(found);
    } else {
        rows_.replaceFrom(row, found);
    }
    // A written row may break a column's ascending order, so every cached order is dropped.
    forgetOrder();
}

int RecordSet::indexOfKey(qint64 key) const {
    for (int r = 0; r < count(); ++r) {
        if (keyOf(r) == key) {
            return r;
        }
    }
    return -1;
}

void RecordSet::save() {
    if (mode_ == EditMode::None) {
        throw ArchiveError(QStringLiteral("La canzone non è in modifica."));
    }
    QStringList names;
    QVariantList values;
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
        // Names come only from canonicalField, so they are built into the SQL while the values are
        // bound.
        names << it.key();  // canonical names of Songs, never outside text
        values << it.value();
    }
    if (mode_ == EditMode::Edit) {
        requireCurrent();
        const qint64 key = keyOf(position_);
        if (!names.isEmpty()) {
            // The key is bound last, matching the WHERE placeholder after the SET list; names Bpm
            // and Titoli give "UPDATE Songs SET Bpm = ?, Titoli = ? WHERE Id = ?".
            values << key;
            SqliteStatement update =
                db_->prepare({QStringLiteral("UPDATE Songs SET %1 = ? WHERE Id = ?")
                                  .arg(names.join(QStringLiteral(" = ?, "))),
                              values});
            update.step();
        }
        // The row is read back even when nothing changed, so the set shows what the table now
        // holds.
        reload(key, position_);
        lastChanged_ = key;
        mode_ = EditMode::None;
        pending_.clear();
        emit rowChanged(position_);
        return;
    }
    SqliteStatement insert =
        names.isEmpty() ? db_->prepare({QStringLiteral("INSERT INTO Songs DEFAULT VALUES"), {}})
                        : db_->prepare({QStringLiteral("INSERT INTO Songs (%1) VALUES (%2)")
                                            .arg(names.join(QStringLiteral(", ")),
                                                 QStringList(names.size(), QStringLiteral("?"))
                                                     .join(QStringLiteral(", "))),
                                        values});
    insert.step();
    const qint64 key = db_->lastInsertId();
    // Checked before reload appends the new row, because appending raises count().
    const bool wasAtEnd = position_ >= count();
    reload(key, -1);
    lastChanged_ = key;
    mode_ = EditMode::None;
    pending_.clear();
    if (wasAtEnd) {
        position_ = count();  // the current position does not move onto the new row
    }
    // The new row is always shown at the end, whatever order the record source had.
    emit rowInserted(count() - 1);
}

void RecordSet::beginTransaction() {
    if (db_ != nullptr) {
        db_->exec(QStringLiteral("BEGIN"));
    }
}

void RecordSet::commit() {
    if (db_ != nullptr) {
        db_->exec(QStringLiteral("COMMIT"));
    }
}

void RecordSet::moveToLastChanged() {
    if (!lastChanged_.has_value() || keyColumn_ < 0) {
        return;
    }
    // A linear search by key, since a reload or deletion may have moved the row.
    const int row = indexOfKey(*lastChanged_);
    if (row >= 0) {
        moveTo(row);
    }
}

void RecordSet::deleteRow() {
    if (!isUpdatable()) {
        throw ArchiveError(kNotUpdatable);
    }
    requireCurrent();
    const qint64 key = keyOf(position_);
    SqliteStatement remove =
        db_->prepare({QStringLiteral("DELETE FROM Songs WHERE Id = ?"), {key}});
    remove.step();
    const int removed = position_;
    rows_.remove(removed);
    forgetOrder();
    mode_ = EditMode::None;
    pending_.clear();
    // position_ is left unchanged, so it now indexes the row that followed; hasCurrentRow is false
    // until the next move.
    deletedGap_ = true;
    emit rowRemoved(removed);
}

}  // namespace vandrelo
