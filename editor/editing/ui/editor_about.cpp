/*
 * Fills the contents of an InfoWindow with the editor's title, its three version parts and fixed
 * credit and contact lines, then shows the window under `parent` and returns it. The system lines
 * are given as a function that reads them when it is called. The working-copy lines need both an
 * editor and its working copy. The message callback `tell` is set only when there is an editor.
 */
#include "editor/editing/ui/editor_about.h"

#include "archive/working_copy.h"
#include "common/ui/info_window.h"
#include "components/user_dialogs.h"
#include "editor/editing/editor.h"
#include "editor/editing/program_info.h"

#include <QDir>
#include <QSysInfo>

namespace vandrelo {

QWidget* showEditorAbout(Editor* editor, QWidget* parent) {
    InfoWindow::Contents contents;
    contents.title = editor_info::kTitle;
    contents.major = editor_info::kMajor;
    contents.minor = editor_info::kMinor;
    contents.revision = editor_info::kRevision;
    contents.credit = QStringLiteral("Brimolta: archivi e scalette per Sorvanta");
    contents.contact =
        QStringLiteral("Per segnalazioni e aiuto vedere la documentazione installata");
    // The editor's web line is there to be read only.
    contents.address = QStringLiteral("Documentazione utente");
    // The lambda keeps the editor pointer and reads the working copy's paths each time it runs, so
    // the lines show the paths of that moment.
    contents.systemInformation = [editor] {
        QStringList lines{QStringLiteral("Sistema operativo: ") + QSysInfo::prettyProductName(),
                          QStringLiteral("Kernel: ") + QSysInfo::kernelType() + QLatin1Char(' ') +
                              QSysInfo::kernelVersion(),
                          QStringLiteral("Qt: ") + QString::fromLatin1(qVersion())};
        // Without an editor or a working copy the list has only the three lines for the system,
        // the kernel and Qt.
        if (editor != nullptr && editor->workingCopy() != nullptr) {
            lines << QStringLiteral("Archivio vuoto: ") +
                         QDir::toNativeSeparators(editor->workingCopy()->templatePath())
                  << QStringLiteral("Copia di lavoro: ") +
                         QDir::toNativeSeparators(editor->workingCopy()->path())
                  << QStringLiteral("Copia di lavoro della volta precedente: ") +
                         QDir::toNativeSeparators(editor->previousWorkingCopyPath());
        }
        return lines;
    };
    if (editor != nullptr) {
        UserDialogs& dialogs = editor->devices().dialogs;
        // The lambda holds `dialogs` by reference, so the editor's devices must outlive the window
        // that keeps it.
        contents.tell = [&dialogs](const QString& text) {
            dialogs.message({text, editor_info::kTitle, MessageIcon::None, MessageButtons::Ok, 0});
        };
    }
    auto* about = new InfoWindow(std::move(contents), parent);
    about->show();
    return about;
}

}  // namespace vandrelo
