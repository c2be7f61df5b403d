#pragma once

#include <QWidget>

namespace vandrelo {

struct EditorState;

// "Parametri importazione MP3": whether the tags are read, the order of the two parts of a file
// name and their separator. It shows the options when it is loaded; "OK" sets them and closes it,
// closing it any other way keeps them.
class FrmParMp3 : public QWidget {
    Q_OBJECT

public:
    explicit FrmParMp3(EditorState& state, QWidget* parent = nullptr);

private:
    void ok();

    EditorState& state_;
};

}  // namespace vandrelo
