#include "common/ui/info_window.h"
#include "common/ui/italian_ui.h"
#include "common/ui/quit_on_terminate.h"
#include "components/ui/qt_user_dialogs.h"
#include "editor/editing/editor_start.h"
#include "editor/editing/frm_archivio.h"
#include "editor/editing/program_info.h"
#include "settings/settings_file.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(vandrelo::editor_info::kTitle);
    vandrelo::installItalianTranslations(app);
    vandrelo::quitOnTerminateSignal(app);

    vandrelo::QtUserDialogs dialogs;
    if (!vandrelo::editorSettingsCheck(vandrelo::SettingsFile(), dialogs)) {
        return 0;
    }
    vandrelo::FrmArchivio window;
    QObject::connect(&window, &vandrelo::FrmArchivio::aboutRequested, &window, [&window, &dialogs] {
        vandrelo::InfoWindow::Contents contents;
        contents.title = vandrelo::editor_info::kTitle;
        contents.major = vandrelo::editor_info::kMajor;
        contents.minor = vandrelo::editor_info::kMinor;
        contents.revision = vandrelo::editor_info::kRevision;
        contents.credit = QStringLiteral("Brimolta: archivi e scalette per Sorvanta");
        contents.contact =
            QStringLiteral("Per segnalazioni e aiuto vedere la documentazione installata");
        contents.address = QStringLiteral("Documentazione utente");
        contents.tell = [&dialogs](const QString& text) {
            dialogs.message({text, vandrelo::editor_info::kTitle, vandrelo::MessageIcon::None,
                             vandrelo::MessageButtons::Ok, 0});
        };
        (new vandrelo::InfoWindow(std::move(contents), &window))->show();
    });
    window.show();
    if (vandrelo::terminateRequested()) {
        return 0;  // ended while a start-up message was open
    }
    return QApplication::exec();
}
