#pragma once

#include "archive/row_store.h"
#include "archive/sqlite_db.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vandrelo {

// A find-first criterion: a field, a comparison and a value, kept apart so that the value is
// compared, never parsed. Texts compare in the archive's order (letter case and accents folded)
// for >= and >, and without regard to letter case for =; numbers compare as numbers.
struct Criterion {
    enum class Op { Equal, GreaterOrEqual };
    QString field;
    Op op = Op::Equal;
    QVariant value;

    static Criterion equal(const QString& field, const QVariant& value) {
        return {field, Op::Equal, value};
    }
    static Criterion atLeast(const QString& field, const QVariant& value) {
        return {field, Op::GreaterOrEqual, value};
    }
};

// The rows a connection's record source returned, with a current position, as the windows move
// through them and edit them. Edits, new rows and deletions are written to table Songs at once
// (through the row's key) and shown in place; the order is that of the record source and stays
// until the next refresh, new rows being shown at the end.
//
// Positions: 0 … count-1 are rows; "at end" lies after the last row, "at beginning" before the
// first; both hold for an empty set. Moving drops an edit that was not saved.
class RecordSet : public QObject {
    Q_OBJECT

public:
    enum class EditMode { None, Edit, New };

    // An empty record set without fields: a connection without a database shows this.
    RecordSet();
    // Runs a statement on an open archive; failures throw ArchiveError.
    RecordSet(std::shared_ptr<SqliteDb> db, const SqlStatement& statement);
    ~RecordSet() override;

    int count() const { return rows_.count(); }
    const QStringList& fieldNames() const { return fields_; }
    // The index of a field, matched without regard to letter case; -1 when there is none.
    int fieldIndex(const QString& name) const;
    bool isUpdatable() const { return keyColumn_ >= 0 && db_ != nullptr; }
    const QString& databasePath() const;

    bool atEnd() const { return rows_.isEmpty() || position_ >= count(); }
    bool atBeginning() const { return rows_.isEmpty() || position_ < 0; }
    bool hasCurrentRow() const { return !atEnd() && !atBeginning() && !deletedGap_; }
    // The current row's index, -1 before the first and count() after the last.
    int position() const { return position_; }
    void setPosition(int row);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows);
    // Makes the first row that meets the criterion current; false (and no move) when none does.
    bool findFirst(const Criterion& criterion);
    // Makes ready what a ">=" search of a text field needs, so that the first one is as quick as
    // the next; nothing for a field the set does not have.
    void prepareSearch(const QString& field) const;
    // Bytes the rows take on the heap, for the benchmarks.
    std::size_t rowBytes() const { return rows_.heapBytes(); }

    // A value of the current row (or of the row being edited); throws without a current row.
    QVariant field(const QString& name) const;
    // A value of any row, for views of the whole set.
    QVariant value(int row, int column) const;
    std::optional<qint64> rowKey(int row) const;

    void beginEdit();
    void beginNew();
    EditMode editMode() const { return mode_; }
    void cancelEdit();
    // Sets a field of the row being edited; a text for a number field is converted to a number.
    void setField(const QString& name, const QVariant& value);
    // Writes the edited or new row to the archive.
    void save();
    // Makes the row most recently saved through this set current.
    void moveToLastChanged();
    // Groups many saves into one write of the archive file.
    void beginTransaction();
    void commit();

    // Removes the current row from the archive. The position then lies between rows: the next
    // move forward reaches the row that followed.
    void deleteRow();

signals:
    void currentChanged(int position);
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);

private:
    // How the rows of a column lie in the text order, found at the first ">=" search on it.
    enum class Order : std::uint8_t { Unknown, Ascending, Unordered };

    void moveTo(int position);
    void requireCurrent() const;
    Order orderOf(int column) const;
    void forgetOrder() const;
    // The first row at or after a text in a column in ascending order; -1 when there is none.
    int lowerBound(int column, const QByteArray& text) const;
    // Reads a row of Songs back by its key, in place of a row or (-1) at the end.
    void reload(qint64 key, int row);
    int indexOfKey(qint64 key) const;
    qint64 keyOf(int row) const;

    std::shared_ptr<SqliteDb> db_;
    QStringList fields_;
    RowStore rows_;
    int keyColumn_ = -1;
    int position_ = 0;
    bool deletedGap_ = false;
    EditMode mode_ = EditMode::None;
    QMap<QString, QVariant> pending_;  // canonical field name → value
    std::optional<qint64> lastChanged_;
    QString reloadSql_;
    // Per column: its order, and the first row that is not null (nulls sort first).
    mutable std::vector<Order> order_;
    mutable std::vector<int> firstValue_;
};

}  // namespace vandrelo
