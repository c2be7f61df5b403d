/*
 * Starts the editor: it builds the real clock, files, dialogs and launcher, the folders and the
 * settings file, then the archive window and the Editor that drives it. The window's requests for
 * the import and setlist windows are wired to their openers before the editor loads. If loading
 * ends the program, the window is never shown; otherwise it is centred, shown, and given any
 * archive named on the command line. Every object is a local of main, so all of them outlive the
 * event loop.
 */
#include "common/installed_data.h"
#include "common/ui/italian_ui.h"
#include "common/ui/quit_on_terminate.h"
#include "components/real/disk_files.h"
#include "components/real/system_clock.h"
#include "components/real/taglib_tag_reader.h"
#include "components/ui/desktop_launcher.h"
#include "components/ui/qt_user_dialogs.h"
#include "editor/editing/archive_commands.h"
#include "editor/editing/command_line.h"
#include "editor/editing/editor.h"
#include "editor/editing/program_info.h"
#include "editor/editing/ui/frm_archivio.h"
#include "editor/import/ui/import_window_opener.h"
#include "editor/setlists/ui/frm_scalette.h"
#include "settings/settings_file.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(vandrelo::editor_info::kTitle);
    vandrelo::installItalianTranslations(app);
    vandrelo::quitOnTerminateSignal(app);

    vandrelo::SystemClock clock;
    vandrelo::DiskFiles files;
    vandrelo::QtUserDialogs dialogs;
    vandrelo::DesktopLauncher launcher;
    // The folders, in order: the current directory, the installed data folder (from the build-time
    // data path or relative to the executable), the executable's folder, and the user's writable
    // data location plus "/vandrelo".
    const vandrelo::EditorFolders folders{
        QDir::currentPath(),
        vandrelo::installedDataFolder(QStringLiteral(VANDRELO_DATA_DIR),
                                      QCoreApplication::applicationDirPath(),
                                      QStringLiteral(VANDRELO_DATA_RELATIVE)),
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/vandrelo")};
    const vandrelo::SettingsFile settingsFile;

    vandrelo::FrmArchivio window;
    // The window exists before the editor that holds it, and is attached to the editor only once
    // the editor exists.
    vandrelo::Editor editor({clock, files, dialogs, launcher}, folders, settingsFile, window);
    window.attach(editor);
    vandrelo::TaglibTagReader tags;
    vandrelo::ImportWindowOpener importWindows(editor, tags, &window);
    QObject::connect(&window, &vandrelo::FrmArchivio::importWindowRequested, &importWindows,
                     &vandrelo::ImportWindowOpener::open);
    vandrelo::SetlistWindowOpener setlistWindows(editor, &window);
    QObject::connect(&window, &vandrelo::FrmArchivio::setlistEditorRequested, &setlistWindows,
                     &vandrelo::SetlistWindowOpener::open);
    // On an ended start, or a termination signal during a start-up message, main returns before
    // showing the window or entering the event loop.
    if (editor.load() == vandrelo::Editor::Start::Ended || vandrelo::terminateRequested()) {
        return 0;  // said why, or ended while a start-up message was open
    }
    // Centred on the screen at start.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
    window.show();
    // An archive named on the command line (a ".vdr" file opened from the desktop) is opened once
    // the window is up, as "Apri" would, so that its messages have the window behind them.
    const QString named =
        vandrelo::archiveNamedOnCommandLine(QCoreApplication::arguments(), QDir::currentPath());
    if (!named.isEmpty()) {
        // A zero-delay timer fires only once exec is running. The editor is captured by reference,
        // which holds because it lives until exec returns. When commands() gives null, nothing is
        // opened.
        QTimer::singleShot(0, &window, [&editor, named] {
            if (vandrelo::ArchiveCommands* commands = editor.commands()) {
                commands->openNamed(named);
            }
        });
    }
    return QApplication::exec();
}
