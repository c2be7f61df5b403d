#include "player/playback/song_preparation.h"

#include "archive/archive_error.h"
#include "archive/song.h"
#include "common/number_text.h"
#include "common/text_rules.h"
#include "player/core/program_title.h"
#include "player/playback/mp3_files.h"

#include <QMetaType>

namespace vandrelo {

namespace {

const QString kBlank = QStringLiteral(" ");

QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

std::optional<double> numberOf(const QVariant& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.trimmed().isEmpty()) {
            return std::nullopt;
        }
        return leadingNumber(text);
    }
    return value.toDouble();
}

}  // namespace

SongPreparation::SongPreparation(PlayerDevices& devices, PlaybackState& state, PlayerValues& values,
                                 const SettingsRecord& settings, SongList& songList,
                                 PlaybackView& view, DiagnosticsSink& diagnostics,
                                 LoopAudio& loopAudio, TempoLight& tempoLight,
                                 PreloadChain& preload, PlayingOptions& options)
    : devices_(devices),
      state_(state),
      values_(values),
      settings_(settings),
      songList_(songList),
      view_(view),
      diagnostics_(diagnostics),
      loopAudio_(loopAudio),
      tempoLight_(tempoLight),
      preload_(preload),
      options_(options) {}

QString SongPreparation::notFoundMessage(const QString& groove1File) {
    return QStringLiteral("Impossibile trovare il brano '") + groove1File +
           QStringLiteral("'. Verificare che sia stato inserito correttamente.");
}

void SongPreparation::prepara() {
    // Songs are prepared only for the pedal.
    if (!state_.hwConnected) {
        return;
    }
    // The strip and the song are read before anything is muted or stopped: a list without a
    // current row, or an archive that cannot be read, must not leave the stage silent.
    if (!putStripOnListRow()) {
        return;
    }
    const std::optional<SongFields> song = readSong();
    if (!song) {
        return;
    }

    const bool onePlayer = !values_.numPlayer;
    if (onePlayer) {
        devices_.volume1.setLevel(0);  // the preload chain gives the level back
    }
    state_.groove1Path.clear();

    // What the previous preparation left behind. In two-player mode a playing MP3 goes on until
    // the new song is started.
    if (state_.songIsLoop) {
        devices_.volume1.setLevel(0);
        loopAudio_.fermaAudio();
    } else if (onePlayer) {
        devices_.mediaPlayer1.stop();
    }

    if (onePlayer) {
        view_.setLedColor(Led::LedPreload, led_color::kRed);
        state_.play1On = false;
        state_.pedal1Held = false;
        state_.play2On = false;
        state_.pedal2Held = false;
        state_.portOutByte = port_leds::kConnected;  // reaches the port at the next polling write
        view_.setLedColor(Led::LedPed1, led_color::kGrey);
        view_.setLedColor(Led::LedPed2, led_color::kGrey);
        diagnostics_.clearDelayLog();
    }

    state_.groove1File = song->groove1;
    state_.groove2File = song->groove2;
    state_.songIsLoop = song->loop;
    prepareTempo(song->bpm);

    if (state_.groove1File == kBlank) {
        state_.groove1File.clear();
    }
    mp3Missing_ = false;
    if (!state_.groove1File.isEmpty()) {
        prepareAudio();
    }
    if (state_.groove2File == kBlank) {
        state_.groove2File.clear();
    }

    preload_.start();
    songList_.focusList();
    if (values_.diagOpen) {
        fillDiagnostics();
    }
}

bool SongPreparation::putStripOnListRow() {
    Connection& data1 = songList_.data1();
    Connection& data2 = songList_.data2();
    if (!data1.recordSet().hasCurrentRow()) {
        return false;  // an empty list, or the cursor past its end: nothing to prepare
    }
    const int row = data1.recordSet().position();
    data2.setDatabase(data1.database());
    data2.setRecordSource(data1.recordSourceStatement());
    songList_.aggiornaDBG2();
    songList_.focusList();
    RecordSet& strip = data2.recordSet();
    if (row >= strip.count()) {
        return false;
    }
    strip.setPosition(row);
    return strip.hasCurrentRow();
}

std::optional<SongPreparation::SongFields> SongPreparation::readSong() const {
    const RecordSet& strip = songList_.data2().recordSet();
    try {
        SongFields song;
        song.groove1 = textOf(strip.field(song_field::kGroove1));
        song.groove2 = textOf(strip.field(song_field::kGroove2));
        // Stored as -1, or 1 by an editor that wrote a check box's value.
        song.loop = strip.field(song_field::kLoop).toDouble() != 0.0;
        song.bpm = numberOf(strip.field(song_field::kBpm));
        return song;
    } catch (const ArchiveError&) {
        return std::nullopt;  // a record source without the song fields
    }
}

void SongPreparation::prepareTempo(const std::optional<double>& bpm) {
    state_.songBpm = bpm.value_or(0.0);
    if (state_.hwConnected && state_.songBpm > 0) {
        tempoLight_.start(state_.songBpm);
    } else {
        tempoLight_.stopBeats();
    }
}

void SongPreparation::prepareAudio() {
    if (state_.songIsLoop) {
        state_.groove1Path = settings_.loopFolder.toText() + state_.groove1File.left(3) +
                             QLatin1Char('/') + state_.groove1File;
        options_.lockStopendTicked();
        return;
    }
    options_.unlockStopend();
    const std::optional<QString> path = findMp3(devices_.files, settings_, state_.groove1File);
    if (!path) {
        mp3Missing_ = true;
        devices_.dialogs.message({notFoundMessage(state_.groove1File), kPlayerMessageTitle,
                                  MessageIcon::None, MessageButtons::Ok, 0});
        return;
    }
    // Into the player that did not start the last song, so that one can go on meanwhile.
    MediaPlayer& next = (!values_.numPlayer || state_.activePlayer == 2) ? devices_.mediaPlayer1
                                                                         : devices_.mediaPlayer2;
    loadMp3(next, *path, values_.hsVolumeMp3);
}

void SongPreparation::fillDiagnostics() {
    DiagnosticsSink& diagnostics = diagnostics_;
    const RecordSet& strip = songList_.data2().recordSet();
    // Each label on its own: an empty field leaves its label as it was and the others go on.
    const auto field = [&strip](const QString& name) -> QVariant {
        try {
            return strip.field(name);
        } catch (const ArchiveError&) {
            return {};
        }
    };
    const auto label = [&](DiagLabel which, const QString& prefix, const QString& name) {
        const QVariant value = field(name);
        if (!value.isNull()) {
            diagnostics.setSongLabel(which, prefix + value.toString());
        }
    };
    const auto number = [&](DiagLabel which, const QString& prefix, const QString& name) {
        const std::optional<double> value = numberOf(field(name));
        if (value) {
            diagnostics.setSongLabel(which, prefix + signedNumberText(*value));
        }
    };

    label(DiagLabel::Ltit, QStringLiteral("Tit: "), song_field::kTitoli);
    number(DiagLabel::Lbpm, QStringLiteral("BPM: "), song_field::kBpm);
    label(DiagLabel::Lgr1, QStringLiteral("Grv1: "), song_field::kGroove1);
    label(DiagLabel::Lgr2, QStringLiteral("Grv2: "), song_field::kGroove2);
    const QVariant loop = field(song_field::kLoop);
    if (!loop.isNull()) {
        diagnostics.setLoopTicked(loop.toDouble() != 0.0);
    }
    const QVariant capo = field(song_field::kCapotasto);
    if (!textOf(capo).isEmpty()) {
        diagnostics.setSongLabel(DiagLabel::Lcpt, QStringLiteral("Capotasto: ") + capo.toString());
    }
    number(DiagLabel::Lpag, QStringLiteral("Pagina: "), song_field::kPagina);
}

}  // namespace vandrelo
