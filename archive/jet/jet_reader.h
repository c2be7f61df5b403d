#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>

namespace vandrelo {

// Which engine wrote a file, by its first bytes (never by its extension).
enum class JetEngine { None, Jet3, Jet4, Ace };

JetEngine jetEngine(const QString& path);

// True for Jet 3, Jet 4 ("Standard Jet DB") and ACE ("Standard ACE DB") files.
bool isJetFile(const QString& path);

// What a column holds, and so which type its values have in a JetTable row:
//   Text     QString (Text, Memo)
//   Number   qlonglong for Byte, Integer and Long Integer; double for Single, Double, Currency
//            and Decimal (Single as the shortest decimal that reads back to the same float, so
//            0.1 stays 0.1; Currency exact to four decimals before the conversion to double)
//   Boolean  qlonglong -1 for Yes and 0 for No, as Access counts them; never NULL
//   Date     QDateTime in Qt::UTC holding the date and time as stored, without any time zone
//            (Jet has none; UTC keeps daylight-saving rules from moving them); milliseconds kept;
//            a value that is no date at all gives an invalid QDateTime
//   Binary   QByteArray with the stored bytes (Binary and OLE objects, pictures included)
//   Other    replication IDs as QString "{...}", anything else as QByteArray
// NULL is a default-constructed QVariant (isValid() false) in every kind, so it never looks
// like an empty text or a zero.
enum class JetKind { Text, Number, Boolean, Date, Binary, Other };

struct JetColumn {
    QString name;
    JetKind kind = JetKind::Other;
    int jetType = 0;  // the Jet type code (1 Yes/No ... 12 Memo ...), see jetTypeName()
    int jetSize = 0;  // the declared size: characters for Text, bytes for the others
};

QString jetTypeName(int jetType);

enum class JetError {
    None,
    FileMissing,    // no such file, or not readable
    NotJet,         // not a Jet/ACE file
    TableMissing,   // no table of that name
    Damaged,        // the file fell apart while being read
    Interrupted,    // the reader crashed or hit the memory limit
    TimedOut,       // the time limit passed
    TooLarge,       // more data than the output limit
    HelperMissing,  // vandrelo-jet-export was not found or could not run
};

struct JetTable {
    QString name;  // as stored in the file, whatever letter case was asked for
    QList<JetColumn> columns;
    QList<QList<QVariant>> rows;  // one value per column, in the order of columns; on a Damaged
                                  // error, the rows that came before the damage
    JetError error = JetError::None;
    QString errorText;    // for the user, in Italian; empty when there is no error
    QString diagnostics;  // what vandrelo-jet-export said on the way, in English, for a log

    bool ok() const { return error == JetError::None; }
    int columnIndex(const QString& name) const;  // letter case aside; -1 when absent
};

struct JetTableList {
    QStringList names;  // the user tables, without the system ones
    JetError error = JetError::None;
    QString errorText;
    QString diagnostics;

    bool ok() const { return error == JetError::None; }
};

// Reads Jet/ACE files through the separate program vandrelo-jet-export, which does the parsing
// with libmdb. libmdb is not safe on damaged files, so the program runs under a time limit, a
// memory limit and a limit on the size of its output; a crash, a hang or a limit reached there
// comes back as an error of the result and leaves the caller untouched.
//
// The calls block until the reading ends or a limit stops it; they read the file only.
class JetReader {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{20000};
    static constexpr qint64 kDefaultMemoryLimit = qint64{1} << 30;
    static constexpr qint64 kDefaultOutputLimit = qint64{512} << 20;

    // Looks for vandrelo-jet-export with findHelper().
    JetReader();
    explicit JetReader(const QString& helperPath);

    // Next to the running program first, then in the libexec folder of an installation beside it,
    // then where this build installs it. Empty when none exists.
    static QString findHelper();
    QString helperPath() const { return helperPath_; }

    void setTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }
    std::chrono::milliseconds timeLimit() const { return timeLimit_; }
    // Address space of the helper in bytes; 0 for none.
    void setMemoryLimit(qint64 bytes) { memoryLimit_ = bytes; }
    qint64 memoryLimit() const { return memoryLimit_; }
    void setOutputLimit(qint64 bytes) { outputLimit_ = bytes; }
    qint64 outputLimit() const { return outputLimit_; }

    // The table whose name matches `table` without regard to letter case.
    JetTable readTable(const QString& path, const QString& table) const;
    JetTableList listTables(const QString& path) const;

private:
    QString helperPath_;
    std::chrono::milliseconds timeLimit_ = kDefaultTimeLimit;
    qint64 memoryLimit_ = kDefaultMemoryLimit;
    qint64 outputLimit_ = kDefaultOutputLimit;
};

}  // namespace vandrelo
