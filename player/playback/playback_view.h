#pragma once

#include <QString>

#include <cstdint>

namespace vandrelo {

// An indicator colour as 0xRRGGBB.
using Rgb = std::uint32_t;

namespace led_color {
inline constexpr Rgb kRed = 0xFF0000;
inline constexpr Rgb kGrey = 0x808080;
inline constexpr Rgb kGreen = 0x008000;       // LedConnect while connected
inline constexpr Rgb kLightGreen = 0x00C000;  // LedIstrs and LedPreload at rest
inline constexpr Rgb kYellow = 0xFFFF00;      // LedConnect during a tempo flash
}  // namespace led_color

// The coloured indicators of the main window.
enum class Led { LedConnect, LedPed1, LedPed2, LedIstrs, LedPreload, LedAudio };

// The song labels of the diagnostics window.
enum class DiagLabel { Ltit, Lbpm, Lgr1, Lgr2, Lcpt, Lpag };

// What playback and the pedal polling write into the diagnostics window. The delay log is cleared
// whether or not the window is shown, so an implementation keeps (or loads) the window's text even
// while it is closed. Every write does nothing unless overridden: the player works without the
// window.
class DiagnosticsSink {
public:
    virtual ~DiagnosticsSink() = default;
    virtual void clearDelayLog() {}
    virtual void setSongLabel(DiagLabel /*label*/, const QString& /*text*/) {}
    // The check box Llop.
    virtual void setLoopTicked(bool /*ticked*/) {}
    // A pedal change the polling handled: one more line of the delay log, the status bits the
    // port showed, and which players play.
    virtual void appendDelayLine(const QString& /*line*/) {}
    virtual void showPortStatus(int /*status*/) {}
    virtual void showPlayers(bool /*play1On*/, bool /*play2On*/) {}
};

// What playback and the pedal connection show in the main window. Setting a control from here
// must not raise that control's own change or click event: the procedures call their handlers
// themselves where they must run.
class PlaybackView {
public:
    virtual ~PlaybackView() = default;

    virtual void setLedColor(Led led, Rgb color) = 0;

    // The check box Stopend: its tick, its caption with red bold text or the usual black regular
    // text, and whether the performer can click it.
    virtual void setStopendTicked(bool ticked) = 0;
    virtual void setStopendLook(const QString& caption, bool redBold) = 0;
    virtual void setStopendEnabled(bool enabled) = 0;
    // The check boxes Fade and Fadein together.
    virtual void setFadeOptionsEnabled(bool enabled) = 0;
    // The label beside the fade speed slider HSFade.
    virtual void setFadeDurata(const QString& caption) = 0;
    // The positions of the sliders Vol1 and HSVolumeMp3 when a key moved them.
    virtual void showVol1(int value) = 0;
    virtual void showHsVolumeMp3(int value) = 0;
};

}  // namespace vandrelo
