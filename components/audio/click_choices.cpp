#include "components/audio/click_choices.h"

#include <algorithm>

namespace vandrelo::audio {

namespace {

// More pairs than a stage interface has are not worth a line each.
constexpr int kMaxChannels = 16;

}  // namespace

std::vector<ClickChoice> clickChoices(const OutputSituation& situation) {
    std::vector<ClickChoice> choices;
    if (situation.backend == SongsBackend::Jack) {
        // The JACK client has its two click ports whatever happens; the performer connects them.
        choices.push_back({click_caption::kJackPorts, ClickRoute::OwnChannels, 2, {}});
        choices.push_back({click_caption::kNone, ClickRoute::Off, -1, {}});
        return choices;
    }
    choices.push_back({click_caption::kSongsOutput, ClickRoute::IntoSongs, -1, {}});
    choices.push_back({click_caption::kNone, ClickRoute::Off, -1, {}});
    if (situation.backend == SongsBackend::None) {
        return choices;
    }
    for (int first = 3; first + 1 <= std::min(situation.songsChannels, kMaxChannels); first += 2) {
        choices.push_back(
            {QStringLiteral("Canali %1-%2 dell'uscita dei brani").arg(first).arg(first + 1),
             ClickRoute::OwnChannels,
             first - 1,
             {}});
    }
    for (const ClickDevice& device : situation.otherDevices) {
        QString name = QString::fromStdString(device.name);
        const auto sameName =
            std::count_if(situation.otherDevices.begin(), situation.otherDevices.end(),
                          [&](const ClickDevice& other) { return other.name == device.name; });
        if (sameName > 1) {
            // Two cards of one model: the caption is what the settings remember, so it must
            // tell them apart.
            name += QStringLiteral(" (%1)").arg(QString::fromStdString(device.id));
        }
        choices.push_back(
            {QStringLiteral("Dispositivo: %1").arg(name), ClickRoute::Elsewhere, -1, device});
    }
    return choices;
}

QStringList captionsOf(const std::vector<ClickChoice>& choices) {
    QStringList captions;
    for (const ClickChoice& choice : choices) {
        captions << choice.caption;
    }
    return captions;
}

const ClickChoice& choiceOf(const std::vector<ClickChoice>& choices, const QString& caption) {
    for (const ClickChoice& choice : choices) {
        if (choice.caption == caption) {
            return choice;
        }
    }
    return choices.front();
}

}  // namespace vandrelo::audio
