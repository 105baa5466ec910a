// The "Print preview" window: the picture the editor's "Print..." hands over, placed and scaled
// on a page of the editor's printer, with "Printer setup..." and "Print".
//
// The page layout is one pure function (layoutRect). Its units are points (1/72 inch) within the
// printable area: "Normal" prints 96 image pixels per inch, "Custom" a percentage of that, "Fit
// page" the largest size that fits the printable area, the aspect always kept.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

#include "platform/form.h"

class QPagedPaintDevice;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSlider;

namespace orv {

enum class PrintPosition { PageCenter, TopCenter, TopLeft };
enum class PrintScaling { Normal, FitPage, Custom };

// Image pixels per inch of the "Normal" print size.
inline constexpr double kNormalPrintPixelsPerInch = 96.0;

// Where a picture of `image` pixels lands in the printable area `printable` (points, as the page
// shows it): its size by `scaling` (`percent` of Normal for Custom), its place by `position`. An
// empty picture or area gives an empty rectangle.
QRectF layoutRect(const QRectF& printable, QSize image, PrintPosition position, PrintScaling scaling, int percent);

} // namespace orv

class TForm101 : public Form {
    Q_OBJECT
public:
    TForm101();
    void FormCreate() override;

    // The picture to print, handed over by the editor's "Print..." (the image as shown, 8 bits
    // per channel); the preview shows it.
    void setPicture(QImage picture);
    const QImage& picture() const { return picture_; }

    // Position: "Page center" (checked), "Top center", "Top left".
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    // Scaling: "Normal" (checked), "Fit page", "Custom".
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QRadioButton* RadioButton8 = nullptr;
    // The custom percentage: 20..400, a tick every 20, at 20 and disabled until "Custom".
    QSlider* TrackBar1 = nullptr;
    // "Printer setup..." and "Print".
    QPushButton* DsFancyButton1 = nullptr;
    QPushButton* DsFancyButton2 = nullptr;

    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void RadioButton8Click();
    // The custom percentage := the slider's position.
    void TrackBar1Change();
    // The editor's printer setup dialog.
    void DsFancyButton1Click();
    // Prints the page as previewed on the editor's printer and closes the window (modal result
    // Cancel). When printing cannot start, says why, keeps the window open and offers to save
    // the page as a PDF file instead.
    void DsFancyButton2Click();

    // The settings the page is laid out with.
    orv::PrintPosition position() const { return position_; }
    orv::PrintScaling scaling() const { return scaling_; }
    int customPercent() const { return customPercent_; }
    // The preview control (created with the editor's printer when first needed).
    QPrintPreviewWidget* preview();

    // Draws the page on `device`; false when painting on it cannot start.
    bool paintPage(QPagedPaintDevice& device) const;

private:
    void settingsChanged();
    void offerPdf();

    QImage picture_;
    orv::PrintPosition position_ = orv::PrintPosition::PageCenter;
    orv::PrintScaling scaling_ = orv::PrintScaling::Normal;
    // The layout's custom percentage stays 400 until the slider moves.
    int customPercent_ = 400;
    QPrintPreviewWidget* preview_ = nullptr;
    QWidget* previewHolder_ = nullptr;
};

extern TForm101* Form101;
