#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vandrelo {

// The settings file and its upgrade backup, in the user's configuration folder.
class SettingsFile {
public:
    // The folder defaults to the user's configuration folder ($XDG_CONFIG_HOME or ~/.config).
    explicit SettingsFile(QString folder = {});

    QString path() const;        // .../Sorvanta.ini
    QString backupPath() const;  // .../Sorvanta.old

    bool exists() const;
    // The file's bytes, or nothing when it cannot be read.
    std::optional<QByteArray> read() const;
    // Replaces the file atomically (temporary file in the same folder, flushed, renamed), creating
    // the folder when needed. Returns the Italian message for the user when it fails.
    std::optional<QString> write(const QByteArray& content) const;
    // Copies the file to the backup, replacing an earlier backup.
    bool backUp() const;

private:
    QString folder_;
};

}  // namespace vandrelo
