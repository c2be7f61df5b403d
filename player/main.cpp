#include "common/ui/italian_ui.h"
#include "common/ui/quit_on_terminate.h"
#include "components/real/disk_files.h"
#include "components/real/event_loop_timer.h"
#include "components/real/ppdev_port.h"
#include "components/real/silent_audio.h"
#include "components/real/system_clock.h"
#include "components/ui/desktop_launcher.h"
#include "components/ui/qt_user_dialogs.h"
#include "player/shell/audio_window.h"
#include "player/shell/player.h"
#include "player/shell/program_info.h"
#include "settings/settings_file.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(vandrelo::player_info::kTitle);
    vandrelo::installItalianTranslations(app);
    vandrelo::quitOnTerminateSignal(app);

    vandrelo::EventLoopTimerFactory timers;
    vandrelo::SystemClock clock;
    vandrelo::DiskFiles files;
    vandrelo::QtUserDialogs dialogs;
    vandrelo::DesktopLauncher launcher;
    vandrelo::PpdevPort port;
    vandrelo::SilentMediaPlayer mediaPlayer1;
    vandrelo::SilentMediaPlayer mediaPlayer2;
    vandrelo::SilentMasterVolume volume;
    vandrelo::SilentLoopSound loop;
    vandrelo::SilentClickTone click;
    vandrelo::PlayerDevices devices{timers,       clock,        files,  dialogs, launcher, port,
                                    mediaPlayer1, mediaPlayer2, volume, loop,    click};

    const vandrelo::PlayerFolders folders{
        QDir::currentPath(), QStringLiteral(VANDRELO_DATA_DIR),
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/vandrelo")};
    vandrelo::SettingsFile settingsFile;

    vandrelo::AudioWindow window;
    vandrelo::Player player(devices, folders, settingsFile, window);
    window.attach(player);
    switch (player.load()) {
        case vandrelo::Player::Start::Ended:
            return 0;
        case vandrelo::Player::Start::FirstStart:
            break;  // the settings dialog is open; its closing shows the main window
        case vandrelo::Player::Start::Ready:
        case vandrelo::Player::Start::Upgraded:
            window.show();
            break;
    }
    return QApplication::exec();
}
