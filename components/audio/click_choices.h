#pragma once

#include "components/audio/click_ring.h"
#include "components/audio/device_list.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vandrelo::audio {

// The back-end the songs play through now.
enum class SongsBackend { None, Jack, Pulse, Alsa };

// What the click choices depend on: where the songs go, and what else there is.
struct OutputSituation {
    SongsBackend backend = SongsBackend::None;
    int songsChannels = 2;                  // output channels the songs' device has
    std::vector<ClickDevice> otherDevices;  // devices that can carry the click alone
};

// One place the click can go, as the settings dialog lists it.
struct ClickChoice {
    QString caption;
    ClickRoute route = ClickRoute::IntoSongs;
    int clickChannel = -1;  // OwnChannels: the first channel of the pair on the songs' stream
    ClickDevice device;     // Elsewhere: the device
};

namespace click_caption {
inline const QString kJackPorts = QStringLiteral("Porte click (JACK)");
inline const QString kSongsOutput = QStringLiteral("Uscita dei brani");
inline const QString kNone = QStringLiteral("nessuna");
}  // namespace click_caption

// The choices, the default first: on JACK the click's own ports or none; otherwise the songs'
// output (the click mixed in, as where only one stereo output exists), none, each further pair
// of the songs' device's channels, and every other device.
std::vector<ClickChoice> clickChoices(const OutputSituation& situation);

QStringList captionsOf(const std::vector<ClickChoice>& choices);

// The choice of that caption, or the default when there is none.
const ClickChoice& choiceOf(const std::vector<ClickChoice>& choices, const QString& caption);

}  // namespace vandrelo::audio
