#include "components/ui/desktop_launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace vandrelo {

bool DesktopLauncher::startProgram(const QString& program, const QStringList& arguments) {
    // No shell: the program and every argument are passed to the system as they are.
    return QProcess::startDetached(program, arguments);
}

bool DesktopLauncher::openDocument(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopLauncher::openAddress(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

}  // namespace vandrelo
