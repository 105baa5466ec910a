// The brush's colour panel: a field of colours by hue (left to right) and value (top to bottom)
// beside a swatch of the foreground colour. A left click in the field makes the colour under the
// cursor the foreground colour and reports the change; setting the colour in code does not.
#pragma once

#include <QColor>
#include <QWidget>

class ColourPanel : public QWidget {
    Q_OBJECT
public:
    explicit ColourPanel(QWidget* parent = nullptr);

    QColor foregroundColor() const { return foreground_; }
    void setForegroundColor(const QColor& colour);

    // The colour of field point (x, y) in widget pixels; invalid outside the field.
    QColor fieldColour(int x, int y) const;

    static constexpr int kFieldWidth = 72;
    static constexpr int kFieldHeight = 48;
    static constexpr int kSwatchWidth = 24;

signals:
    // A click in the field changed the foreground colour.
    void colorChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor foreground_{Qt::black};
};
