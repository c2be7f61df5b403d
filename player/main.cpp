#include "common/ui/italian_ui.h"
#include "common/ui/quit_on_terminate.h"
#include "player/shell/audio_window.h"
#include "player/shell/program_info.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(vandrelo::player_info::kTitle);
    vandrelo::installItalianTranslations(app);
    vandrelo::quitOnTerminateSignal(app);

    vandrelo::AudioWindow window;
    window.show();
    return QApplication::exec();
}
