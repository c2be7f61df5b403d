/*
 * Builds two engines over one AudioSystem mix. AudioEngine drives real devices through an
 * OutputSupervisor, and OfflineAudioEngine renders on demand through an OutputStage in offline
 * mode. Both hand out the system's players, volume, loop and click. AudioEngine passes device
 * questions to the supervisor and turns its status into AudioOutputInfo and a one-line Italian
 * description. The supervisor is built after the system and reset before it.
 */
#include "components/audio/audio_engine.h"

#include "components/audio/audio_system.h"
#include "components/audio/output_stage.h"
#include "components/audio/output_supervisor.h"
#include "components/audio/quiet_libraries.h"

#include <vector>

namespace vandrelo {

namespace {

// The mix rate until a device says otherwise: what PipeWire and most cards run at.
constexpr int kProvisionalRate = 48000;

}  // namespace

// Default options go through the main constructor, so both paths quiet the libraries and build the
// same way.
AudioEngine::AudioEngine() : AudioEngine(Options{}) {}

AudioEngine::AudioEngine(const Options& options) {
    // On the caller's thread: it sets an environment variable, which must not race with
    // another thread reading the environment later on.
    audio::quietSoundLibraries();
    // The mix starts at 48000 Hz. The second argument is true here and false in
    // OfflineAudioEngine, the one difference between the two systems' construction.
    system_ = std::make_unique<audio::AudioSystem>(kProvisionalRate, true);
    audio::SupervisorOptions supervision;
    // bufferFrames is narrowed to int, the type the supervisor options hold.
    supervision.bufferFrames = static_cast<int>(options.bufferFrames);
    supervision.clientName = options.clientName.toStdString();
    supervision.openDevice = options.openDevice;
    supervision.reopenInterval = options.reopenInterval;
    supervisor_ = std::make_unique<audio::OutputSupervisor>(*system_, supervision);
}

AudioEngine::~AudioEngine() {
    // The outputs stop before the mix they pull from goes.
    supervisor_.reset();
    system_.reset();
}

AudioMediaPlayer& AudioEngine::mediaPlayer1() {
    return system_->mediaPlayer1();
}
AudioMediaPlayer& AudioEngine::mediaPlayer2() {
    return system_->mediaPlayer2();
}
AudioMasterVolume& AudioEngine::masterVolume() {
    return system_->masterVolume();
}
AudioLoopSound& AudioEngine::loopSound() {
    return system_->loopSound();
}
AudioClickTone& AudioEngine::clickTone() {
    return system_->clickTone();
}

bool AudioEngine::probing() const {
    return supervisor_->status().probing;
}
bool AudioEngine::hasDevice() const {
    return supervisor_->status().hasDevice;
}
int AudioEngine::lostCount() const {
    return supervisor_->lostCount();
}
QStringList AudioEngine::describe() const {
    return supervisor_->describe();
}
QStringList AudioEngine::clickOutputs() const {
    return supervisor_->clickOutputs();
}
void AudioEngine::setClickOutput(const QString& choice) {
    supervisor_->setClickOutput(choice);
}
QString AudioEngine::clickOutput() const {
    return supervisor_->clickOutput();
}
void AudioEngine::setClickLevel(int percent) {
    system_->setClickLevel(percent);
}
int AudioEngine::clickLevel() const {
    return system_->clickLevel();
}

bool AudioEngine::waitUntilProbed(std::chrono::milliseconds limit) const {
    return supervisor_->waitUntilProbed(limit);
}

AudioOutputInfo AudioEngine::outputInfo() const {
    const audio::OutputStatus status = supervisor_->status();
    AudioOutputInfo info;
    info.hasDevice = status.hasDevice;
    switch (status.backend) {
        case audio::SongsBackend::Jack:
            info.backend = QStringLiteral("JACK");
            break;
        case audio::SongsBackend::Pulse:
            info.backend = QStringLiteral("PulseAudio");
            break;
        case audio::SongsBackend::Alsa:
            info.backend = QStringLiteral("ALSA");
            break;
        case audio::SongsBackend::None:
            info.backend = QStringLiteral("nessuno");
            break;
    }
    info.device = status.device;
    // Without a device there is no device rate, so the mix rate (for example 48000) is reported
    // instead.
    info.sampleRate = status.hasDevice ? status.deviceRate : status.mixRate;
    info.bufferFrames = status.bufferFrames;
    info.mixRate = status.mixRate;
    info.converting = status.converting;
    return info;
}

QString AudioEngine::description() const {
    const AudioOutputInfo info = outputInfo();
    // With a device the text reads like "JACK (system), 48000 Hz, buffer di 256 campioni"; without
    // one, the place says playback is silent.
    const QString where = info.hasDevice ? QStringLiteral("%1 (%2)").arg(info.backend, info.device)
                                         : QStringLiteral("nessuno (riproduzione silenziosa)");
    return QStringLiteral("%1, %2 Hz, buffer di %3 campioni")
        .arg(where)
        .arg(info.sampleRate)
        .arg(info.bufferFrames);
}

std::int64_t AudioEngine::renderedFrames() const {
    return system_->renderedFrames();
}
void AudioEngine::armOnsetProbe() {
    system_->armOnsetProbe();
}
std::int64_t AudioEngine::onsetFrames() const {
    return system_->onsetFrames();
}
std::int64_t AudioEngine::onsetTimeNs() const {
    return system_->onsetTimeNs();
}
audio::Underruns AudioEngine::underruns() const {
    return system_->underruns();
}

// ---------------------------------------------------------------------------------------------

OfflineAudioEngine::OfflineAudioEngine(int sampleRate, int outputRate)
    : system_(std::make_unique<audio::AudioSystem>(sampleRate, false)),
      stage_(std::make_unique<audio::OutputStage>(
          *system_, route_, outputRate > 0 ? outputRate : sampleRate, audio::StageChannels{4, 2},
          audio::OutputStage::Mode::Offline)) {}

OfflineAudioEngine::~OfflineAudioEngine() = default;

AudioMediaPlayer& OfflineAudioEngine::mediaPlayer1() {
    return system_->mediaPlayer1();
}
AudioMediaPlayer& OfflineAudioEngine::mediaPlayer2() {
    return system_->mediaPlayer2();
}
AudioMasterVolume& OfflineAudioEngine::masterVolume() {
    return system_->masterVolume();
}
AudioLoopSound& OfflineAudioEngine::loopSound() {
    return system_->loopSound();
}
AudioClickTone& OfflineAudioEngine::clickTone() {
    return system_->clickTone();
}
void OfflineAudioEngine::setClickRoute(audio::ClickRoute route) {
    // route_ is an atomic, so the stage can only hold it by reference. A new route therefore
    // reaches the stage at its next read, without rebuilding it.
    route_.store(route, std::memory_order_release);
}
void OfflineAudioEngine::setClickLevel(int percent) {
    system_->setClickLevel(percent);
}
int OfflineAudioEngine::clickLevel() const {
    return system_->clickLevel();
}
// The system's mix rate, which can differ from outputRate().
int OfflineAudioEngine::sampleRate() const {
    return system_->rate();
}
// The stage was built with outputRate, or with sampleRate when outputRate was not positive.
int OfflineAudioEngine::outputRate() const {
    return stage_->deviceRate();
}

bool OfflineAudioEngine::render(float* out, int frames) {
    return render(out, frames, nullptr);
}

bool OfflineAudioEngine::render(float* out, int frames, float* clickOut) {
    // Zero or negative frame counts render nothing and report success.
    if (frames <= 0) {
        return true;
    }
    // Four floats per frame are allocated on each call, so 1024 frames take 4096 floats.
    std::vector<float> device(static_cast<std::size_t>(frames) * 4);
    stage_->pull(device.data(), frames, 4, 0);
    // Splits the four channels: channels 0 and 1 of each frame go to out, and channels 2 and 3 go
    // to clickOut when it is given. Each of out and clickOut needs 2 × frames floats.
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames); ++i) {
        out[i * 2] = device[i * 4];
        out[i * 2 + 1] = device[i * 4 + 1];
        if (clickOut != nullptr) {
            clickOut[i * 2] = device[i * 4 + 2];
            clickOut[i * 2 + 1] = device[i * 4 + 3];
        }
    }
    return stage_->delivered();
}

std::int64_t OfflineAudioEngine::renderedFrames() const {
    return system_->renderedFrames();
}
void OfflineAudioEngine::armOnsetProbe() {
    system_->armOnsetProbe();
}
std::int64_t OfflineAudioEngine::onsetFrames() const {
    return system_->onsetFrames();
}

}  // namespace vandrelo
