#include "common/ui/quit_on_terminate.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// A session ending while a start-up message is open (the first start's message, before the main
// loop runs): the message's loop ends, and the program knows not to start its main loop.
TEST(TerminateSignal, TakenWhileAMessageBoxRunsBeforeTheMainLoop) {
    quitOnTerminateSignal(*qApp);
    EXPECT_FALSE(terminateRequested());
    QMessageBox box(
        QMessageBox::Critical, QStringLiteral("Sorvanta"),
        QStringLiteral("ATTENZIONE! Questa è la prima volta che viene avviato Sorvanta."));
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    // Should the signal go unheard, the box is closed after a generous wait and the test fails.
    QTimer::singleShot(30000, &box, [&box] { box.done(-2); });
    const int answer = box.exec();

    EXPECT_NE(answer, -2);
    EXPECT_TRUE(terminateRequested());

    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    // The program was told to end: a loop of our own takes that ending, for the next tests.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

}  // namespace
}  // namespace vandrelo
