#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vandrelo {

class Editor;
class FrmImporta;
class TagReader;

// Shows the import window for the main window's menu entry "Importa": loaded afresh (an empty
// import list, an empty ImportFile) when it is not open, brought to the front when it is. The
// window is not modal; "Esci" unloads it. The opener ends an import window still open before the
// editor it works for goes.
class ImportWindowOpener : public QObject {
    Q_OBJECT

public:
    ImportWindowOpener(Editor& editor, TagReader& tags, QWidget* owner);
    ~ImportWindowOpener() override;

    void open();
    // The window while it is open.
    FrmImporta* window() const;

private:
    Editor& editor_;
    TagReader& tags_;
    QWidget* owner_;
    QPointer<FrmImporta> window_;
};

}  // namespace vandrelo
