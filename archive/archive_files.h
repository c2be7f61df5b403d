#pragma once

#include <QString>

namespace vandrelo::archive_file {

// The fixed archive names, joined to a program folder with joinPath().
inline const QString kTemplate = QStringLiteral("vuoto.vdr");
inline const QString kPlayerWorkingCopy = QStringLiteral("sorvanta.vdr");
inline const QString kEditorWorkingCopy = QStringLiteral("nuovo.vdr");
inline const QString kScratch = QStringLiteral("temp.vdr");
inline const QString kCompacted = QStringLiteral("compact.vdr");
inline const QString kImportCopy = QStringLiteral("importa.vdr");

// The file dialogs offer archives with this extension and filter.
inline const QString kExtension = QStringLiteral("vdr");
inline const QString kDialogFilter = QStringLiteral("Music Vandrelo (*.vdr) | *.vdr");

}  // namespace vandrelo::archive_file
