// SPDX-License-Identifier: GPL-3.0-or-later
// The diagrams' curves for the session: computed once, on a thread of
// their own the first time a diagram asks, and kept.
#pragma once

#include "Diagrams.h"

#include <QFutureWatcher>
#include <QObject>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace aqualis {

class CurveStore : public QObject {
    Q_OBJECT

  public:
    // `compute` finds the curves (ComputeCurves unless a test gives another).
    using Compute = std::function<DiagramCurves(const CurveProgress&, const std::atomic<bool>*)>;
    explicit CurveStore(QObject* parent = nullptr, Compute compute = {});
    ~CurveStore() override; // stops a computation still running, and waits for it

    // Another way of finding the curves, before the first request (a test
    // that holds the computation back, a benchmark that times it).
    void setCompute(Compute compute) { compute_ = std::move(compute); }

    // Starts the computation unless it has started; returns at once.
    void request();
    bool ready() const { return curves_.has_value(); }
    const DiagramCurves* curves() const { return curves_ ? &*curves_ : nullptr; }
    // The thread the curves were computed on (for the tests).
    std::thread::id computedOn() const { return computedOn_; }

  signals:
    void progress(int done, int total);
    void finished();
    // The computation raised an error: its message.
    void failed(const QString& message);

  private:
    Compute compute_;
    QFutureWatcher<DiagramCurves> watcher_;
    std::atomic<bool> cancel_{false};
    std::optional<DiagramCurves> curves_;
    std::thread::id computedOn_;
    QString error_;
    bool started_ = false;
};

} // namespace aqualis
