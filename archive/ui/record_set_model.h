#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace vandrelo {

class Connection;
class RecordSet;

// A grid's view of a connection's record set: one column per field, in the record set's order,
// without the store's internal columns (the key and the sort keys).
class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecordSetModel(Connection& connection, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The grid column showing a field, matched without regard to letter case; -1 when none.
    int columnOf(const QString& field) const;
    QString fieldOf(int column) const;

    static bool isInternalField(const QString& field);
    // The record set shown, or nothing once the connection is gone.
    const RecordSet* recordSet() const;

signals:
    // The record set's current row moved (-1 when there is none).
    void currentRowChanged(int row);

private:
    void rebuild();
    void watchRecordSet();

    // The connection may go away before the grid that shows it.
    QPointer<Connection> connection_;
    QList<int> fields_;  // record set field index of each grid column
};

}  // namespace vandrelo
