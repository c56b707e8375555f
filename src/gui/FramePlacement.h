// SPDX-License-Identifier: GPL-3.0-or-later
// A top-level window's frame put where it is wanted, on any window manager.
//
// A window manager draws a window's frame only after the window is mapped
// and tells its size (_NET_FRAME_EXTENTS) only then; until it does, the
// toolkit takes the outer size for the inner one. So the window is put at
// once where its frame is wanted, with the frame's corner given to the
// window manager (which places the frame itself by the window's gravity)
// and its inner size from the frame expected; then, on each move, resize or
// expose that follows, once the frame is known, its inner size and place
// are set again until its frame is exactly the rectangle wanted. The window
// manager's own events drive it, never a timer: however late the frame
// comes, it is fitted when it comes.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace aqualis {

class FramePlacement : public QObject {
    Q_OBJECT

  public:
    // Puts `window`'s frame at `frame` (screen coordinates, frame included;
    // no smaller than the window's least size):
    // its inner size now from `expected` (the frame of another window of
    // this program, or none), and again once its own frame is known. Call
    // it from the window's show event (the window exists, not yet mapped)
    // or while it is shown. The placement is the window's child and goes
    // once the frame is there.
    static FramePlacement* place(QWidget* window, const QRect& frame,
                                 const QMargins& expected = {});
    // The placement of `window` still under way, if any.
    static FramePlacement* of(const QWidget* window);
    // `window`'s frame as the window system reports it. (The widget's own
    // frameGeometry() can stay its inner rectangle, well after the window
    // manager has framed it, for a window whose geometry was restored.)
    static QRect frameOf(const QWidget* window);

    QRect wanted() const { return frame_; }

  signals:
    // The frame is where it was wanted, as the window manager has drawn it.
    void settled();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FramePlacement(QWidget* window, const QRect& frame);
    void apply(const QMargins& frame, bool known);
    void check();
    QSize innerSize(const QMargins& frame) const;
    void finish();

    QPointer<QWidget> window_;
    QRect frame_;
    QSize asked_; // the inner size last asked for
    int fits_ = 0;
};

} // namespace aqualis
