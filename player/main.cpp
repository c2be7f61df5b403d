#include "common/installed_data.h"
#include "common/ui/italian_ui.h"
#include "common/ui/quit_on_terminate.h"
#include "components/audio/audio_engine.h"
#include "components/pedals/pedal_ports.h"
#include "components/real/disk_files.h"
#include "components/real/event_loop_timer.h"
#include "components/real/system_clock.h"
#include "components/ui/desktop_launcher.h"
#include "components/ui/qt_background_work.h"
#include "components/ui/qt_user_dialogs.h"
#include "player/shell/audio_window.h"
#include "player/shell/player.h"
#include "player/shell/program_info.h"
#include "settings/settings_file.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(vandrelo::player_info::kTitle);
    vandrelo::installItalianTranslations(app);
    vandrelo::quitOnTerminateSignal(app);
    // The player ends through its main window only: at a first start the main window is hidden
    // while the settings dialog and message boxes come and go.
    QApplication::setQuitOnLastWindowClosed(false);

    vandrelo::EventLoopTimerFactory timers;
    vandrelo::SystemClock clock;
    vandrelo::DiskFiles files;
    vandrelo::QtUserDialogs dialogs;
    vandrelo::DesktopLauncher launcher;
    // Parallel ports, the keyboard pedal and MIDI foot controllers behind one port.
    const std::unique_ptr<vandrelo::PedalPorts> port = vandrelo::makeMachinePedalPorts();
    vandrelo::AudioEngine engine;
    vandrelo::PlayerDevices devices{timers,
                                    clock,
                                    files,
                                    dialogs,
                                    launcher,
                                    *port,
                                    engine.mediaPlayer1(),
                                    engine.mediaPlayer2(),
                                    engine.masterVolume(),
                                    engine.loopSound(),
                                    engine.clickTone(),
                                    engine};

    const vandrelo::PlayerFolders folders{
        QDir::currentPath(),
        vandrelo::installedDataFolder(QStringLiteral(VANDRELO_DATA_DIR),
                                      QCoreApplication::applicationDirPath(),
                                      QStringLiteral(VANDRELO_DATA_RELATIVE)),
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/vandrelo")};
    vandrelo::SettingsFile settingsFile;

    vandrelo::AudioWindow window;
    vandrelo::Player player(devices, folders, settingsFile, window);
    window.attach(player);
    // Archives of the older format are converted while the pedal and the songs go on.
    vandrelo::QtBackgroundWork backgroundWork;
    player.archiveOpening().setBackgroundWork(&backgroundWork);
    port->midi().setAssignment(player.portChoice().read().midiAssignment);
    window.setPedalPorts(port.get());
    switch (player.load()) {
        case vandrelo::Player::Start::Ended:
            return 0;
        case vandrelo::Player::Start::FirstStart:
            break;  // the settings dialog is open; its closing shows the main window
        case vandrelo::Player::Start::Ready:
            window.show();
            // The demo starts ready to play: pedal connected, first song prepared.
            if (QCoreApplication::arguments().contains(QStringLiteral("--pronto"))) {
                player.makeReadyForFirstSong();
            }
            break;
        case vandrelo::Player::Start::Upgraded:
            window.show();
            break;
    }
    // The engine looks for its device in the background; what it finds, and a device lost
    // later, are told by the player's watch on the sound output.
    if (vandrelo::terminateRequested()) {
        return 0;  // ended while a start-up message was open
    }
    return QApplication::exec();
}
