#pragma once

#include "player/core/playback_state.h"
#include "player/core/player_devices.h"
#include "player/core/player_values.h"
#include "player/playback/loop_audio.h"
#include "player/playback/playback_view.h"
#include "player/playback/playing_options.h"
#include "player/playback/preload_chain.h"
#include "player/playback/tempo_light.h"
#include "player/songlist/song_list.h"
#include "settings/settings_record.h"

#include <optional>

namespace vandrelo {

// Prepara: makes the song on the current row of the list the one the pedal starts. The strip
// (Data2) is put on the same row, the song's audio file is found and an MP3 is loaded into the
// player that plays next, the count-in starts and the preload chain gets the song ready.
class SongPreparation {
public:
    SongPreparation(PlayerDevices& devices, PlaybackState& state, PlayerValues& values,
                    const SettingsRecord& settings, SongList& songList, PlaybackView& view,
                    DiagnosticsSink& diagnostics, LoopAudio& loopAudio, TempoLight& tempoLight,
                    PreloadChain& preload, PlayingOptions& options);

    void prepara();

    // The prepared MP3 lies in none of the genre folders. The player meant for it still holds an
    // earlier song, which a start must not play.
    bool preparedMp3Missing() const { return mp3Missing_; }

    static QString notFoundMessage(const QString& groove1File);

private:
    // The fields of the prepared song as the archive holds them.
    struct SongFields {
        QString groove1;
        QString groove2;
        bool loop = false;
        std::optional<double> bpm;  // nothing when the field is empty
    };

    bool putStripOnListRow();
    std::optional<SongFields> readSong() const;
    void prepareTempo(const std::optional<double>& bpm);
    void prepareAudio();
    void fillDiagnostics();

    PlayerDevices& devices_;
    PlaybackState& state_;
    PlayerValues& values_;
    const SettingsRecord& settings_;
    SongList& songList_;
    PlaybackView& view_;
    DiagnosticsSink& diagnostics_;
    LoopAudio& loopAudio_;
    TempoLight& tempoLight_;
    PreloadChain& preload_;
    PlayingOptions& options_;
    bool mp3Missing_ = false;
};

}  // namespace vandrelo
