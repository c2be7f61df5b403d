#include "components/ui/qt_background_work.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QThread>

#include <exception>
#include <memory>

namespace vandrelo {

namespace {

// A progress window without a cancel button that only the end of the work closes: Esc and the
// window's close button leave it where it is.
class BusyIndicator final : public QProgressDialog {
public:
    BusyIndicator(const QString& caption, QWidget* parent)
        : QProgressDialog(caption, QString(), 0, 0, parent) {
        setObjectName(QStringLiteral("BackgroundWork"));
        setWindowTitle(QGuiApplication::applicationDisplayName());
        setWindowModality(Qt::ApplicationModal);
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        setCancelButton(nullptr);
        setAutoClose(false);
        setAutoReset(false);
        setMinimumDuration(0);
    }

    void finish() {
        finished_ = true;
        close();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QProgressDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!finished_) {
            event->ignore();
            return;
        }
        QProgressDialog::closeEvent(event);
    }
    void reject() override {
        if (finished_) {
            QProgressDialog::reject();
        }
    }

private:
    bool finished_ = false;
};

}  // namespace

void QtBackgroundWork::run(const QString& caption, const std::function<void()>& work) {
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    thread->setObjectName(QStringLiteral("BackgroundWork"));
    QEventLoop loop;
    // Queued: the thread says it is done from its own thread, the loop hears it in this one.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    BusyIndicator indicator(caption, QApplication::activeWindow());
    indicator.show();
    thread->start();
    loop.exec();
    // An exit of the application ends every event loop at once, this one too: the work is still
    // awaited, since it uses what the caller holds.
    thread->wait();
    indicator.finish();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace vandrelo
