/*
 * Shows the connection's current record set as a flat table for a grid. fields_ maps each visible
 * column to a field index of the record set, skipping the internal fields. Record-set signals
 * become the matching model notifications. A replaced record set resets the model and connects to
 * the new one; a destroyed connection empties it.
 */
#include "archive/ui/record_set_model.h"

#include "archive/connection.h"
#include "common/number_text.h"

namespace vandrelo {

RecordSetModel::RecordSetModel(Connection& connection, QObject* parent)
    : QAbstractTableModel(parent), connection_(&connection) {
    // The reset encloses the rebuild, so no view reads columns while fields_ changes; the new
    // set's signals are then connected and its current row is announced, -1 when it has none.
    connect(&connection, &Connection::recordSetReplaced, this, [this] {
        beginResetModel();
        rebuild();
        endResetModel();
        watchRecordSet();
        const RecordSet* set = recordSet();
        emit currentRowChanged(set != nullptr && set->hasCurrentRow() ? set->position() : -1);
    });
    connect(&connection, &QObject::destroyed, this, [this] {
        beginResetModel();
        // With no columns left the view asks for no data while the connection is gone.
        fields_.clear();
        endResetModel();
    });
    rebuild();
    watchRecordSet();
}

bool RecordSetModel::isInternalField(const QString& field) {
    // Id and every field whose name ends in "Fold" or "Key", in any case, stay hidden.
    return field.compare(QStringLiteral("Id"), Qt::CaseInsensitive) == 0 ||
           field.endsWith(QStringLiteral("Fold"), Qt::CaseInsensitive) ||
           field.endsWith(QStringLiteral("Key"), Qt::CaseInsensitive);
}

const RecordSet* RecordSetModel::recordSet() const {
    return connection_.isNull() ? nullptr : &connection_->recordSet();
}

void RecordSetModel::rebuild() {
    fields_.clear();
    if (recordSet() == nullptr) {
        return;
    }
    const QStringList& names = recordSet()->fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (!isInternalField(names.at(i))) {
            // For example, fields Id, Titoli, TitoliKey, Autore give fields_ {1, 3}: column 0
            // shows Titoli and column 1 shows Autore.
            fields_ << i;
        }
    }
}

void RecordSetModel::watchRecordSet() {
    if (connection_.isNull()) {
        return;
    }
    RecordSet* set = &connection_->recordSet();
    connect(set, &RecordSet::currentChanged, this, [this, set](int position) {
        // A position with no current row behind it is reported as -1.
        emit currentRowChanged(set->hasCurrentRow() ? position : -1);
    });
    connect(set, &RecordSet::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
    connect(set, &RecordSet::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(set, &RecordSet::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
}

int RecordSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || recordSet() == nullptr ? 0 : recordSet()->count();
}

int RecordSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant RecordSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= fields_.size() || recordSet() == nullptr) {
        return {};
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    const QVariant value = recordSet()->value(index.row(), fields_.at(index.column()));
    if (value.isNull()) {
        return {};
    }
    const QString field = fieldOf(index.column());
    if (field.compare(QStringLiteral("Loop"), Qt::CaseInsensitive) == 0 ||
        field.compare(QStringLiteral("Temp"), Qt::CaseInsensitive) == 0) {
        // Any non-zero value reads "Sì", so the -1 that a true is stored as shows as "Sì".
        return value.toDouble() != 0.0 ? QStringLiteral("Sì") : QStringLiteral("No");
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong) {
        // Both integers and doubles go through numberText, so the grid writes every number the
        // same way.
        return numberText(value.toDouble());
    }
    return value.toString();
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return fieldOf(section);
    }
    return {};
}

int RecordSetModel::columnOf(const QString& field) const {
    if (recordSet() == nullptr) {
        return -1;
    }
    for (int c = 0; c < fields_.size(); ++c) {
        // The match ignores case; a hidden or unknown field gives -1.
        if (fieldOf(c).compare(field, Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return -1;
}

QString RecordSetModel::fieldOf(int column) const {
    if (column < 0 || column >= fields_.size() || recordSet() == nullptr) {
        return {};
    }
    // While the connection tells of a new record set, the grid may be painted before the model
    // has heard of it: the columns then still count the fields of the old one.
    return recordSet()->fieldNames().value(fields_.at(column));
}

}  // namespace vandrelo
