// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveStore.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace aqualis {

CurveStore::CurveStore(QObject* parent, Compute compute)
    : QObject(parent), compute_(compute ? std::move(compute)
                                        : Compute([](const CurveProgress& progress,
                                                     const std::atomic<bool>* cancel) {
                                              return ComputeCurves(progress, cancel);
                                          })) {
    connect(&watcher_, &QFutureWatcher<DiagramCurves>::progressValueChanged, this,
            [this](int value) { emit progress(value, watcher_.progressMaximum()); });
    connect(&watcher_, &QFutureWatcher<DiagramCurves>::finished, this, [this] {
        if (watcher_.future().resultCount() == 0) {
            if (!cancel_) emit failed(error_);
            return;
        }
        curves_ = watcher_.result();
        emit finished();
    });
}

CurveStore::~CurveStore() {
    cancel_ = true;
    watcher_.waitForFinished();
}

void CurveStore::request() {
    if (started_) return;
    started_ = true;
    watcher_.setFuture(QtConcurrent::run([this](QPromise<DiagramCurves>& promise) {
        computedOn_ = std::this_thread::get_id();
        const CurveProgress report = [&promise](int done, int total) {
            promise.setProgressRange(0, total);
            promise.setProgressValue(done);
        };
        try {
            promise.addResult(compute_(report, &cancel_));
        } catch (const std::exception& e) {
            // Said on the window's thread, where the diagrams can show it.
            error_ = QString::fromStdString(e.what());
        }
    }));
}

} // namespace aqualis
