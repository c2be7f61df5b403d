// The desktop's opener as the programs use it: a stand-in for xdg-open (a script that records its
// arguments and ends with the status it is told) shows what reaches it and how its answer is
// taken. The waits are for the real process to end, with a generous limit.
#include "components/ui/desktop_launcher.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// Runs the event loop until `done` holds, for at most a minute.
template <typename Done>
bool processEventsUntil(Done done) {
    const QDeadlineTimer deadline(60'000);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

class DesktopLauncherTest : public ::testing::Test {
protected:
    // An opener that writes each of its arguments on a line of `arguments` and ends with `status`.
    QString opener(int status) {
        const QString script = folder.write(
            QStringLiteral("opener"),
            // Written whole, then put in place: its presence means it is complete.
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.new'\n"
                           "mv '%1.new' '%1'\nexit %2\n")
                .arg(folder.file(QStringLiteral("arguments")))
                .arg(status)
                .toUtf8());
        QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
        return script;
    }
    QStringList arguments() const {
        QString text =
            QString::fromUtf8(testing::TempFolder::read(folder.file(QStringLiteral("arguments"))));
        text.chop(1);
        return text.split(QLatin1Char('\n'));
    }
    bool answered() const { return QFile::exists(folder.file(QStringLiteral("arguments"))); }

    testing::TempFolder folder;
};

TEST_F(DesktopLauncherTest, TheOpenersExitStatusIsTheAnswerGivenOnce) {
    const struct {
        int status;
        bool opened;
    } cases[] = {{0, true}, {3, false}, {4, false}, {1, false}};
    for (const auto& c : cases) {
        DesktopLauncher launcher(opener(c.status));
        QList<bool> documentAnswers;
        ASSERT_TRUE(launcher.openDocument(QStringLiteral("/musica/Loop/Sorvanta.wri"),
                                          [&](bool opened) { documentAnswers << opened; }));
        ASSERT_TRUE(processEventsUntil([&] { return !documentAnswers.isEmpty(); }))
            << "status " << c.status;
        QList<bool> addressAnswers;
        ASSERT_TRUE(
            launcher.openAddress(QStringLiteral("file:///usr/share/vandrelo/html/index.html"),
                                 [&](bool opened) { addressAnswers << opened; }));
        ASSERT_TRUE(processEventsUntil([&] { return !addressAnswers.isEmpty(); }))
            << "status " << c.status;
        QCoreApplication::processEvents();
        EXPECT_EQ(documentAnswers, QList<bool>{c.opened}) << "status " << c.status;
        EXPECT_EQ(addressAnswers, QList<bool>{c.opened}) << "status " << c.status;
        EXPECT_EQ(arguments(),
                  QStringList{QStringLiteral("file:///usr/share/vandrelo/html/index.html")});
    }
}

TEST_F(DesktopLauncherTest, TheDocumentReachesTheOpenerAsOneEncodedAddress) {
    DesktopLauncher launcher(opener(0));
    ASSERT_TRUE(launcher.openDocument(
        QStringLiteral("/home/io/Serate d'estate/100% #1 più/Sorvanta.wri"), {}));
    ASSERT_TRUE(processEventsUntil([this] { return answered(); }));
    // xdg-open decodes it back to the path; a "#" or "?" left bare would cut the path short.
    EXPECT_EQ(arguments(),
              QStringList{QStringLiteral(
                  "file:///home/io/Serate%20d'estate/100%25%20%231%20pi%C3%B9/Sorvanta.wri")});
}

TEST_F(DesktopLauncherTest, WithoutAnOpenerNothingStartsAndTheCallerIsToldAtOnce) {
    DesktopLauncher launcher(folder.file(QStringLiteral("no-such-opener")));
    bool told = false;
    EXPECT_FALSE(launcher.openDocument(QStringLiteral("/musica/Loop/Sorvanta.wri"),
                                       [&told](bool) { told = true; }));
    EXPECT_FALSE(launcher.openAddress(QStringLiteral("file:///usr/share/vandrelo/html/index.html"),
                                      [&told](bool) { told = true; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);
}

TEST_F(DesktopLauncherTest, AnOpenerStillRunningWhenTheProgramEndsIsEndedWithoutAnAnswer) {
    // An opener that waits, as xdg-open waits for the word processor on a plain X desktop.
    const QString script = folder.write(QStringLiteral("waiting-opener"),
                                        QStringLiteral("#!/bin/sh\n: > '%1'\nexec sleep 600\n")
                                            .arg(folder.file(QStringLiteral("arguments")))
                                            .toUtf8());
    QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ExeOwner);
    bool told = false;
    {
        DesktopLauncher launcher(script);
        ASSERT_TRUE(launcher.openDocument(QStringLiteral("/musica/Loop/Sorvanta.wri"),
                                          [&told](bool) { told = true; }));
        ASSERT_TRUE(processEventsUntil([this] { return answered(); }));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);
}

}  // namespace
}  // namespace vandrelo
