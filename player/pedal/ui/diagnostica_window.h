#pragma once

#include "player/pedal/diagnostics.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vandrelo {

// The window Diagnostica: its controls, named as in the design, show what the diagnostics logic
// keeps and forward the buttons to it. Not modal; it is hidden, not destroyed, when it closes.
class DiagnosticaWindow : public QWidget {
    Q_OBJECT

public:
    DiagnosticaWindow(Diagnostics& diagnostics, QWidget* owner = nullptr);
    ~DiagnosticaWindow() override;

    // DiagOpen, the load steps when needed, then the window centred on its owner.
    void openWindow();

    // Extra commands of the pedal back-ends shown under the LED test; none by default.
    void setLearnCommand(const QString& caption, std::function<void()> command);
    void setLearnCaption(const QString& caption);
    // What the learning asks the performer, or how it ended.
    void showLearnStatus(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void refresh();

    Diagnostics& diagnostics_;
    bool closingByEsci_ = false;

    QLabel* label1_ = nullptr;
    QLabel* stato_ = nullptr;
    QLabel* lpth_ = nullptr;
    QCheckBox* checks_[6] = {};
    QLineEdit* text1_ = nullptr;
    QPushButton* invio_ = nullptr;
    QLabel* label2_ = nullptr;
    QPlainTextEdit* ritardi_ = nullptr;
    QPushButton* tutti_ = nullptr;
    QLabel* led1_ = nullptr;
    QLabel* led2_ = nullptr;
    QLabel* led3_ = nullptr;
    QLabel* ledPw_ = nullptr;
    QLabel* ledCn_ = nullptr;
    QLabel* songLabels_[6] = {};  // Ltit, Lpag, Lcpt, Lbpm, Lgr1, Lgr2
    QCheckBox* llop_ = nullptr;
    QPushButton* learn_ = nullptr;
    QLabel* learnStatus_ = nullptr;
    std::function<void()> learnCommand_;
};

}  // namespace vandrelo
