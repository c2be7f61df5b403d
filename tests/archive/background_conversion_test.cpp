// The real background work on real threads: a real Jet file read by the real helper while the
// user-interface thread goes on serving its timers, with the busy indicator up meanwhile. Nothing
// is timed: the work waits for the user-interface thread's ticks (within a generous limit), which
// it could never see if the thread were blocked.

#include "archive/archive_error.h"
#include "archive/jet/jet_reader.h"
#include "archive/jet_conversion.h"
#include "components/ui/qt_background_work.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace vandrelo {
namespace {

using testing::TempFolder;

constexpr int kGenerousMs = 60000;

QString sharedJetFile(const QString& name) {
    return qEnvironmentVariable("VANDRELO_SHARED_TESTDATA") + QStringLiteral("/jet/") + name;
}

QString templatePath() {
    return QStringLiteral(VANDRELO_TEST_TEMPLATE);
}

// What the user-interface thread saw at each tick of its timer.
struct Ticks {
    std::atomic<int> all{0};
    std::atomic<bool> working{false};
    int whileWorking = 0;
    QStringList indicatorCaptions;  // the busy indicator shown at each tick while working
    bool escapeClosedIt = false;

    // In the work: waits until the user-interface thread has ticked `count` more times.
    bool awaitMore(int count) const {
        const int target = all + count;
        QDeadlineTimer limit(kGenerousMs);
        while (all < target && !limit.hasExpired()) {
            QThread::msleep(1);
        }
        return all >= target;
    }
};

QProgressDialog* indicator() {
    return qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
}

class RealBackgroundWork : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++ticks.all;
            if (!ticks.working) {
                return;
            }
            ++ticks.whileWorking;
            QProgressDialog* shown = indicator();
            ticks.indicatorCaptions
                << (shown != nullptr && shown->isVisible() ? shown->labelText()
                                                           : QStringLiteral("<none>"));
            if (shown != nullptr && ticks.whileWorking == 1) {
                // The performer's Esc does not take the indicator away while the work goes on.
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(shown, &escape);
                ticks.escapeClosedIt = !shown->isVisible();
            }
        });
        timer.start(1);
    }

    QTimer timer;
    Ticks ticks;
    QtBackgroundWork background;
};

TEST_F(RealBackgroundWork, TheTimersTickWhileARealJetFileIsReadAndConverted) {
    const QString nwind = sharedJetFile(QStringLiteral("nwind.mdb"));
    ASSERT_TRUE(QFile::exists(nwind)) << nwind.toStdString();
    const JetReader reader(QStringLiteral(VANDRELO_TEST_JET_HELPER));
    TempFolder folder;
    const QString destination = folder.file(QStringLiteral("convertito.vdr"));
    qsizetype orders = 0;
    QString refusal;
    bool ticked = false;
    bool onAnotherThread = false;
    QThread* const uiThread = QThread::currentThread();

    background.run(QStringLiteral("Conversione dell'archivio nwind.mdb in corso…"), [&] {
        ticks.working = true;
        onAnotherThread = QThread::currentThread() != uiThread;
        orders = reader.readTable(nwind, QStringLiteral("Orders")).rows.size();
        try {
            // The samples have no table Songs: the conversion reads the file through the helper
            // and refuses it.
            convertJetArchive(reader, nwind, templatePath(), destination);
        } catch (const ArchiveError& error) {
            refusal = error.message();
        }
        ticked = ticks.awaitMore(3);
        ticks.working = false;
    });

    EXPECT_TRUE(onAnotherThread);
    EXPECT_EQ(orders, 830);
    EXPECT_EQ(refusal, QStringLiteral("L'archivio non contiene la tabella Songs."));
    EXPECT_TRUE(ticked) << "the user-interface thread served no timer during the work";
    EXPECT_GE(ticks.whileWorking, 3);
    ASSERT_FALSE(ticks.indicatorCaptions.isEmpty());
    for (const QString& caption : std::as_const(ticks.indicatorCaptions)) {
        EXPECT_EQ(caption, QStringLiteral("Conversione dell'archivio nwind.mdb in corso…"));
    }
    EXPECT_FALSE(ticks.escapeClosedIt);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the indicator goes with the work";
}

TEST_F(RealBackgroundWork, TheIndicatorIsBusyAndOffersNoCancel) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QProgressDialog* shown = indicator();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isModal());
        EXPECT_EQ(shown->windowModality(), Qt::ApplicationModal);
        const QProgressBar* bar = shown->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->maximum(), 0) << "busy: no steps to count";
        EXPECT_EQ(shown->findChild<QPushButton*>(), nullptr) << "no cancel button";
        EXPECT_FALSE(shown->close()) << "the window's close button does nothing";
        EXPECT_TRUE(shown->isVisible());
        seen = true;
    });
    background.run(QStringLiteral("Conversione…"), [&] { EXPECT_TRUE(ticks.awaitMore(3)); });
    EXPECT_TRUE(seen);
}

TEST_F(RealBackgroundWork, WhatTheWorkThrowsComesOutOfRun) {
    EXPECT_THROW(background.run(QStringLiteral("Conversione…"),
                                [] { throw ArchiveError(QStringLiteral("rotto")); }),
                 ArchiveError);
    try {
        background.run(QStringLiteral("Conversione…"),
                       [] { throw ArchiveError(QStringLiteral("rotto")); });
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("rotto"));
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace vandrelo
