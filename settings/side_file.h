#pragma once

#include <QMap>
#include <QString>

namespace vandrelo {

// A small file of "Key=value" lines beside the settings file, for what this computer remembers
// from one show to the next outside the settings file (whose layout stays as it always was).
// Values are one line each; a key the program does not know is kept as it is.
class SideFile {
public:
    explicit SideFile(QString path);

    const QString& path() const { return path_; }
    // What the file holds; an absent or unreadable file gives nothing.
    QMap<QString, QString> read() const;
    QString value(const QString& key) const { return read().value(key); }
    // Replaces the file as a whole (temporary file, renamed); false when it could not be written.
    bool write(const QMap<QString, QString>& values) const;
    // Changes one key and keeps the others.
    bool setValue(const QString& key, const QString& value) const;

private:
    QString path_;
};

// This computer's choices for the sound and the main window, in "Sorvanta-postazione.txt".
namespace station_key {
inline const QString kClickOutput = QStringLiteral("UscitaClick");  // a choice of the output
inline const QString kClickLevel = QStringLiteral("LivelloClick");  // 0 to 100
inline const QString kWindow = QStringLiteral("Finestra");          // main window: x,y,width,height
}  // namespace station_key

// The station file in `folder` (the settings file's folder).
SideFile stationFile(const QString& folder);

}  // namespace vandrelo
