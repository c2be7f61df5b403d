#pragma once

#include <QString>
#include <QStringList>

namespace vandrelo {

// The archive named on the editor's command line, as the desktop passes it when a ".vdr" file is
// opened with the editor: the first argument that is not an option (everything after "--" is a
// name), a "file:" address turned into its local path, a relative name taken from `currentFolder`.
// The empty text when none is named.
QString archiveNamedOnCommandLine(const QStringList& arguments, const QString& currentFolder);

}  // namespace vandrelo
