// SPDX-License-Identifier: GPL-3.0-or-later
#include "FramePlacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace aqualis {

namespace {
// A window manager that keeps moving the window elsewhere is not fought for
// longer than this: each fit answers one of its moves.
constexpr int kMostFits = 3;
} // namespace

FramePlacement::FramePlacement(QWidget* window, const QRect& frame)
    : QObject(window), window_(window), frame_(frame) {}

FramePlacement* FramePlacement::place(QWidget* window, const QRect& frame,
                                      const QMargins& expected) {
    delete of(window); // a new wish replaces the one before
    auto* placement = new FramePlacement(window, frame);
    placement->setObjectName("framePlacement");
    window->installEventFilter(placement);
    if (QWindow* handle = window->windowHandle()) handle->installEventFilter(placement);
    placement->apply(expected, false);
    return placement;
}

FramePlacement* FramePlacement::of(const QWidget* window) {
    return window->findChild<FramePlacement*>("framePlacement", Qt::FindDirectChildrenOnly);
}

QRect FramePlacement::frameOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameGeometry() : window->frameGeometry();
}

// Before the frame is known: the inner size from the frame expected, and
// the frame's corner, which the window manager places the frame at by the
// window's gravity. Once it is known: the inner rectangle itself, which
// leaves the window manager nothing to interpret.
void FramePlacement::apply(const QMargins& frame, bool known) {
    if (!window_ || window_->isMaximized() || window_->isFullScreen()) return;
    const QSize inner = innerSize(frame);
    asked_ = inner;
    if (known) {
        window_->setGeometry(QRect(frame_.topLeft() + QPoint(frame.left(), frame.top()), inner));
        return;
    }
    if (window_->size() != inner) window_->resize(inner);
    if (QWindow* handle = window_->windowHandle())
        handle->setFramePosition(frame_.topLeft());
    else
        window_->move(frame_.topLeft());
}

// The inner size for the frame wanted, as far as the window can take it.
QSize FramePlacement::innerSize(const QMargins& frame) const {
    return frame_.size()
        .shrunkBy(frame)
        .expandedTo(window_->minimumSize())
        .boundedTo(window_->maximumSize());
}

void FramePlacement::check() {
    QWindow* handle = window_ ? window_->windowHandle() : nullptr;
    if (!handle) return;
    // Sized since by the program or the user (a window manager framing a
    // window moves it, it does not resize it): theirs now.
    if (window_->size() != asked_) {
        finish();
        return;
    }
    const QMargins frame = handle->frameMargins();
    // No frame told yet: the window manager has not framed the window, or
    // draws no frame; what was put stays.
    if (frame.isNull()) return;
    if (handle->frameGeometry() == QRect(frame_.topLeft(), innerSize(frame).grownBy(frame))) {
        finish();
        emit settled();
        return;
    }
    if (fits_++ == kMostFits) {
        finish();
        return;
    }
    apply(frame, true);
}

void FramePlacement::finish() {
    setObjectName({}); // no longer the window's placement under way
    if (window_) {
        window_->removeEventFilter(this);
        if (QWindow* handle = window_->windowHandle()) handle->removeEventFilter(this);
    }
    deleteLater();
}

// Only what the window system reports: the events that the toolkit sends
// itself for a change asked for say where the window was asked to be, not
// where the window manager has put it.
bool FramePlacement::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched == window_) {
        finish(); // hidden before its frame came: nothing left to fit
        return false;
    }
    if (!event->spontaneous()) return QObject::eventFilter(watched, event);
    // The window's own moves and resizes (its QWindow sees them first, then
    // forwards them), and the QWindow's exposes.
    const bool ofWidget = watched == window_;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (ofWidget) check();
        break;
    case QEvent::Expose:
        if (!ofWidget) check();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace aqualis
