#include "components/audio/stream_voice.h"

#include <algorithm>

namespace vandrelo::audio {

namespace {

std::uint64_t encode(std::uint32_t generation, bool playing) {
    return (static_cast<std::uint64_t>(generation) << 1) | (playing ? 1u : 0u);
}

// The longest an offline render waits for a decoder: far beyond any decode, short of a hang.
constexpr std::chrono::milliseconds kOfflineWait{10000};

}  // namespace

StreamVoice::StreamVoice(int rate)
    : fadeFrames_(framesOf(kDeclickSeconds, rate)),
      rampFrames_(framesOf(kVolumeRampSeconds, rate)) {
    volume_.reset(1.0f);
}

void StreamVoice::setRate(int rate) {
    fadeFrames_.store(framesOf(kDeclickSeconds, rate), std::memory_order_relaxed);
    rampFrames_.store(framesOf(kVolumeRampSeconds, rate), std::memory_order_relaxed);
}

StreamVoice::~StreamVoice() {
    releaseAll();
}

void StreamVoice::publish(TrackHandle track, bool playing) {
    const std::uint32_t generation = track ? track->generation() : 0;
    command_.store(encode(generation, playing), std::memory_order_release);
    delete pending_.exchange(new TrackHandle(std::move(track)), std::memory_order_acq_rel);
}

void StreamVoice::command(std::uint32_t generation, bool playing) {
    command_.store(encode(generation, playing), std::memory_order_release);
}

void StreamVoice::prepare(RetiredTracks& retired) {
    // Both slots may have to be retired at once; without that room the current track simply
    // goes on for another block until the janitor has caught up.
    if (pending_.load(std::memory_order_acquire) != nullptr && retired.space() >= 2) {
        if (TrackHandle* incoming = pending_.exchange(nullptr, std::memory_order_acq_rel)) {
            if (fading_.handle != nullptr) {
                retire(fading_, retired);
            }
            if (current_.handle != nullptr) {
                if (current_.run.value() > 0.0f && !current_.ended) {
                    fading_ = current_;
                    fading_.playing = false;
                    fading_.run.setTarget(0.0f, fadeFrames_.load(std::memory_order_relaxed));
                    current_ = Slot{};
                } else {
                    retire(current_, retired);
                }
            }
            current_ = Slot{};
            current_.handle = incoming;
            current_.track = incoming->get();
            current_.run.reset(0.0f);
        }
    }
    const std::uint64_t command = command_.load(std::memory_order_acquire);
    const bool wanted = current_.track != nullptr && (command & 1u) != 0 &&
                        (command >> 1) == current_.track->generation();
    updateTransport(current_, wanted, fadeFrames_.load(std::memory_order_relaxed));
}

void StreamVoice::updateTransport(Slot& slot, bool wanted, int fadeFrames) {
    if (slot.track == nullptr || wanted == slot.playing) {
        return;
    }
    slot.playing = wanted;
    if (!wanted) {
        slot.run.setTarget(0.0f, fadeFrames);
    } else if (slot.consumed == 0 && slot.track->startFrame() == 0) {
        // The very start of a file is played as it is: its attack is part of the music.
        slot.run.reset(1.0f);
    } else {
        slot.run.setTarget(1.0f, fadeFrames);
    }
}

bool StreamVoice::awaitData(int frames) {
    bool delivered = true;
    for (Slot* slot : {&current_, &fading_}) {
        if (slot->track == nullptr || slot->ended) {
            continue;
        }
        const int needed = slot->playing ? frames : std::min(frames, slot->run.remaining());
        if (needed > 0 &&
            !slot->track->waitForFrames(static_cast<std::size_t>(needed), kOfflineWait)) {
            delivered = false;
        }
    }
    return delivered;
}

void StreamVoice::mix(float* bus, int frames, std::int64_t timeNs, RetiredTracks& retired) {
    const float gain = gain_.load(std::memory_order_relaxed);
    if (sounding_ && !current_.playing) {
        // Stopping: the last few milliseconds keep the level they had. A volume given back with
        // the stop (the end of a fade-out) would otherwise lift the fading tail into a blip; it
        // applies once the voice is silent.
    } else if (sounding_) {
        volume_.setTarget(gain, rampFrames_.load(std::memory_order_relaxed));
    } else {
        // Nothing sounded until now: a volume set before play applies from the first frame,
        // not after a ramp from the old one.
        volume_.reset(gain);
    }
    for (int i = 0; i < frames; ++i) {
        volumes_[static_cast<std::size_t>(i)] = volume_.next();
    }
    mixSlot(current_, bus, frames, timeNs);
    if (fading_.handle != nullptr) {
        mixSlot(fading_, bus, frames, timeNs);
        if (fading_.run.value() == 0.0f || fading_.ended || fading_.track == nullptr) {
            retire(fading_, retired);
        }
    }
    sounding_ = (current_.track != nullptr && !current_.ended &&
                 (current_.playing || current_.run.value() > 0.0f)) ||
                fading_.handle != nullptr;
}

void StreamVoice::mixSlot(Slot& slot, float* bus, int frames, std::int64_t timeNs) {
    Track* track = slot.track;
    if (track == nullptr) {
        return;
    }
    const bool silent = !slot.playing && slot.run.value() == 0.0f;
    if (slot.ended || silent) {
        if (!slot.published) {
            track->publish(slot.consumed, 0, timeNs, false);
            slot.published = true;
        }
        return;
    }
    slot.published = false;
    // A stop takes only the frames its fade lasts, so the position stays where the stop left it.
    const int wanted = slot.playing ? frames : std::min(frames, slot.run.remaining());
    const bool finished = track->finished();
    const int got =
        static_cast<int>(track->ring().read(frames_.data(), static_cast<std::size_t>(wanted)));
    for (int i = 0; i < got; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const float gain = slot.run.next() * volumes_[at];
        bus[at * 2] += frames_[at * 2] * gain;
        bus[at * 2 + 1] += frames_[at * 2 + 1] * gain;
    }
    if (got < wanted) {
        if (finished) {
            slot.ended = true;
        } else if (slot.playing && !track->finished()) {
            // The decoder is behind: the rest of the block is silence in the middle of the song
            // (or before its first frame, when the start came before the decoder was ready).
            const std::int64_t missing = wanted - got;
            (slot.consumed + got == 0 ? lateStart_ : starved_)
                .fetch_add(missing, std::memory_order_relaxed);
        }
        if (!slot.playing) {
            slot.run.reset(0.0f);  // nothing left to fade
        }
    }
    const std::int64_t before = slot.consumed;
    slot.consumed += got;
    track->publish(before, got, timeNs, slot.playing && !slot.ended);
}

bool StreamVoice::retire(Slot& slot, RetiredTracks& retired) {
    if (slot.handle != nullptr && !retired.push(slot.handle)) {
        return false;
    }
    slot = Slot{};
    return true;
}

void StreamVoice::releaseAll() {
    delete pending_.exchange(nullptr, std::memory_order_acq_rel);
    delete current_.handle;
    delete fading_.handle;
    current_ = Slot{};
    fading_ = Slot{};
}

}  // namespace vandrelo::audio
