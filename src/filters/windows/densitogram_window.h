// The "Densitogram" window: every 200 ms the intensity profile of the edited plane along the
// image row under the cursor, the image column under it, or a free line from a chosen start point
// to it (filters/densitogram.h), with the profile's figures in single-plane mode and one curve per
// colour plane in colour mode. The chart can be copied, saved as BMP or EPS, or added above the
// colour image.
#pragma once

#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "filters/densitogram.h"
#include "platform/form.h"

class QAction;
class QChartView;
class QLabel;
class QLineSeries;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class QValueAxis;

class TForm32 : public Form {
    Q_OBJECT
public:
    TForm32();
    void FormCreate() override;

    // The series created last in single-plane mode (nullptr before the first profile and in
    // colour mode).
    QLineSeries* ProfileSeries = nullptr;
    // Start point of the free line (image pixels, y from the top), 0, 0 until "Set start point".
    std::int32_t FreeStartX = 0;
    std::int32_t FreeStartY = 0;
    // End point of the free line at the last tick (the cursor).
    std::int32_t FreeEndX = 0;
    std::int32_t FreeEndY = 0;
    // Colour of the single-plane curve (0x00BBGGRR), blue at creation.
    std::int32_t LineColor = 0xFF0000;

    // The read-out (every 200 ms): while the window is visible, no point is picked and the cursor
    // is over the view, rebuilds the profile of the chosen orientation, filters it with the
    // filter chosen in "Graph settings" and shows it with its figures. Otherwise nothing changes.
    // A tick whose inputs (the cursor's row, column or line end, view, start point, image, redraw
    // count, filter, width and colour of the curve, axis mode) are those of the last profile
    // shown returns at once: it would draw the same chart.
    void Timer1Timer();
    // "Set start point": the picked point (statistics window) with the zoom and shift of now.
    void Button1Click();
    // "Horizontal", "Vertical", "Free": the bottom axis title; "Set start point" only for Free.
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    // "Graph settings...": shows the "Graph settings" window.
    void ChangeXtitle1Click();
    // "Copy": the chart as a picture on the clipboard.
    void Copy1Click();
    // "Graph to BMP..." and "Graph to EPS...".
    void Button2Click();
    void GraphtoEPS1Click();
    // "Add to image": the chart, rendered at the image's width + 158 (at least 383), is added
    // above the colour image, which grows to hold it; one redraw (and undo snapshot). Needs the
    // three colour planes complete.
    void Addtoviewport1Click();
    // Opening "Export": "Add to image" is enabled exactly in colour mode.
    void SavetoBMP1Click();

    // The left axis: fixed to −500..66035, or scaled to the curves at every tick.
    void setLeftAxisAutomatic(bool automatic);
    bool leftAxisAutomatic() const { return leftAxisAutomatic_; }
    // The chart's value (left) and position (bottom) axes.
    QValueAxis* leftAxis() const { return leftAxis_; }
    QValueAxis* bottomAxis() const { return bottomAxis_; }

    QChartView* Chart1 = nullptr;
    // Figures: average, contrast, min, max, RMS ("-" at start).
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    // "Horizontal" (checked), "Vertical", "Free".
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    // "Set start point" and the start point "x ; y".
    QPushButton* Button1 = nullptr;
    QLabel* Label6 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* ChangeXtitle1 = nullptr;
    QMenu* SavetoBMP1 = nullptr;
    QAction* GraphtoBMP1 = nullptr;
    QAction* GraphtoEPS1 = nullptr;
    QAction* Addtoviewport1 = nullptr;
    QTimer* Timer1 = nullptr;
    // Folders and names the BMP and EPS dialogs remember.
    orv::FileDialogMemory SaveDialog1;
    orv::FileDialogMemory SaveDialog2;

private:
    // What a profile depends on.
    struct TickInputs {
        orv::ProfileOrientation orientation = orv::ProfileOrientation::Horizontal;
        QPoint place;  // (−1, vy), (vx, −1) or the free line's end
        orv::ProfileView view;
        orv::ImagePoint start;
        bool colour = false;
        std::array<int, 8> sizes{};
        std::array<const void*, 4> samples{};
        std::uint64_t redraws = 0;
        orv::ProfileFilter filter = orv::ProfileFilter::None;
        int penWidth = 0;
        std::int32_t lineColour = 0;
        bool automaticAxis = false;
        bool operator==(const TickInputs&) const = default;
    };

    void buildMenus();
    void buildControls();
    orv::ProfileOrientation orientation() const;
    // The inputs of a profile at `place` (the cursor's row or column, or the free line's end).
    TickInputs tickInputs(orv::ProfileOrientation o, QPoint place, const orv::ProfileView& view) const;
    // Replaces the chart's curves by one line per profile in the given colours (0x00BBGGRR) and
    // pen width, each filtered with `filter`, and scales the axes.
    void showProfiles(const std::vector<std::vector<std::uint16_t>>& profiles, std::initializer_list<std::int32_t> colours,
                      orv::ProfileFilter filter, int penWidth);
    // The chart drawn at `width` (its own height), without changing the window.
    QImage chartPictureAtWidth(int width);

    QValueAxis* leftAxis_ = nullptr;
    QValueAxis* bottomAxis_ = nullptr;
    bool leftAxisAutomatic_ = false;
    TickInputs lastTick_;
    bool shown_ = false;  // a profile was shown since the window was built
};

extern TForm32* Form32;
