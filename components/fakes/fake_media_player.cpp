/*
 * Models playback as a stored base position plus the virtual time elapsed since the last play or
 * seek, capped at the file's length, so no timer is needed. play, stop and file changes save the
 * current position into the base before changing state, and setStartPosition sets it.
 */
#include "components/fakes/fake_media_player.h"

#include "common/number_text.h"

#include <algorithm>

namespace vandrelo {

double FakeMediaPlayer::duration() const {
    // A name of spaces such as " " trims to empty and gets length 0, as does an empty name.
    if (fileName_.trimmed().isEmpty()) {
        return 0.0;
    }
    return durations_.value(fileName_, defaultDuration_);
}

bool FakeMediaPlayer::isPlaying() const {
    return playing_ && position() < duration();
}

void FakeMediaPlayer::play() {
    record(QStringLiteral("Play"));
    // Read before playing_ changes, so a play call made while already playing keeps the time
    // already elapsed.
    basePosition_ = position();
    startedAtMs_ = clock_.now();
    playing_ = true;
    ++plays_;
}

void FakeMediaPlayer::stop() {
    record(QStringLiteral("Stop"));
    basePosition_ = position();
    playing_ = false;
}

void FakeMediaPlayer::setFileName(const QString& path) {
    record(QStringLiteral("FileName=") + path);
    fileName_ = path;
    playing_ = false;
    basePosition_ = 0.0;
}

void FakeMediaPlayer::setStartPosition(double seconds) {
    record(QStringLiteral("StartPosition=") + numberText(seconds));
    // Clamped to the file, and the start time is reset so elapsed time counts from the seek:
    // seeking to 300 in a 240-second file gives 240.
    basePosition_ = std::clamp(seconds, 0.0, duration());
    startedAtMs_ = clock_.now();
}

double FakeMediaPlayer::position() const {
    if (!playing_) {
        return basePosition_;
    }
    return std::min(duration(), basePosition_ + (clock_.now() - startedAtMs_) / 1000.0);
}

std::int32_t FakeMediaPlayer::volume() const {
    record(QStringLiteral("Volume?"));
    return volume_;
}

void FakeMediaPlayer::setVolume(std::int32_t value) {
    record(QStringLiteral("Volume=%1").arg(value));
    volume_ = value;
}

void FakeMediaPlayer::setOptionA(bool on) {
    record(QStringLiteral("OptionA=%1").arg(on));
}
void FakeMediaPlayer::setOptionB(bool on) {
    record(QStringLiteral("OptionB=%1").arg(on));
}
void FakeMediaPlayer::setOptionC(bool on) {
    record(QStringLiteral("OptionC=%1").arg(on));
}
void FakeMediaPlayer::setNumericOption(int value) {
    record(QStringLiteral("NumericOption=%1").arg(value));
}

}  // namespace vandrelo
