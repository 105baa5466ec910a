// The "3D View" window: a 400 × 400 oblique drawing of the edited plane as a height field (see
// filters/view_3d.h), redrawn at every editor redraw while the window is shown, panned by
// dragging, saved as BMP or turned into a new 400 × 400 colour image ("Export to viewport").
#pragma once

#include <QImage>

#include <cstdint>

#include "filters/view_3d.h"
#include "platform/form.h"

class BitmapView;
class QAction;
class QCheckBox;
class QMenu;
class QRadioButton;
class QSlider;

class TForm43 : public Form {
    Q_OBJECT
public:
    TForm43();
    void FormCreate() override;

    // Redraws the drawing into View3dBitmap and shows it on Image1; returns at once while the
    // window is hidden. In colour mode Image1 shows "3D view is not available" instead and
    // View3dBitmap keeps the last drawing.
    void draw3d();
    // Centres image column x of row index y (0 = the top row) at picture position (200, 200)
    // at zero height; "Height" becomes 20.
    void MoveToPosition(std::int32_t x, std::int32_t y);
    // Creates View3dBitmap (401 × 401, white).
    void LinkColors();

    // Each setting redraws.
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void CheckBox1Click();
    // A press on the picture starts a drag; the release pans by the distance dragged.
    void Image1MouseDown(Qt::MouseButton button, int X, int Y);
    void Image1MouseUp(Qt::MouseButton button, int X, int Y);
    // The picture's pop-up menu: "Default settings", "Save to BMP...", "Export to viewport".
    void Defaultsettings1Click();
    void SavetoBMP1Click();
    void Exporttoviewport1Click();

    QImage View3dBitmap;
    std::int32_t View3dPanX = 0;
    std::int32_t View3dPanY = 0;
    std::uint16_t View3dDragX = 0;
    std::uint16_t View3dDragY = 0;

    BitmapView* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* SavetoBMP1 = nullptr;
    QAction* Defaultsettings1 = nullptr;
    QAction* Exporttoviewport1 = nullptr;
    // "Angle" −80..80 (−30), "Zoom" 1..100 (10), "Height" 0..255 (255).
    QSlider* TrackBar1 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QSlider* TrackBar3 = nullptr;
    // Background "Black" (checked) / "White"; palette "Grayscale" (checked) / "Pseudocolor".
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    // "Draw lines".
    QCheckBox* CheckBox1 = nullptr;

    // The settings the controls and the pan give.
    orv::View3dSettings settings() const;
    // What Image1 shows.
    const QImage& shownPicture() const { return shown_; }

protected:
    // Showing pans from the current zoom, then sets "Zoom" 10 and "Angle" −10, and draws.
    void FormShow() override;
    // Releases the editor's "3D View" toggle.
    void FormClose(CloseAction& action) override;

private:
    QImage shown_;
    orv::FileDialogMemory SaveDialog1;
};

extern TForm43* Form43;
