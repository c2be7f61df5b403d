#pragma once

#include "player/verify/verification.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace vandrelo {

// The window Verifiche: its controls, named as in the design, forward the clicks of Inizia and
// Esci to the verification and show its state. It opens not modal over its owner; an owner that
// builds it anew at each opening sets Qt::WA_DeleteOnClose.
class VerificheWindow : public QWidget, public VerificationView {
    Q_OBJECT

public:
    // Runs the Load event: the heading counts the songs of Data1 as they are now.
    VerificheWindow(Connection& data1, const SettingsRecord& settings, FileSystem& files,
                    UserDialogs& dialogs, QWidget* owner = nullptr);
    ~VerificheWindow() override;

    Verification& verification() { return *verification_; }
    // Shows the window over its owner and brings it to the front.
    void showWindow();

    // VerificationView
    void showTitolo(const QString& caption) override;
    void replaceLog(const QString& text) override;
    void appendLog(const QString& text) override;
    void showNomefile(const QString& caption) override;
    void showProgress(int value, int maximum) override;
    void letEventsRun() override;
    void closeWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();

    // Shared with a running click handler, so that a run outlives the window if the owner
    // deletes it while events run.
    std::shared_ptr<Verification> verification_;
    QWidget* owner_;
    QElapsedTimer sinceEvents_;

    QLabel* titolo_ = nullptr;
    QPlainTextEdit* txtVer_ = nullptr;
    QLabel* nomefile_ = nullptr;
    QProgressBar* prgBar_ = nullptr;
};

}  // namespace vandrelo
