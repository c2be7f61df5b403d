#include "archive/record_set.h"

#include "archive/archive_error.h"
#include "archive/song.h"
#include "archive/store_messages.h"
#include "archive/text_key.h"

#include <QLocale>

namespace vandrelo {

namespace {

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

bool isNumberField(const QString& canonical) {
    return canonical == song_field::kPagina || canonical == song_field::kBpm ||
           canonical == song_field::kLoop || canonical == song_field::kTemp ||
           canonical.startsWith(QStringLiteral("Sca"));
}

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

std::optional<double> asNumber(const QVariant& value) {
    if (isNumber(value)) {
        return value.typeId() == QMetaType::Bool ? (value.toBool() ? -1.0 : 0.0) : value.toDouble();
    }
    bool ok = false;
    const double parsed = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    return ok ? std::optional<double>(parsed) : std::nullopt;
}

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

RecordSet::RecordSet(std::shared_ptr<SqliteDb> db, const SqlStatement& statement)
    : db_(std::move(db)) {
    SqliteStatement query = db_->prepare(statement);
    const int columns = query.columnCount();
    for (int c = 0; c < columns; ++c) {
        fields_ << query.columnName(c);
    }
    keyColumn_ = fieldIndex(kKeyField);
    while (query.step()) {
        if (rows_.size() >= store_limit::kRows) {
            // A statement that yields rows without end would fill the memory before the engine's
            // own limit stops it.
            throw ArchiveError(store_message::tooManyRows(db_->path(), store_limit::kRows));
        }
        Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            row << query.value(c);
        }
        rows_ << std::move(row);
    }
    position_ = 0;
}

RecordSet::~RecordSet() = default;

const QString& RecordSet::databasePath() const {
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
    if (rows_.isEmpty()) {
        position = 0;
    } else if (position < 0) {
        position = -1;
    } else if (position > count()) {
        position = count();
    }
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
    moveTo(count() - 1);
}

void RecordSet::moveNext() {
    if (deletedGap_) {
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
    const int from = deletedGap_ && rows > 0 ? position_ - 1 : position_;
    moveTo(from + rows);
}

bool RecordSet::findFirst(const Criterion& criterion) {
    const int column = fieldIndex(criterion.field);
    if (column < 0) {
        throw ArchiveError(
            QStringLiteral("Il campo %1 non si trova in questo elenco.").arg(criterion.field));
    }
    const std::optional<double> wantedNumber = asNumber(criterion.value);
    const QString wantedText = criterion.value.toString();
    const QByteArray wantedKey = textKey(wantedText).toUtf8();
    if (criterion.op == Criterion::Op::GreaterOrEqual) {
        makeKeys(column);
    }
    for (int r = 0; r < count(); ++r) {
        const QVariant& have = rows_.at(r).at(column);
        if (have.isNull()) {
            continue;
        }
        int order = 0;
        if (isNumber(have) && wantedNumber.has_value()) {
            const double value = have.toDouble();
            order = value < *wantedNumber ? -1 : (value > *wantedNumber ? 1 : 0);
        } else if (criterion.op == Criterion::Op::Equal) {
            order = have.toString().compare(wantedText, Qt::CaseInsensitive);
        } else {
            // Keys compare byte by byte, as the archive orders them.
            order = keys_.at(r).compare(wantedKey) < 0 ? -1 : (keys_.at(r) == wantedKey ? 0 : 1);
        }
        const bool meets = criterion.op == Criterion::Op::Equal ? order == 0 : order >= 0;
        if (meets) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

void RecordSet::makeKeys(int column) const {
    // Typing a title searches the same column letter after letter: its keys are made once.
    if (keyedColumn_ == column) {
        return;
    }
    keys_.clear();
    keys_.reserve(count());
    for (const Row& row : std::as_const(rows_)) {
        keys_ << textKey(row.at(column).toString()).toUtf8();
    }
    keyedColumn_ = column;
}

void RecordSet::prepareSearch(const QString& field) const {
    const int column = fieldIndex(field);
    if (column >= 0) {
        makeKeys(column);
    }
}

void RecordSet::requireCurrent() const {
    if (!hasCurrentRow()) {
        throw ArchiveError(kNoCurrentRow);
    }
}

QVariant RecordSet::field(const QString& name) const {
    if (mode_ != EditMode::None) {
        const auto pending = pending_.find(canonicalField(name));
        if (pending != pending_.end()) {
            return *pending;
        }
        if (mode_ == EditMode::New) {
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
    return rows_.at(position_).at(column);
}

QVariant RecordSet::value(int row, int column) const {
    if (row < 0 || row >= count() || column < 0 || column >= fields_.size()) {
        return {};
    }
    return rows_.at(row).at(column);
}

std::optional<qint64> RecordSet::rowKey(int row) const {
    if (keyColumn_ < 0 || row < 0 || row >= count()) {
        return std::nullopt;
    }
    return rows_.at(row).at(keyColumn_).toLongLong();
}

void RecordSet::beginEdit() {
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
    if (value.isNull() || !value.isValid()) {
        pending_.insert(field, QVariant());
        return;
    }
    if (isNumberField(field)) {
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
        pending_.insert(field, numberValue(*number));
        return;
    }
    pending_.insert(field, value.toString());
}

RecordSet::Row RecordSet::reload(qint64 key) const {
    // Only the columns this set shows are read back: the archive's generated sort keys are costly
    // to compute and most sets do not show them.
    if (reloadSql_.isEmpty()) {
        for (const QString& field : fields_) {
            const QString canonical = canonicalField(field);
            reloadColumns_ << (canonical.isEmpty() && isStoredColumn(field) ? field : canonical);
        }
        QStringList selected;
        for (const QString& column : reloadColumns_) {
            selected << (column.isEmpty() ? QStringLiteral("NULL")
                                          : QStringLiteral("\"%1\"").arg(column));
        }
        reloadSql_ = QStringLiteral("SELECT %1 FROM Songs WHERE Id = ?")
                         .arg(selected.join(QStringLiteral(", ")));
    }
    SqliteStatement query = db_->prepare({reloadSql_, {key}});
    Row row;
    row.reserve(fields_.size());
    const bool found = query.step();
    for (int c = 0; c < fields_.size(); ++c) {
        row << (found ? query.value(c) : QVariant());
    }
    return row;
}

int RecordSet::indexOfKey(qint64 key) const {
    for (int r = 0; r < count(); ++r) {
        if (rows_.at(r).at(keyColumn_).toLongLong() == key) {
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
        names << it.key();  // canonical names of Songs, never outside text
        values << it.value();
    }
    if (mode_ == EditMode::Edit) {
        requireCurrent();
        const qint64 key = rows_.at(position_).at(keyColumn_).toLongLong();
        if (!names.isEmpty()) {
            values << key;
            SqliteStatement update =
                db_->prepare({QStringLiteral("UPDATE Songs SET %1 = ? WHERE Id = ?")
                                  .arg(names.join(QStringLiteral(" = ?, "))),
                              values});
            update.step();
        }
        rows_[position_] = reload(key);
        keyedColumn_ = -1;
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
    const bool wasAtEnd = position_ >= count();
    rows_ << reload(key);
    keyedColumn_ = -1;
    lastChanged_ = key;
    mode_ = EditMode::None;
    pending_.clear();
    if (wasAtEnd) {
        position_ = count();  // the current position does not move onto the new row
    }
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
    const qint64 key = rows_.at(position_).at(keyColumn_).toLongLong();
    SqliteStatement remove =
        db_->prepare({QStringLiteral("DELETE FROM Songs WHERE Id = ?"), {key}});
    remove.step();
    const int removed = position_;
    rows_.removeAt(removed);
    keyedColumn_ = -1;
    mode_ = EditMode::None;
    pending_.clear();
    deletedGap_ = true;
    emit rowRemoved(removed);
}

}  // namespace vandrelo
