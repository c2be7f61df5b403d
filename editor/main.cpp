#include "common/ui/italian_ui.h"
#include "common/ui/quit_on_terminate.h"
#include "editor/editing/frm_archivio.h"
#include "editor/editing/program_info.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(vandrelo::editor_info::kTitle);
    vandrelo::installItalianTranslations(app);
    vandrelo::quitOnTerminateSignal(app);

    vandrelo::FrmArchivio window;
    window.show();
    return QApplication::exec();
}
