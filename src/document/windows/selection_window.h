// The "Selection" window: shapes the selection mask that every pixel operation weighs its result
// with. It normally sits docked in the Selection page of the editor's mouse tools; it can be
// dragged out to float, and closing the floating window docks it back.
//
// Spot mode selects a square around a clicked view point; custom mode offers whole-mask
// operations, colour ranges, patterns and dragged rectangles and circles (the drag itself is
// handled by the editor's view). The window shows a thumbnail of the mask and, while the cursor
// moves over the view, its image position and the weight under it.
#pragma once

#include <QImage>
#include <QPoint>

#include "document/selection_mask.h"
#include "platform/form.h"

class BitmapView;
class QCheckBox;
class QDockWidget;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QWidget;

class TForm88 : public Form {
    Q_OBJECT
public:
    TForm88();
    void FormCreate() override;

    // The cursor in image coordinates (MouseImageX, MouseImageY: x a mask column, y a row counted
    // from the top) from a view point; unchanged while the point lies outside the view. The form
    // without a point reads the cursor through orv::viewCursorPosition().
    void GetMousePosition();
    void GetMousePosition(QPoint viewPoint);
    // Draws the 120 × 90 thumbnail of the mask.
    void RedrawSelectionMask();
    // Clamps SelStartX..SelEndY into the image before a rectangle is combined.
    void ClampSelectionRect();

    // Arm a rectangle (Button2) or a circle (Button6) for the next drag on the view.
    void Button2Click();
    void Button6Click();
    // " Select all    ", " Unselect all", " Invert         ", " Select color".
    void Button3Click();
    void Button1Click();
    void Button4Click();
    void Button5Click();
    // Patterns: "Center ", "Bright elements", "Dark elements", "Vertical gradient",
    // "Horizontal gradient".
    void DsFancyButton1Click();
    void DsFancyButton2Click();
    void DsFancyButton3Click();
    void DsFancyButton4Click();
    void DsFancyButton5Click();
    // "Spot " chosen: disarms a shape and redraws.
    void RadioButton10Click();
    // "Single selection", "Additive", "Subtractive": the sign of the next shape.
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton9Click();
    // Box size changed: copied to the statistics window's box size.
    void SpinEdit1Change();
    // Colour bounds moved: their labels follow.
    void TrackBar2Change();
    void TrackBar3Change();

    // The working size of the selection: the red plane's size in colour mode, else the image's.
    int workingWidth() const;
    int workingHeight() const;
    // The edge profile chosen on the "Gradient" band.
    orv::EdgeProfile edgeProfile() const;
    // Combines the released shape (rectangle or circle, SelStart/SelEnd) into the mask.
    void combineShape();
    // Arms the shape of the hidden "Selection shape" band again, as its button does.
    void armCurrentShape();

    // Puts the window into `panel` (the editor's Selection panel), filling it, and shows it
    // there; later calls dock a floating window back into the same panel.
    void dockInto(QWidget* panel);
    bool isFloating() const;
    void setFloating(bool floating);

    // The cursor text of the status bar.
    QString statusText() const;
    void setStatusText(const QString& text);
    // The thumbnail as drawn.
    const QImage& thumbnail() const { return thumbnail_; }

    BitmapView* Image1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // "Selection type": "Spot " with its box size, "Custom".
    QRadioButton* RadioButton10 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QRadioButton* RadioButton14 = nullptr;
    // "Custom selection".
    QPushButton* Button2 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    // "Patterns".
    QPushButton* DsFancyButton1 = nullptr;
    QPushButton* DsFancyButton2 = nullptr;
    QPushButton* DsFancyButton3 = nullptr;
    QPushButton* DsFancyButton4 = nullptr;
    QPushButton* DsFancyButton5 = nullptr;
    // "Selection mode".
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton9 = nullptr;
    // "Gradient": "None", "Linear", "Gaussian", "Smooth edge".
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QRadioButton* RadioButton8 = nullptr;
    // "Color bounds": "Lower", "Upper" and their labels.
    QSlider* TrackBar2 = nullptr;
    QSlider* TrackBar3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    // Hidden "Selection shape": "Rectangle", "Circle"; hidden "auto select".
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QCheckBox* CheckBox2 = nullptr;

protected:
    // Closing the floating window docks it back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // The start of every custom operation: "Custom" checked.
    void chooseCustom();
    // The end of every mask change: thumbnail, and a view-only redraw with "show selection".
    void maskChanged();
    // The editor's mouse tool goes to the Selection page (which disarms a shape).
    void chooseSelectionPage();
    void arm(QRadioButton* shape);
    void pattern(orv::MaskPattern pattern);
    orv::LuminanceSource luminanceSource(bool colourMode) const;
    bool hasImage() const;

    QImage thumbnail_;
    QLabel* statusLabel_ = nullptr;
    QDockWidget* dock_ = nullptr;
};

extern TForm88* Form88;
