#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vandrelo {

// The settings file and its backups, in the user's configuration folder.
class SettingsFile {
public:
    // The folder defaults to the user's configuration folder ($XDG_CONFIG_HOME or ~/.config).
    explicit SettingsFile(QString folder = {});

    QString path() const;        // .../Sorvanta.ini
    QString backupPath() const;  // .../Sorvanta.old, the first backup

    bool exists() const;
    // The file's bytes, at most its first kSettingsReadLimit and one more (enough to tell that it
    // is longer), or nothing when it cannot be read; then `problem` says why, in Italian.
    std::optional<QByteArray> read(QString* problem = nullptr) const;
    // Replaces the file atomically (temporary file in the same folder, flushed, renamed), creating
    // the folder when needed. Returns the Italian message for the user when it fails. A file that
    // still waits for its backup (see keepBeforeWriting) is never replaced without one.
    std::optional<QString> write(const QByteArray& content);

    // Keeps the file as it is now beside it, without replacing an earlier backup: the first goes
    // to Sorvanta.old, later ones to Sorvanta.old.1, Sorvanta.old.2 … A file that cannot be read
    // is moved there instead of copied. Bytes already kept in a backup are not kept twice. Returns
    // the backup's path, or nothing when none could be made.
    std::optional<QString> backUp();
    // The file as it is now must be kept before it is ever replaced: write() backs it up first,
    // and refuses to replace it while that fails.
    void keepBeforeWriting() { keepBeforeWriting_ = true; }

private:
    QString numberedBackupPath(int number) const;

    QString folder_;
    bool keepBeforeWriting_ = false;
};

}  // namespace vandrelo
