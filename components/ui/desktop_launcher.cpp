#include "components/ui/desktop_launcher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vandrelo {

DesktopLauncher::DesktopLauncher(QString opener) : opener_(std::move(opener)) {}

DesktopLauncher::~DesktopLauncher() {
    // An opener still running when the program ends (on a plain X desktop xdg-open waits for the
    // word processor it started) is ended without an answer; the program it started stays open.
    for (QProcess* process : running_.findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        QObject::disconnect(process, nullptr, nullptr, nullptr);
        process->kill();
        process->waitForFinished(1000);
    }
}

bool DesktopLauncher::startProgram(const QString& program, const QStringList& arguments) {
    // No shell: the program and every argument are passed to the system as they are.
    return QProcess::startDetached(program, arguments);
}

bool DesktopLauncher::openDocument(const QString& path, OpenAnswer answer) {
    return open(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), std::move(answer));
}

bool DesktopLauncher::openAddress(const QString& address, OpenAnswer answer) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        return false;
    }
    return open(url.toString(QUrl::FullyEncoded), std::move(answer));
}

bool DesktopLauncher::open(const QString& target, OpenAnswer answer) {
    const QString opener = QStandardPaths::findExecutable(opener_);
    if (opener.isEmpty()) {
        return false;
    }
    auto* process = new QProcess(&running_);
    process->setProgram(opener);
    // One argument, never through a shell.
    process->setArguments({target});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // The opener's reasons ("no method available ...") go where the program's own messages go.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The opener's end, or its failure to start at all, is the one answer.
    const auto reply = [process, answer = std::move(answer)](bool opened) {
        process->deleteLater();
        if (answer) {
            answer(opened);
        }
    };
    QObject::connect(process, &QProcess::finished, process,
                     [reply](int code, QProcess::ExitStatus status) {
                         reply(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [reply](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             reply(false);
                         }
                     });
    process->start();
    return true;
}

}  // namespace vandrelo
