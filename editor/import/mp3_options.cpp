#include "editor/import/mp3_options.h"

#include "editor/editing/editor_state.h"

namespace vandrelo {

Mp3OptionsShown loadMp3Options(const EditorState& state) {
    return {state.mp3ReadTags == 1, state.mp3NameOrder, state.mp3NameSeparator};
}

void confirmMp3Options(EditorState& state, const Mp3OptionsShown& shown) {
    state.mp3ReadTags = shown.tagid ? 1 : 0;
    state.mp3NameOrder = shown.authorFirst;
    state.mp3NameSeparator = shown.carsep;
}

}  // namespace vandrelo
