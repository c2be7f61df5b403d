#pragma once

#include "components/click_tone.h"
#include "components/loop_sound.h"
#include "components/media_player.h"

namespace vandrelo {

// Sound devices that make no sound, for a player started where no audio output can be opened.
// They keep what was set so that the logic reads back what it wrote.
class SilentMediaPlayer final : public MediaPlayer {
public:
    void play() override {}
    void stop() override {}
    void setFileName(const QString& path) override { fileName_ = path; }
    QString fileName() const override { return fileName_; }
    void setStartPosition(double) override {}
    double position() const override { return 0.0; }
    std::int32_t volume() const override { return volume_; }
    void setVolume(std::int32_t value) override { volume_ = value; }
    void setOptionA(bool) override {}
    void setOptionB(bool) override {}
    void setOptionC(bool) override {}
    void setNumericOption(int) override {}

private:
    QString fileName_;
    std::int32_t volume_ = 0;
};

class SilentMasterVolume final : public MasterVolume {
public:
    void setLevel(int) override {}
};

class SilentLoopSound final : public LoopSound {
public:
    void start(const QString&) override {}
    void stop() override {}
};

class SilentClickTone final : public ClickTone {
public:
    void click(int, int) override {}
};

}  // namespace vandrelo
