#pragma once

#include "components/parallel_port.h"
#include "player/core/playback_state.h"
#include "player/core/player_values.h"
#include "player/playback/playback_view.h"
#include "settings/settings_record.h"

#include <QMap>
#include <QString>

#include <array>
#include <functional>

namespace vandrelo {

// Everything the window Diagnostica shows, starting from its design texts.
struct DiagnosticsLook {
    QString heading = QStringLiteral("Diagnostica");                  // Label1
    QString stato = QStringLiteral("Stato della porta: SCOLLEGATA");  // Stato
    QString lpth = QStringLiteral("Path Audio: ");                    // Lpth
    // Check1 … Check6: "Off Line", "Selected", "Paper Empty", "Busy", "Power Off", "Connect".
    std::array<bool, 6> statusChecks{};
    QString text1 = QStringLiteral("0");
    QString label2 = QStringLiteral("Ok");
    QString ritardi;  // the delay log, lines separated by carriage return and line feed
    bool invioEnabled = true;
    bool tuttiEnabled = true;
    Rgb led1 = 0x800000;
    Rgb led2 = 0x800000;
    Rgb led3 = 0x804000;
    Rgb ledPw = 0xFF0000;
    Rgb ledCn = 0x008000;
    QMap<DiagLabel, QString> songLabels{{DiagLabel::Ltit, QStringLiteral("Tit:")},
                                        {DiagLabel::Lpag, QStringLiteral("Pag:")},
                                        {DiagLabel::Lcpt, QStringLiteral("Capotasto:")},
                                        {DiagLabel::Lbpm, QStringLiteral("BPM:")},
                                        {DiagLabel::Lgr1, QStringLiteral("Grv1:")},
                                        {DiagLabel::Lgr2, QStringLiteral("Grv2:")}};
    bool llop = false;
};

// The diagnostics window's logic: it keeps what the window shows, also while the window is closed
// (the polling and playback write into it then too), and carries out its buttons.
//
// The window is "loaded" from the first time it is opened or written into until it is closed; the
// connection state, the buttons' enabling and the audio path are read when it is loaded and not
// refreshed while it stays loaded.
class Diagnostics final : public DiagnosticsSink {
public:
    Diagnostics(ParallelPort& io1, PlaybackState& state, PlayerValues& values,
                const SettingsRecord& settings);

    // Called after every change of the look; the window redraws from look().
    void setChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    const DiagnosticsLook& look() const { return look_; }
    bool isLoaded() const { return loaded_; }

    // The button Diag and the menu entry Diagnostica.
    void open();
    // "Invia Dato" with the text of Text1. A text that is not a whole number within the range
    // of the port control sends nothing.
    void invio(const QString& text);
    // "Test " held down and released.
    void tuttiPressed();
    void tuttiReleased();
    // The close box of the window.
    void closeBox();
    // The button Esci: closes, then unloads the window, which closes once more.
    void esci();

    static QString invalidNumberText() { return QStringLiteral("Numero non valido"); }

    // DiagnosticsSink
    void clearDelayLog() override;
    void setSongLabel(DiagLabel label, const QString& text) override;
    void setLoopTicked(bool ticked) override;
    void appendDelayLine(const QString& line) override;
    void showPortStatus(int status) override;
    void showPlayers(bool play1On, bool play2On) override;

private:
    void ensureLoaded();
    void closing();
    void unload();
    void notify();

    ParallelPort& io1_;
    PlaybackState& state_;
    PlayerValues& values_;
    const SettingsRecord& settings_;
    DiagnosticsLook look_;
    bool loaded_ = false;
    std::function<void()> changed_;
};

}  // namespace vandrelo
