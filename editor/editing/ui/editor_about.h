#pragma once

class QWidget;

namespace vandrelo {

class Editor;

// The editor's About window Info, not modal: the editor's title and version, and what it knows
// of the system it runs on and of its working files. Returns the window, which deletes itself
// when closed.
QWidget* showEditorAbout(Editor* editor, QWidget* parent);

}  // namespace vandrelo
