#include "player/playback/mp3_files.h"

#include "components/files.h"
#include "components/media_player.h"

namespace vandrelo {

std::optional<QString> findMp3(const FileSystem& files, const SettingsRecord& settings,
                               const QString& name) {
    if (name.isEmpty()) {
        return std::nullopt;  // the lookup of a bare folder would "find" the empty name
    }
    for (const ProgramValue& folder : settings.mp3Folders) {
        const QString path = folder.toText() + name;
        // A case-insensitive volume would accept another spelling; the archive's name must be
        // the one on disk, as the verification and the genre filters expect.
        if (files.lookup(path) == name) {
            return path;
        }
    }
    return std::nullopt;
}

void loadMp3(MediaPlayer& player, const QString& path, int hsVolumeMp3) {
    static_cast<void>(player.volume());
    player.setOptionA(false);
    player.setOptionB(false);
    player.stop();
    player.setOptionC(false);
    // A blank name first, so that loading the same file again still counts as a change.
    player.setFileName(QStringLiteral(" "));
    player.setFileName(path);
    player.stop();
    player.setNumericOption(1);
    player.setStartPosition(0.0);
    player.setVolume(-hsVolumeMp3);
    player.setOptionA(false);
    player.setOptionB(false);
}

}  // namespace vandrelo
