#pragma once

// What the fault driver's modes share: the kinds of write, the layout of a kind's folder, and what
// a write promises before it starts (the expectation the check holds the files to).

#include <QByteArray>
#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace faults {

// TornSettings is no write of the programs: the settings written in place, piece by piece, as a
// careless program would; the harness must find the files it damages.
enum class Kind {
    Settings,
    Pedal,
    Station,
    PlayerOpen,
    Save,
    SaveAs,
    Compact,
    Setlist,
    Merge,
    TornSettings
};

std::optional<Kind> kindNamed(const QString& name);
QStringList kindNames();
// The editor's kinds: their next start is the editor's start, which keeps its last working copy.
bool isEditorKind(Kind kind);

// One kind's folder:
//   config/     the settings folder (Sorvanta.ini, Sorvanta-pedali.txt, Sorvanta-postazione.txt)
//   program/    the template and the programs' working files beside it
//   user/       the user's archives
//   expect.json what the last write promised (see Expectation)
//   snapshot/   the check's copies of a database as the kill left it
//   seen.txt    files the checks already counted as left behind
struct Layout {
    explicit Layout(const QString& root) : dir(root) {}
    QString at(const QString& name) const { return dir.filePath(name); }
    QString config() const { return at(QStringLiteral("config")); }
    QString program() const { return at(QStringLiteral("program")); }
    QString user() const { return at(QStringLiteral("user")); }
    QString userFile(const QString& name) const { return QDir(user()).filePath(name); }
    QString programFile(const QString& name) const { return QDir(program()).filePath(name); }
    QString configFile(const QString& name) const { return QDir(config()).filePath(name); }
    QString templatePath() const { return programFile(QStringLiteral("vuoto.vdr")); }
    QString expectation() const { return at(QStringLiteral("expect.json")); }
    QString snapshot() const { return at(QStringLiteral("snapshot")); }
    QString seen() const { return at(QStringLiteral("seen.txt")); }

    QDir dir;
};

// What a write promises, written down before it starts: the file it writes (`target`) is
// afterwards the old one or the new one. For a file written whole it is told by its bytes
// (`oldHash`, `newHash`: SHA-256 in hex; a new hash may be unknown beforehand). For a database
// that the engine writes in place (a working copy) it is told by what the program reads from it:
// `signatureQuery`'s rows, as the engine shows them once it has settled what a kill left (its
// journal rolled back), must be `oldSignature` or `newSignature`, and the file must pass the
// engine's integrity check. `untouched` are the user's files the write only reads, with their
// hashes.
struct Expectation {
    QString target;
    QByteArray oldHash;
    QByteArray newHash;
    QString signatureQuery;
    QString oldSignature;
    QString newSignature;
    QMap<QString, QByteArray> untouched;

    bool save(const QString& path) const;
    static std::optional<Expectation> load(const QString& path);
};

QByteArray sha256Of(const QString& path);  // empty when the file cannot be read
std::optional<QByteArray> readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);
// The rows of `query` on the database at `path`, one line each, fields separated by '|'.
QString signatureOf(const QString& path, const QString& query);
// SQLite's verdict on the whole file; empty when it is "ok".
QString integrityProblems(const QString& path);

}  // namespace faults
