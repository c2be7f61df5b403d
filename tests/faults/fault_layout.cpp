/*
 * Maps kind names to Kind values through one table, writes and reads an Expectation as a JSON
 * object, and gives the probes a check uses: a file's SHA-256 in hex, whole-file reads and writes,
 * a query's rows as text, and SQLite's integrity check. A write saves its Expectation with save
 * before it starts. Later, load reads it back, and the files are compared by hash or by
 * signatureOf.
 */
#include "tests/faults/fault_layout.h"

#include "archive/sqlite_db.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace faults {

namespace {

struct KindName {
    Kind kind;
    const char* name;
};

// The one table both lookups use: a Kind with no entry here cannot be named, and kindNames lists
// kinds in this order.
constexpr KindName kKinds[] = {
    {Kind::Settings, "settings"}, {Kind::Pedal, "pedal"},
    {Kind::Station, "station"},   {Kind::PlayerOpen, "player-open"},
    {Kind::Save, "save"},         {Kind::SaveAs, "save-as"},
    {Kind::Compact, "compact"},   {Kind::Setlist, "setlist"},
    {Kind::Merge, "merge"},       {Kind::TornSettings, "torn-settings"},
};

}  // namespace

// Exact, case-sensitive match against the table; an unknown name gives nullopt.
std::optional<Kind> kindNamed(const QString& name) {
    for (const KindName& known : kKinds) {
        if (name == QLatin1String(known.name)) {
            return known.kind;
        }
    }
    return std::nullopt;
}

QStringList kindNames() {
    QStringList names;
    for (const KindName& known : kKinds) {
        names << QString::fromLatin1(known.name);
    }
    return names;
}

bool isEditorKind(Kind kind) {
    return kind == Kind::Save || kind == Kind::SaveAs || kind == Kind::Compact ||
           kind == Kind::Setlist || kind == Kind::Merge;
}

// The hex hashes are stored as strings, and untouched as an object keyed by path.
bool Expectation::save(const QString& path) const {
    QJsonObject files;
    for (auto it = untouched.cbegin(); it != untouched.cend(); ++it) {
        files.insert(it.key(), QString::fromLatin1(it.value()));
    }
    const QJsonObject object{
        {QStringLiteral("target"), target},
        {QStringLiteral("oldHash"), QString::fromLatin1(oldHash)},
        {QStringLiteral("newHash"), QString::fromLatin1(newHash)},
        {QStringLiteral("signatureQuery"), signatureQuery},
        {QStringLiteral("oldSignature"), oldSignature},
        {QStringLiteral("newSignature"), newSignature},
        {QStringLiteral("untouched"), files},
    };
    return writeAll(path, QJsonDocument(object).toJson());
}

// Missing keys read as empty values, and text that is not a JSON object reads as all empty; an
// empty target then makes the expectation count as absent, as an unreadable file does.
std::optional<Expectation> Expectation::load(const QString& path) {
    const std::optional<QByteArray> bytes = readAll(path);
    if (!bytes) {
        return std::nullopt;
    }
    const QJsonObject object = QJsonDocument::fromJson(*bytes).object();
    Expectation expectation;
    expectation.target = object.value(QStringLiteral("target")).toString();
    expectation.oldHash = object.value(QStringLiteral("oldHash")).toString().toLatin1();
    expectation.newHash = object.value(QStringLiteral("newHash")).toString().toLatin1();
    expectation.signatureQuery = object.value(QStringLiteral("signatureQuery")).toString();
    expectation.oldSignature = object.value(QStringLiteral("oldSignature")).toString();
    expectation.newSignature = object.value(QStringLiteral("newSignature")).toString();
    const QJsonObject files = object.value(QStringLiteral("untouched")).toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
        expectation.untouched.insert(it.key(), it.value().toString().toLatin1());
    }
    if (expectation.target.isEmpty()) {
        return std::nullopt;
    }
    return expectation;
}

// The file is hashed by streaming it; an unreadable file gives an empty array, which matches no
// hex hash.
QByteArray sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

std::optional<QByteArray> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// Truncates first, and succeeds only when every byte is written and flush hands it on.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

// Every value is turned into text: a row with id 7 and Sca1 979 becomes "7|979"; no rows give an
// empty string.
QString signatureOf(const QString& path, const QString& query) {
    vandrelo::SqliteDb db(path);
    vandrelo::SqliteStatement statement = db.prepare({query, {}});
    QStringList lines;
    while (statement.step()) {
        QStringList fields;
        for (int column = 0; column < statement.columnCount(); ++column) {
            fields << statement.value(column).toString();
        }
        lines << fields.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

// At most three result lines are read; the file counts as sound only when the single line is "ok".
QString integrityProblems(const QString& path) {
    vandrelo::SqliteDb db(path);
    vandrelo::SqliteStatement statement =
        db.prepare({QStringLiteral("PRAGMA integrity_check"), {}});
    QStringList lines;
    while (statement.step() && lines.size() < 3) {
        lines << statement.value(0).toString();
    }
    return lines == QStringList{QStringLiteral("ok")} ? QString()
                                                      : lines.join(QStringLiteral("; "));
}

}  // namespace faults
