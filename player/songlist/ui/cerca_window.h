#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace vandrelo {

// The search window "Cerca": a text box, "Cerca" (Enter) and "Annulla" (Esc). Not modal.
class CercaWindow : public QDialog {
    Q_OBJECT

public:
    CercaWindow(std::function<void(const QString&)> onSearch, QWidget* parent);

    // Shows the window anew, centred on the screen, with an empty text box.
    void open() override;

private:
    std::function<void(const QString&)> onSearch_;
    QLineEdit* text_ = nullptr;
};

}  // namespace vandrelo
