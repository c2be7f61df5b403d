/*
 * Scans the arguments after the program name for the first one that names a file, skipping empty
 * arguments and options, and resolves it to a clean absolute path.
 */
#include "editor/editing/command_line.h"

#include <QDir>
#include <QUrl>

namespace vandrelo {

QString archiveNamedOnCommandLine(const QStringList& arguments, const QString& currentFolder) {
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.isEmpty()) {
            continue;
        }
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
            continue;
        }
        QString path = argument;
        if (argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
            // Only a file of this machine: another host's file cannot be opened from here.
            const QUrl url(argument);
            const QString host = url.host();
            // A file address of another host is skipped, and the scan goes on to the next argument
            // instead of ending.
            if (!url.isLocalFile() || !(host.isEmpty() || host.compare(QStringLiteral("localhost"),
                                                                       Qt::CaseInsensitive) == 0)) {
                continue;
            }
            path = url.toLocalFile();
        }
        // An absolute path is kept as it is. A relative one is joined to currentFolder, so
        // "../a.vdr" from "/home/u" becomes "/home/a.vdr".
        return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
    }
    return {};
}

}  // namespace vandrelo
