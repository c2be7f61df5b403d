#pragma once

#include <QString>

namespace vandrelo {

struct EditorState;

// The options window FrmParMp3 as procedures: what its controls show when it is loaded, and what
// "OK" makes of them. The options live in the editor's state from its start to its end and are not
// saved anywhere; closing the window any other way keeps them.
struct Mp3OptionsShown {
    bool tagid = true;        // "Leggi tag ID se presenti"
    bool authorFirst = true;  // auttit(0) "Autore - Titolo" selected, auttit(1) otherwise
    QString carsep;           // "Carattere di separazione"

    bool operator==(const Mp3OptionsShown&) const = default;
};

Mp3OptionsShown loadMp3Options(const EditorState& state);
void confirmMp3Options(EditorState& state, const Mp3OptionsShown& shown);

}  // namespace vandrelo
