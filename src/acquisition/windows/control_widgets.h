// Small controls of the acquisition windows: collapsible bands, clickable icons, the status
// LED, balloon tool tips and two-colour gauges.
#pragma once

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QProgressBar>
#include <QToolButton>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace orv {

// A band with a title bar that opens and closes its content.
class CollapsibleBand : public QWidget {
    Q_OBJECT
public:
    CollapsibleBand(const QString& title, bool expanded, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    bool expanded() const;
    void setExpanded(bool expanded);

signals:
    void expandedChanged(bool expanded);

private:
    QToolButton* header_ = nullptr;
    QWidget* content_ = nullptr;
};

// A clickable icon; shows its hint as text when the icon file cannot be loaded.
class IconButton : public QToolButton {
    Q_OBJECT
public:
    IconButton(const QString& hint, QWidget* parent = nullptr);
    // Loads the icon from `path` (an .ico or any picture Qt reads).
    void loadIcon(const QString& path);
};

// A round status lamp.
class Led : public QWidget {
    Q_OBJECT
public:
    explicit Led(const QColor& onColour, QWidget* parent = nullptr);
    bool isOn() const { return on_; }
    void setOn(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor onColour_;
    bool on_ = false;
};

// Balloon tool tips with a title and a text: an information icon on a cream background, hidden
// after 7 s. While `active` reads false the controls show their plain hints instead.
class BalloonTips : public QObject {
    Q_OBJECT
public:
    BalloonTips(const bool* active, QObject* parent = nullptr);
    void add(QWidget* control, const QString& title, const QString& text);
    // The title and text of `control`'s tip; empty when it has none.
    QString tipOf(QWidget* control) const;
    // The balloon (nullptr until one was shown) and its text.
    QWidget* balloon() const { return balloon_; }
    QString balloonText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const bool* active_;
    QHash<QObject*, QString> tips_;
    QFrame* balloon_ = nullptr;
    QLabel* balloonText_ = nullptr;
};

// A bar that shows that something runs (a busy animation) while started, and rests empty.
class BusyIndicator : public QProgressBar {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr);
    void start();
    void stop();
    bool running() const { return maximum() == 0; }
};

// A frame that reports clicks (the colour panels of the night-colours window).
class ClickablePanel : public QFrame {
    Q_OBJECT
public:
    explicit ClickablePanel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace orv
