#pragma once

// An operation in a real window, timed until the list it changed has painted, with the SQL calls
// it made and those made while painting.

#include "bench/sqlite_calls.h"
#include "bench/sqlite_tool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <functional>

namespace bench {

// Counts the paints of the widget it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

struct Sample {
    double procedureMs = 0.0;
    double paintedMs = 0.0;
    SqliteCalls calls;
    SqliteCalls paintCalls;
    bool painted = false;
};

// Runs an operation and waits until the list has painted what it left.
inline Sample measure(PaintCounter& counter, const std::function<void()>& operation) {
    QApplication::processEvents();  // nothing left over from before
    counter.paints = 0;
    Sample sample;
    const SqliteCalls before = sqliteCalls();
    QElapsedTimer timer;
    timer.start();
    operation();
    sample.procedureMs = elapsedMs(timer);
    const SqliteCalls afterProcedure = sqliteCalls();
    for (int i = 0; i < 50 && counter.paints == 0; ++i) {
        QApplication::processEvents();
    }
    QApplication::processEvents();
    sample.paintedMs = elapsedMs(timer);
    sample.painted = counter.paints > 0;
    sample.calls = afterProcedure - before;
    sample.paintCalls = sqliteCalls() - afterProcedure;
    return sample;
}

}  // namespace bench
