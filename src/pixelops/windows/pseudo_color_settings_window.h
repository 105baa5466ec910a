// The "Pseudo color settings" window: shapes the pseudo-colour palette of the editor (the tables
// PseudoColorRed, PseudoColorGreen, PseudoColorBlue) as one five-node curve per channel, shows
// the curves and the palette strip, loads and saves palette files and offers three fixed
// iso-luminance palettes.
#pragma once

#include <QImage>

#include <array>

#include "pixelops/palette_file.h"
#include "platform/form.h"

class BitmapView;
class QAction;
class QChartView;
class QLineSeries;
class QPushButton;
class QSlider;
class QTabWidget;

class TForm45 : public Form {
    Q_OBJECT
public:
    TForm45();
    // Reads ProgramFolder + "palettes/Rainbow.pal" when it exists.
    void FormCreate() override;

    // Recomputes the three palette tables from the sliders and redraws the chart and the strip;
    // the editor's view is not redrawn.
    void drawGraph();
    // Slider of node k (1..5) moved, on any of the three tabs.
    void vqTrackBar1Change() { drawGraph(); }
    void vqTrackBar2Change() { drawGraph(); }
    void vqTrackBar3Change() { drawGraph(); }
    void vqTrackBar4Change() { drawGraph(); }
    void vqTrackBar5Change() { drawGraph(); }
    // "Redraw": the editor's view shows the current palette (no undo snapshot).
    void Button1Click();
    // "File" > "Open..." and "Save...".
    void S1Click();
    void Save1Click();
    // "Iso-luminance" > "Preset 1", "Preset 2", "Preset 3": fixed tables, sliders untouched.
    void Preset1Click();
    void Preset21Click();
    void Preset31Click();

    // The fifteen slider positions in palette-file order, and setting them (each slider that
    // changes redraws through its handler).
    orv::PaletteValues sliderValues() const;
    void setSliderValues(const orv::PaletteValues& values);
    // Reads a palette file into the sliders; a file that cannot be read is reported and the
    // sliders stay as they were. True when the palette was read.
    bool loadPalette(const QString& path);

    // The palette strip, 255 × 50.
    BitmapView* Image1 = nullptr;
    QChartView* Chart1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // vqTrackBar[1..15]: red 1..5, green 6..10, blue 11..15; entry 0 is unused.
    std::array<QSlider*, 16> vqTrackBar{};
    QPushButton* Button1 = nullptr;
    QAction* S1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Preset1 = nullptr;
    QAction* Preset21 = nullptr;
    QAction* Preset31 = nullptr;
    // The chart series last filled.
    QLineSeries* GraphSeries = nullptr;
    // The open and save dialogs' memory.
    orv::FileDialogMemory OpenDialog1;
    orv::FileDialogMemory SaveDialog1;

private:
    // Paints the strip from the editor's palette tables.
    void drawStrip();
    // Fills the palette tables with `grey(i)` and, at every multiple of 10, with `mark(i)`.
    template <class Grey, class Mark>
    void fillIsoLuminance(Grey grey, Mark mark);
    QString paletteFolder() const;
    std::array<QLineSeries*, 3> series_{};
    QImage strip_;
};

extern TForm45* Form45;
