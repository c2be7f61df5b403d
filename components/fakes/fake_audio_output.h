/*
 * A test double for the audio output. Each query returns a field that the test sets through its
 * own setters, and the click settings are stored exactly as given. loseDevice raises the lost
 * count and clears the device flag in one step, so a caller sees both changes together.
 */
#pragma once

#include "components/audio_output.h"

namespace vandrelo {

// An output whose state a test sets; the click choices are remembered as given.
class FakeAudioOutput final : public AudioOutput {
public:
    bool probing() const override { return probing_; }
    bool hasDevice() const override { return hasDevice_; }
    int lostCount() const override { return lostCount_; }
    QStringList describe() const override { return description_; }
    QStringList clickOutputs() const override { return clickOutputs_; }
    void setClickOutput(const QString& choice) override {
        // A choice that is not in the list falls back to the first listed output. With an empty
        // list, value(0) gives an empty text.
        clickOutput_ = clickOutputs_.contains(choice) ? choice : clickOutputs_.value(0);
    }
    QString clickOutput() const override { return clickOutput_; }
    void setClickLevel(int percent) override { clickLevel_ = percent; }
    int clickLevel() const override { return clickLevel_; }

    // --- what a test changes
    void setProbing(bool probing) { probing_ = probing; }
    void setHasDevice(bool has) { hasDevice_ = has; }
    void loseDevice() {
        ++lostCount_;
        hasDevice_ = false;
    }
    void setDescription(QStringList lines) { description_ = std::move(lines); }
    void setClickOutputs(QStringList outputs) { clickOutputs_ = std::move(outputs); }

private:
    bool probing_ = false;
    bool hasDevice_ = true;
    int lostCount_ = 0;
    QStringList description_{QStringLiteral("Uscita audio: prova")};
    QStringList clickOutputs_{QStringLiteral("Uscita dei brani"), QStringLiteral("nessuna")};
    QString clickOutput_ = QStringLiteral("Uscita dei brani");
    int clickLevel_ = 100;
};

}  // namespace vandrelo
