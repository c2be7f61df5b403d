#pragma once

#include "archive/jet/jet_reader.h"

#include <QByteArray>
#include <QByteArrayView>

// The reading side of the stream of vandrelo-jet-export (see jet_protocol.h). Kept apart from
// the process handling so that broken and cut streams can be tested without a process.

namespace vandrelo::jet_stream {

JetKind kindOfType(int jetType);

// The value of one field in the fixed text form of the stream, as JetTable carries it.
QVariant decodeValue(int jetType, QByteArrayView text);

class Parser {
public:
    // What one stream may bring, so that a helper gone wrong cannot make the program run out of
    // memory: its length in bytes, and its values in all rows (each held in a QVariant).
    struct Limits {
        qint64 bytes = qint64{512} << 20;
        qint64 values = qint64{1} << 22;  // four million: 240,000 songs of 17 fields
    };
    Parser() = default;
    explicit Parser(Limits limits) : limits_(limits) {}

    // Takes the next bytes of the stream and parses every record they complete; an incomplete
    // record waits for the next bytes.
    void feed(QByteArrayView bytes);

    bool failed() const { return state_ == State::Failed; }
    // The end record came, and its count agreed.
    bool complete() const { return state_ == State::Done; }
    QString problem() const { return problem_; }  // why it failed, for diagnostics
    // It failed because the stream brings more than its limits allow, not for its form.
    bool overLimit() const { return overLimit_; }

    bool isList() const { return isList_; }
    const QStringList& names() const { return names_; }
    const QString& tableName() const { return tableName_; }
    const QList<JetColumn>& columns() const { return columns_; }
    QList<QList<QVariant>>& rows() { return rows_; }

private:
    enum class State { Magic, First, ListNames, Columns, Rows, Done, Failed };
    enum class Step { Parsed, NeedMore, Broken };

    Step parseRecord();
    Step parseRow();
    Step fail(const QString& why);
    Step failOverLimit(const QString& why);
    // How many more bytes the stream may bring after `p`, a point in the buffer.
    qint64 roomAt(const char* p) const;

    Limits limits_;
    State state_ = State::Magic;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qint64 offset_ = 0;  // bytes of the stream before the buffer
    qint64 values_ = 0;  // values taken so far, counted as the limit counts them
    QString problem_;
    bool overLimit_ = false;
    bool isList_ = false;
    qint64 expected_ = 0;  // names or columns announced
    QStringList names_;
    QString tableName_;
    QList<JetColumn> columns_;
    QList<QList<QVariant>> rows_;
};

}  // namespace vandrelo::jet_stream
