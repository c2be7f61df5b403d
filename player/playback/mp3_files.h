#pragma once

#include "settings/settings_record.h"

#include <QString>

#include <optional>

namespace vandrelo {

class FileSystem;
class MediaPlayer;

// The full path of an MP3 song's file: the first of the ten genre folders whose directory lookup
// returns exactly the archive's name, letter case included. Nothing when no folder holds it.
std::optional<QString> findMp3(const FileSystem& files, const SettingsRecord& settings,
                               const QString& name);

// The load sequence: the player holds the file afterwards, stopped at its start, at the MP3
// volume (minus `hsVolumeMp3`), and does not play until Play.
void loadMp3(MediaPlayer& player, const QString& path, int hsVolumeMp3);

}  // namespace vandrelo
