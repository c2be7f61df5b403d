#include "player/pedal/pedal_polling.h"

#include "archive/archive_error.h"
#include "archive/song.h"
#include "common/number_text.h"
#include "player/core/program_title.h"
#include "player/playback/mp3_files.h"

namespace vandrelo {

PedalPolling::PedalPolling(PlayerDevices& devices, PlayerTimers& timers, PlaybackState& state,
                           const PlayerValues& values, const SettingsRecord& settings,
                           SongList& songList, Playback& playback, PedalConnection& connection,
                           PlaybackView& view, DiagnosticsSink& diagnostics)
    : devices_(devices),
      timers_(timers),
      state_(state),
      values_(values),
      settings_(settings),
      songList_(songList),
      playback_(playback),
      connection_(connection),
      view_(view),
      diagnostics_(diagnostics) {
    timers_.hiResTimer1->setTickHandler([this] { hiResTimer1Tick(); });
    timers_.tmrIstrs->setTickHandler([this] { tmrIstrsTick(); });
}

PedalPolling::~PedalPolling() {
    // The timers may outlive this object; a late tick must find nothing to call.
    timers_.hiResTimer1->setTickHandler({});
    timers_.tmrIstrs->setTickHandler({});
}

void PedalPolling::hiResTimer1Tick() {
    const int status = devices_.io1.readStatus();
    pressedThisTick_ = false;
    // During the pause the last accepted byte stays, so a change made meanwhile is seen after it.
    if (status != state_.lastPortStatus && state_.hwConnected && !timers_.tmrIstrs->isEnabled()) {
        statusChanged(status);
    }
    if (songEnded()) {
        nextSong();
    }
}

void PedalPolling::statusChanged(int status) {
    state_.lastPortStatus = status;

    if (!state_.groove1File.isEmpty() && (status & port_status::kPedal1) != 0) {
        pressedThisTick_ = true;
        playback_.riproduci();
    } else {
        state_.pedal1Held = false;
    }
    // Pedal 2 does what pedal 1 does, for the songs that name a second groove.
    if (!state_.groove2File.isEmpty() && (status & port_status::kPedal2) != 0) {
        pressedThisTick_ = true;
        playback_.riproduci();
    } else {
        state_.pedal2Held = false;
    }

    if ((status & port_status::kInterfaceLost) != 0) {
        connection_.dropConnection();
        devices_.dialogs.message({QString::fromUtf8(kInterfaceLostMessage), kPlayerMessageTitle,
                                  MessageIcon::None, MessageButtons::Ok, 0});
    }

    // How the LEDs that the start or stop changed reach the interface. After a loss the port is
    // closed already and the write goes nowhere.
    devices_.io1.writeData(state_.portOutByte);

    if (values_.diagOpen) {
        const float now = devices_.clock.secondsSinceMidnight();
        diagnostics_.appendDelayLine(QStringLiteral("Fine routine = ") +
                                     signedSingleText(1000.0f * (now - state_.lastEventTime)));
        state_.lastEventTime = now;
        diagnostics_.showPortStatus(status);
        diagnostics_.showPlayers(state_.play1On, state_.play2On);
    }
}

bool PedalPolling::songEnded() {
    const double position = devices_.mediaPlayer1.position();
    // A song the pedal started in this very tick has not ended, though its player may not have
    // moved yet: one resumed where it stood (stopped by a fade of the two-player mode) would
    // read the position of the tick before, and the play list would skip the song at once.
    const bool ended = position == state_.lastPlayPosition && state_.hwConnected &&
                       state_.play1On && !values_.stopend && !pressedThisTick_;
    if (!ended) {
        // A player standing at its start never counts as ended.
        const double now = devices_.mediaPlayer1.position();
        state_.lastPlayPosition = now == 0.0 ? 1.0 : now;
    }
    return ended;
}

void PedalPolling::nextSong() {
    RecordSet& strip = songList_.data2().recordSet();
    strip.moveNext();
    if (strip.atEnd()) {
        strip.moveLast();
        playback_.control().songStopped();
        return;
    }
    QString groove1;
    try {
        const QVariant value = strip.field(song_field::kGroove1);
        groove1 = value.isNull() ? QString() : value.toString();
    } catch (const ArchiveError&) {
        groove1.clear();
    }
    const std::optional<QString> path =
        groove1.trimmed().isEmpty() ? std::nullopt : findMp3(devices_.files, settings_, groove1);
    if (!path) {
        // A loop song, a song without audio or a file that is not there: the list stops here, on
        // the song that just ended, as at its last row.
        strip.movePrevious();
        playback_.control().songStopped();
        return;
    }
    state_.groove1File = groove1;
    loadMp3(devices_.mediaPlayer1, *path, values_.hsVolumeMp3);
    devices_.mediaPlayer1.play();
    songList_.focusList();
}

void PedalPolling::tmrIstrsTick() {
    timers_.tmrIstrs->setEnabled(false);
    view_.setLedColor(Led::LedIstrs, led_color::kLightGreen);
}

}  // namespace vandrelo
