// Small controls of the editor's zoom band and preview band: the zoom bar with its press and
// release events and adjustable repeat interval, the triangular zoom gauge and the pan arrows.
#pragma once

#include <QScrollBar>
#include <QWidget>

#include <functional>

class QToolButton;

// Which arrow of an up-down pair was clicked: the up or right arrow (Next), the down or left
// arrow (Prev).
enum class TUDBtnType { btNext, btPrev };

// The zoom control: a horizontal scroll bar whose arrow buttons step one position, repeating
// while held at an interval chosen when it is pressed. It reports presses and releases.
class ZoomBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ZoomBar(QWidget* parent = nullptr);

    // Interval of the auto-repeat while an arrow or the track is held, in milliseconds.
    void setRepeatInterval(int ms) { repeatInterval_ = ms; }
    int repeatInterval() const { return repeatInterval_; }

signals:
    // Before the bar handles a press.
    void pressed();
    // After the bar handled a release (and any value change it caused).
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int repeatInterval_ = 15;
};

// A filled triangle that grows from left to right with its percentage (0..100).
class TriangleGauge : public QWidget {
    Q_OBJECT
public:
    explicit TriangleGauge(QWidget* parent = nullptr);
    void setProgress(int percent);
    int progress() const { return progress_; }
    QSize sizeHint() const override { return {120, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
};

// Two arrow buttons, up and down or left and right; each click reports its arrow.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    UpDownArrows(Qt::Orientation orientation, QWidget* parent = nullptr);
    QToolButton* nextButton() const { return next_; }
    QToolButton* prevButton() const { return prev_; }

signals:
    void clicked(TUDBtnType button);

private:
    QToolButton* next_;
    QToolButton* prev_;
};

// Reports the keys pressed in a control the way the program's key handlers take them: Enter and
// Return as 13, any other key as its Qt key code. Spin boxes take the typed text as their value
// before the handler runs. The key still reaches the control.
class KeyDownFilter : public QObject {
    Q_OBJECT
public:
    KeyDownFilter(QWidget* control, std::function<void(int key)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int)> handler_;
};

namespace orv {

// The mouse cursor in pixels local to the editor's view Image1 (signed; outside the view when the
// cursor is). Read where no mouse event gives the position; tests install their own source.
QPoint viewCursorPosition();
// Replaces the cursor source; an empty function goes back to the screen cursor.
void setViewCursorSource(std::function<QPoint()> source);

} // namespace orv
