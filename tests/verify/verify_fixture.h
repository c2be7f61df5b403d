#pragma once

#include "archive/connection.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/real/disk_files.h"
#include "settings/settings_record.h"
#include "tests/archive/archive_fixture.h"
#include "tests/verify/wav_files.h"

#include <QDir>

namespace vandrelo::testing {

// A real archive (a copy of the template) shown through Data1 as the main list shows it, and the
// loop and MP3 folders of the settings in the same temporary folder, on the real file system.
class VerifyFixture : public ArchiveFixture {
protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        settings.loopFolder = ProgramValue::text(folderPath(QStringLiteral("loops")));
    }

    // A folder path as the settings hold it: with a closing separator.
    QString folderPath(const QString& name) const { return folder.file(name) + QLatin1Char('/'); }

    void setMp3Folder(int index, const QString& name, bool create) {
        const QString path = folderPath(name);
        if (create) {
            QDir().mkpath(path);
        }
        settings.mp3Folders.at(static_cast<size_t>(index)) = ProgramValue::text(path);
    }

    // A loop file in its place: the loop folder, then the subfolder named by `prefixOf`.
    QString loopPath(const QString& prefixOf, const QString& name) const {
        return settings.loopFolder.toText() + prefixOf.left(3) + QLatin1Char('/') + name;
    }

    QString loopWav(const QString& prefixOf, const QString& name, int frames = 44100) {
        return soxWav(loopPath(prefixOf, name), 44100, 16, 2, frames);
    }

    QString mp3File(int index, const QString& nameOnDisk) {
        return writeFile(settings.mp3Folders.at(static_cast<size_t>(index)).toText() + nameOnDisk,
                         QByteArray("ID3"));
    }

    void loopSong(const QString& title, const QVariant& bpm, const QString& groove1,
                  const QString& groove2 = QStringLiteral(" "), bool loop = true) {
        addSong(title, {{QStringLiteral("BPM"), bpm},
                        {QStringLiteral("Groove1"), groove1},
                        {QStringLiteral("Groove2"), groove2},
                        {QStringLiteral("Loop"), loop ? -1 : 0}});
    }

    void mp3Song(const QString& title, const QString& groove1) {
        addSong(title, {{QStringLiteral("Groove1"), groove1}, {QStringLiteral("Loop"), 0}});
    }

    // Data1 as the main list's title view shows it.
    void openData1(const QString& source = QStringLiteral("ListaTitoli")) {
        data1.setDatabase(archive);
        data1.setRecordSource(source);
        data1.refresh();
    }

    Connection data1{QStringLiteral("Data1")};
    SettingsRecord settings;
    DiskFiles files;
    ScriptedDialogs dialogs;
};

}  // namespace vandrelo::testing
