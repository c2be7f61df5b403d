/*
 * Lets the editor start only when the player's settings file exists. Otherwise it shows a warning
 * with a single Ok button and returns false, so the program ends.
 */
#include "editor/editing/editor_start.h"

#include "components/user_dialogs.h"
#include "settings/settings_file.h"

namespace vandrelo {

bool editorSettingsCheck(const SettingsFile& settings, UserDialogs& dialogs) {
    if (settings.exists()) {
        return true;
    }
    dialogs.message(
        {QStringLiteral("Attenzione! Il programma di editing delle scalette richiede una corretta "
                        "configurazione di Sorvanta, cartelle di lavoro MP3 e Loop Wave!"),
         QStringLiteral("AVVISO"), MessageIcon::Exclamation, MessageButtons::Ok, 0});
    return false;
}

}  // namespace vandrelo
