#pragma once

#include "components/real/disk_files.h"
#include "player/shell/player.h"
#include "tests/player/fake_audio_view.h"
#include "tests/support/logic_fixture.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace vandrelo::testing {

inline const QString kConfigTitle = QStringLiteral("Sorvanta: Configurazione");

// A settings file of these records, each ended by CR LF as the player writes them.
inline QByteArray lines(const QStringList& records) {
    return (records.join(QStringLiteral("\r\n")) + "\r\n").toUtf8();
}

inline QString templatePath() {
    return QStringLiteral(VANDRELO_TEST_TEMPLATE);
}

// A player on fake devices and virtual time, with real files in temporary folders: the program
// folder (holding the template unless a test removes it), the settings folder and a loop folder.
class PlayerFixture : public LogicFixture {
protected:
    void SetUp() override {
        QDir().mkpath(programFolder());
        ASSERT_TRUE(QFile::copy(templatePath(),
                                QDir(programFolder()).filePath(QStringLiteral("vuoto.vdr"))));
    }

    QString programFolder() const { return root.file(QStringLiteral("programma")); }
    QString configFolder() const { return root.file(QStringLiteral("config")); }

    Player& player() {
        if (!player_) {
            folders.current = programFolder();
            player_ = std::make_unique<Player>(devices, folders, settingsFile, view);
        }
        return *player_;
    }

    void writeSettings(const QByteArray& content) {
        QDir().mkpath(configFolder());
        QFile out(settingsFile.path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    TempFolder root;
    DiskFiles diskFiles;
    FakeAudioView view;
    SettingsFile settingsFile{root.file(QStringLiteral("config"))};
    PlayerFolders folders{{},
                          root.file(QStringLiteral("share")),
                          root.file(QStringLiteral("bin")),
                          root.file(QStringLiteral("utente"))};
    PlayerDevices devices{timers,       clock,        diskFiles, dialogs, launcher, port,
                          mediaPlayer1, mediaPlayer2, volume1,   loop,    clickTone, audioOutput};

private:
    std::unique_ptr<Player> player_;
};

}  // namespace vandrelo::testing
