#pragma once

namespace vandrelo {

class SettingsFile;
class UserDialogs;

// The editor needs the player to be configured: without the settings file it explains and the
// program ends. Returns whether the editor may go on.
bool editorSettingsCheck(const SettingsFile& settings, UserDialogs& dialogs);

}  // namespace vandrelo
