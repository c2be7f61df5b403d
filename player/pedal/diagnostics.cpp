/*
 * Keeps the model behind the diagnostics window and carries out its buttons. The model is a
 * DiagnosticsLook held in look_. The window's buttons and the DiagnosticsSink calls from polling
 * and playback all go through the same path: ensureLoaded(), then a change to look_, then
 * notify(), which lets the window redraw. Test writes go straight to the port through io1_.
 * Leaving the window always writes state_.portOutByte back to the port, so the program's own LED
 * byte returns. values_.diagOpen marks the window as open for the rest of the player.
 */
#include "player/pedal/diagnostics.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace vandrelo {

namespace {

// Lit and unlit shades: red and dark red for Led1 and Led2, light orange and orange-brown for
// Led3, bright and dark green for the connected LED.
constexpr Rgb kRed = 0xFF0000;
constexpr Rgb kDarkRed = 0x800000;
constexpr Rgb kLightOrange = 0xFFC080;
constexpr Rgb kOrangeBrown = 0xC04000;
constexpr Rgb kBrightGreen = 0x00FF00;
constexpr Rgb kDarkGreen = 0x004000;

// The status bits shown by Check1 … Check6.
constexpr std::array<int, 6> kCheckBits{port_status::kInterfaceLost, port_status::kPresent,
                                        port_status::kPedal2,        port_status::kPedal1,
                                        port_status::kPowerOff,      port_status::kConnect};

// A typed number rounded to a whole one (halves to the even neighbour), within the 16-bit range
// of the port control; a decimal comma is taken as a point.
std::optional<int> wholeNumber(const QString& text) {
    // The pattern settles the form before any conversion. It allows an optional sign, digits with
    // an optional fraction after a point or a comma, or a fraction alone, with blanks around it.
    // "1e3", "" and "abc" are refused here.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    if (!number.match(text).hasMatch()) {
        return std::nullopt;
    }
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    // For example, "2,5" becomes 2.5 and rounds to 2, "3.5" rounds to 4, and "-0,5" rounds to
    // zero.
    const double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
    // The range is checked after rounding: "32767,4" gives 32767, while "32767.5" gives 32768 and
    // is refused.
    if (rounded < -32768.0 || rounded > 32767.0) {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

}  // namespace

Diagnostics::Diagnostics(ParallelPort& io1, PlaybackState& state, PlayerValues& values,
                         const SettingsRecord& settings)
    : io1_(io1), state_(state), values_(values), settings_(settings) {}

// With no handler set, changes are kept but nobody is told.
void Diagnostics::notify() {
    if (changed_) {
        changed_();
    }
}

// Only the first call after an unload resets the look and takes a new reading of the connection.
// Every sink method calls this, so writes from playback load the window even while it is closed.
void Diagnostics::ensureLoaded() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    look_ = DiagnosticsLook{};
    if (state_.hwConnected) {
        look_.stato = QStringLiteral("Stato della porta: COLLEGATA");
        look_.invioEnabled = true;
        look_.tuttiEnabled = true;
        // The connected LED is dark green when the port is not connected.
        look_.ledCn = kBrightGreen;
    } else {
        look_.stato = QStringLiteral("Stato della porta: SCOLLEGATA");
        look_.invioEnabled = false;
        look_.tuttiEnabled = false;
        look_.ledCn = kDarkGreen;
    }
    look_.lpth = QStringLiteral("Path Audio: ") + settings_.loopFolder.toText();
}

void Diagnostics::open() {
    values_.diagOpen = true;
    ensureLoaded();
    notify();
}

// The typed text is kept even when it is refused, so the window shows it again.
void Diagnostics::invio(const QString& text) {
    ensureLoaded();
    look_.text1 = text;
    const std::optional<int> value = wholeNumber(text);
    if (!value) {
        look_.label2 = invalidNumberText();
        notify();
        return;
    }
    // The byte stays on the port only until the program writes its own LED byte again.
    if (io1_.writeData(*value) == 1) {
        look_.label2 = QStringLiteral("OK");
    } else {
        look_.heading = QStringLiteral("* NO *");
    }
    notify();
}

void Diagnostics::tuttiPressed() {
    ensureLoaded();
    // Pressing lights every LED at once. Releasing writes back the program's own byte, so the test
    // leaves no trace on the interface.
    io1_.writeData(port_leds::kAll);
    look_.led1 = kRed;
    look_.led2 = kRed;
    look_.led3 = kLightOrange;
    notify();
}

void Diagnostics::tuttiReleased() {
    ensureLoaded();
    io1_.writeData(state_.portOutByte);
    look_.led1 = kDarkRed;
    look_.led2 = kDarkRed;
    look_.led3 = kOrangeBrown;
    notify();
}

// This does not notify the window, because the callers either unload next, which notifies, or are
// already closing.
void Diagnostics::closing() {
    values_.diagOpen = false;
    // The interface shows the program's own LEDs again after a test.
    io1_.writeData(state_.portOutByte);
}

// After this, the next write reloads the look and takes a new reading of the connection state.
void Diagnostics::unload() {
    closing();
    loaded_ = false;
    look_ = DiagnosticsLook{};
    notify();
}

void Diagnostics::closeBox() {
    unload();
}

// unload() calls closing() again, so the program's LED byte is written twice.
void Diagnostics::esci() {
    closing();
    unload();
}

void Diagnostics::clearDelayLog() {
    ensureLoaded();
    look_.ritardi.clear();
    notify();
}

void Diagnostics::setSongLabel(DiagLabel label, const QString& text) {
    ensureLoaded();
    // QMap assignment adds the label if it is missing and replaces its text if it is there.
    look_.songLabels[label] = text;
    notify();
}

void Diagnostics::setLoopTicked(bool ticked) {
    ensureLoaded();
    look_.llop = ticked;
    notify();
}

void Diagnostics::appendDelayLine(const QString& line) {
    ensureLoaded();
    // Each line goes in after a CRLF. After a clear and the lines "A" and "B", the log is
    // "\r\nA\r\nB".
    look_.ritardi += QStringLiteral("\r\n") + line;
    notify();
}

void Diagnostics::showPortStatus(int status) {
    ensureLoaded();
    // Check i follows bit kCheckBits[i]. For example, a status with only port_status::kPresent set
    // ticks Check2 alone.
    for (std::size_t i = 0; i < kCheckBits.size(); ++i) {
        look_.statusChecks.at(i) = (status & kCheckBits.at(i)) != 0;
    }
    notify();
}

void Diagnostics::showPlayers(bool play1On, bool play2On) {
    ensureLoaded();
    // Only Led1 and Led2 follow the players; Led3 is changed by the Test button alone.
    look_.led1 = play1On ? kRed : kDarkRed;
    look_.led2 = play2On ? kRed : kDarkRed;
    notify();
}

}  // namespace vandrelo
