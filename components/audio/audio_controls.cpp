/*
 * Implements the player program's control objects over the engine's voices. Each call takes the
 * object's mutex, then commands or replaces a Track and hands it to the StreamVoice and the
 * Feeder. Every new Track gets the next generation number, which accompanies commands to the
 * voice, and any replaced track is cancelled before its successor is published. The master volume
 * keeps its level and gain in atomics. The click asks the ClickVoice for a tone and, with a
 * real-time output, waits for that tone's ticket.
 */
#include "components/audio/audio_controls.h"

#include "components/audio/click_voice.h"
#include "components/audio/feeder.h"
#include "components/audio/gain.h"
#include "components/audio/mix_rate.h"
#include "components/audio/stream_voice.h"
#include "components/audio/track.h"

#include <QFile>

#include <algorithm>
#include <thread>

namespace vandrelo {

namespace {

// Frames buffered per track: seconds of music, so that a busy disk or a loaded machine never
// starves the audio thread; 1 MiB per track.
constexpr std::size_t kTrackRingFrames = std::size_t{1} << 17;

// How much longer than the tone a click may block when the output does not keep time.
constexpr std::chrono::milliseconds kClickMargin{250};

// QFile::encodeName gives the path in the file system's local 8-bit encoding, which is what the
// std::string source path carries.
std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

AudioMediaPlayer::AudioMediaPlayer(audio::StreamVoice& voice, audio::Feeder& feeder,
                                   audio::MixRate& rate, bool realTime)
    : voice_(voice), feeder_(feeder), rate_(rate), realTime_(realTime) {}

AudioMediaPlayer::~AudioMediaPlayer() = default;

void AudioMediaPlayer::play() {
    std::lock_guard lock(mutex_);
    if (!track_) {
        return;
    }
    playing_ = true;
    // Playing again drops the position frozen by stop(), so position() follows the track once
    // more.
    heldPosition_.reset();
    voice_.command(track_->generation(), true);
}

void AudioMediaPlayer::stop() {
    std::lock_guard lock(mutex_);
    if (!track_) {
        return;
    }
    // The position is frozen only on a change from playing to stopped; a stop() while already
    // stopped leaves the held value as it was.
    if (playing_) {
        heldPosition_ = positionLocked();
    }
    playing_ = false;
    voice_.command(track_->generation(), false);
}

void AudioMediaPlayer::setFileName(const QString& path) {
    std::lock_guard lock(mutex_);
    fileName_ = path;
    // A new file always starts stopped at zero, so startTrack() publishes it with playing_ false.
    playing_ = false;
    heldPosition_.reset();
    startTrack(0.0);
}

QString AudioMediaPlayer::fileName() const {
    std::lock_guard lock(mutex_);
    return fileName_;
}

void AudioMediaPlayer::setStartPosition(double seconds) {
    std::lock_guard lock(mutex_);
    if (!track_) {
        return;
    }
    // Negative times are clamped, so -2.5 starts from the beginning.
    seconds = std::max(0.0, seconds);
    heldPosition_.reset();
    // A track that has not moved yet is already where a rewind would put it (the load sequence
    // rewinds right after loading): no second decode of the same start.
    if (seconds == 0.0 && track_->startFrame() == 0 && track_->consumed() == 0) {
        return;
    }
    // The replacement is published with the current playing_ flag, so a seek during playback keeps
    // playing from the new place.
    startTrack(seconds);
}

double AudioMediaPlayer::position() const {
    std::lock_guard lock(mutex_);
    return positionLocked();
}

double AudioMediaPlayer::positionLocked() const {
    // After a stop, the value saved by stop() is reported rather than the track's own position.
    if (heldPosition_) {
        return *heldPosition_;
    }
    if (!track_) {
        return 0.0;
    }
    return track_->positionSeconds(playing_);
}

std::int32_t AudioMediaPlayer::volume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

void AudioMediaPlayer::setVolume(std::int32_t hundredthsOfDecibel) {
    std::lock_guard lock(mutex_);
    volume_ = hundredthsOfDecibel;
    voice_.setGain(audio::gainOfHundredths(hundredthsOfDecibel));
}

bool AudioMediaPlayer::isReady() const {
    std::lock_guard lock(mutex_);
    // With nothing loaded there is nothing to wait for, so this counts as ready.
    return !track_ || track_->ready();
}

bool AudioMediaPlayer::waitUntilReady(std::chrono::milliseconds timeout) const {
    // The shared pointer is copied under the lock and the wait happens without it. This keeps
    // other calls unblocked for up to the timeout, and the copy keeps the track alive even if it
    // is replaced meanwhile.
    std::shared_ptr<audio::Track> track;
    {
        std::lock_guard lock(mutex_);
        track = track_;
    }
    return !track || track->waitUntilReady(timeout);
}

void AudioMediaPlayer::startTrack(double startSeconds) {
    if (track_) {
        track_->cancel();
    }
    // A blank or whitespace-only name unloads: the voice and the feeder get null, and isReady()
    // then reports true.
    if (fileName_.trimmed().isEmpty()) {
        track_.reset();
        voice_.publish(nullptr, false);
        feeder_.submit(nullptr);
        return;
    }
    audio::TrackSource source{audio::TrackSource::Kind::Mp3, localPath(fileName_), startSeconds};
    // The generation is pre-incremented, so the first track gets 1.
    track_ = std::make_shared<audio::Track>(std::move(source), ++generation_, rate_.fix(),
                                            kTrackRingFrames);
    voice_.publish(track_, playing_);
    feeder_.submit(track_);
}

// ---------------------------------------------------------------------------------------------

AudioLoopSound::AudioLoopSound(audio::StreamVoice& voice, audio::Feeder& feeder,
                               audio::MixRate& rate)
    : voice_(voice), feeder_(feeder), rate_(rate) {}

AudioLoopSound::~AudioLoopSound() = default;

void AudioLoopSound::start(const QString& path) {
    std::lock_guard lock(mutex_);
    if (track_) {
        track_->cancel();
    }
    // Each start() replaces any running loop, begins from the file's start and is published as
    // playing at once.
    audio::TrackSource source{audio::TrackSource::Kind::LoopWav, localPath(path), 0.0};
    track_ = std::make_shared<audio::Track>(std::move(source), ++generation_, rate_.fix(),
                                            kTrackRingFrames);
    voice_.publish(track_, true);
    feeder_.submit(track_);
}

void AudioLoopSound::stop() {
    std::lock_guard lock(mutex_);
    if (!track_) {
        return;
    }
    // The track is dropped entirely, so isPlaying() turns false and the next start() builds a new
    // one.
    track_->cancel();
    track_.reset();
    voice_.publish(nullptr, false);
    feeder_.submit(nullptr);
}

bool AudioLoopSound::isPlaying() const {
    std::lock_guard lock(mutex_);
    return track_ != nullptr;
}

bool AudioLoopSound::waitUntilReady(std::chrono::milliseconds timeout) const {
    std::shared_ptr<audio::Track> track;
    {
        std::lock_guard lock(mutex_);
        track = track_;
    }
    return !track || track->waitUntilReady(timeout);
}

// ---------------------------------------------------------------------------------------------

void AudioMasterVolume::setLevel(int level) {
    // Out-of-range levels are clamped, so 70000 is stored as 65535.
    level = std::clamp(level, 0, 65535);
    level_.store(level, std::memory_order_relaxed);
    gain_.store(audio::gainOfLevel(level), std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------

AudioClickTone::AudioClickTone(audio::ClickVoice& voice, audio::MixRate& rate, bool realTime)
    : voice_(voice), rate_(rate), realTime_(realTime) {}

void AudioClickTone::click(int frequencyHz, int milliseconds) {
    // A zero or negative frequency or length plays nothing and returns at once.
    if (frequencyHz <= 0 || milliseconds <= 0) {
        return;
    }
    // Longer than any beat; a larger value is a mistake that must not block the caller for long.
    milliseconds = std::min(milliseconds, 10000);
    // Widened to 64 bits before multiplying: 250 ms at 48000 Hz gives 250 × 48000 / 1000 = 12000
    // frames.
    const auto frames =
        static_cast<int>(static_cast<std::int64_t>(milliseconds) * rate_.fix() / 1000);
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        // The mutex covers only the request; the wait below runs outside it, so one caller's wait
        // does not hold up another caller's request.
        ticket = voice_.request(frequencyHz, frames);
    }
    if (!realTime_) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto length = std::chrono::milliseconds(milliseconds);
    // Waiting ends by the tone length plus 250 ms at the latest, for example 350 ms for a 100 ms
    // click.
    const auto deadline = start + length + kClickMargin;
    // Sleep through most of the tone, then watch for the audio thread to finish it.
    std::this_thread::sleep_until(start + length - std::min(length, std::chrono::milliseconds(2)));
    while (!voice_.done(ticket) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

}  // namespace vandrelo
