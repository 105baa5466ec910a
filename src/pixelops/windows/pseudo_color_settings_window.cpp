/*
 * Keeps fifteen sliders, five nodes for each channel, as the editable form of the editor's three
 * 256-entry pseudo-colour tables. Any slider move calls drawGraph. drawGraph turns each channel's
 * five positions into a 256-point curve, writes the table bytes and the chart series, then
 * repaints the strip. Palette files load into and save from the sliders, so loading a file
 * rewrites the tables through the slider signals. The presets write the tables directly and leave
 * the sliders and chart alone; Redraw makes the editor repaint with whatever the tables hold.
 */
#include "pixelops/windows/pseudo_color_settings_window.h"

#include <QAction>
#include <QChartView>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>

#include "acquisition/windows/camera_control_window.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/lagrange_curve.h"
#include "pixelops/windows/curve_widgets.h"

TForm45* Form45 = nullptr;

namespace {

// kChannels × kNodes gives the fifteen sliders held in vqTrackBar[1..15] and the fifteen values of
// a palette file.
constexpr int kNodes = 5;
constexpr int kChannels = 3;
constexpr int kStripWidth = 255;
constexpr int kStripHeight = 50;

const QString kPaletteFilter = QStringLiteral("Palettes (*.pal)");

struct Rgb {
    std::uint8_t r, g, b;
};

} // namespace

TForm45::TForm45() : Form(45, QStringLiteral("Pseudo color settings"), FormKind::Tool)
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    QMenu* iso = menuBar()->addMenu(QStringLiteral("Iso-luminance"));
    iso->setObjectName(QStringLiteral("isoLuminanceMenu"));
    // Creates a menu action, names it, and connects its triggered signal to the given member
    // handler through a pointer-to-member. The returned action is kept in the matching member.
    auto item = [this](QMenu* menu, const char* name, const char* caption, void (TForm45::*handler)()) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        onSignal(a, &QAction::triggered, [this, handler] { (this->*handler)(); });
        return a;
    };
    S1 = item(file, "S1", "Open...", &TForm45::S1Click);
    Save1 = item(file, "Save1", "Save...", &TForm45::Save1Click);
    Preset1 = item(iso, "Preset1", "Preset 1", &TForm45::Preset1Click);
    Preset21 = item(iso, "Preset21", "Preset 2", &TForm45::Preset21Click);
    Preset31 = item(iso, "Preset31", "Preset 3", &TForm45::Preset31Click);

    // Image1 is given the address of strip_, so drawStrip can paint into strip_ and call update
    // without handing over a new image. The strip stays black until the first drawStrip.
    strip_ = QImage(kStripWidth, kStripHeight, QImage::Format_RGB32);
    strip_.fill(Qt::black);
    Image1 = addControl<BitmapView>("Image1");
    Image1->setFixedSize(kStripWidth, kStripHeight);
    Image1->setBitmap(&strip_);

    const orv::CurveChart chart = orv::makeCurveChart(body(), QStringLiteral("Chart1"), false);
    Chart1 = chart.view;
    // series_ holds one line series per channel, in the red, green, blue order that drawGraph
    // indexes.
    series_ = chart.series;
    bodyLayout()->addWidget(Chart1);

    PageControl1 = addControl<QTabWidget>("PageControl1");
    const char* captions[] = {"Red", "Green", "Blue"};
    using Handler = void (TForm45::*)();
    // The handlers are chosen by node, not by channel: node n on every tab calls
    // vqTrackBar{n+1}Change. Every one of them calls drawGraph, so each move recomputes all three
    // channels.
    const Handler handlers[] = {&TForm45::vqTrackBar1Change, &TForm45::vqTrackBar2Change,
                                &TForm45::vqTrackBar3Change, &TForm45::vqTrackBar4Change,
                                &TForm45::vqTrackBar5Change};
    for (int c = 0; c < kChannels; ++c) {
        QWidget* page = orv::addCurveTab(PageControl1, QStringLiteral("TabSheet%1").arg(c + 1),
                                         QString::fromLatin1(captions[c]));
        for (int n = 0; n < kNodes; ++n) {
            // The channel's block of five plus the node, counted from 1. For example, green (c =
            // 1), node 3 (n = 2) gives k = 8; entry 0 is never set.
            const int k = c * kNodes + n + 1;
            QSlider* slider = orv::makeCurveNodeSlider(page, QStringLiteral("vqTrackBar%1").arg(k), 255);
            static_cast<QHBoxLayout*>(page->layout())->addWidget(slider);
            vqTrackBar[static_cast<std::size_t>(k)] = slider;
            const Handler handler = handlers[n];
            onSignal(slider, &QSlider::valueChanged, [this, handler] { (this->*handler)(); });
        }
    }

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Redraw"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });

    // Centred on the desktop.
    adjustSize();
    // adjustSize runs first so that rect() has the final size; the move then puts the window's
    // centre on the screen's available centre. With no primary screen, the position is left
    // unchanged.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm45::FormCreate()
{
    startupTick();
    const QString rainbow = paletteFolder() + QStringLiteral("Rainbow.pal");
    // A missing Rainbow.pal is skipped silently, while an existing file that fails to read is
    // reported by loadPalette.
    if (QFileInfo::exists(rainbow)) loadPalette(rainbow);
}

// No separator is inserted between ProgramFolder and "palettes/".
QString TForm45::paletteFolder() const { return Form1->ProgramFolder + QStringLiteral("palettes/"); }

// ---- Palette -------------------------------------------------------------------------------------

void TForm45::drawGraph()
{
    std::array<std::uint8_t, 256>* tables[] = {&Form11->PseudoColorRed, &Form11->PseudoColorGreen,
                                               &Form11->PseudoColorBlue};
    for (int c = 0; c < kChannels; ++c) {
        orv::CurveSliders sliders{};
        for (int n = 0; n < kNodes; ++n)
            sliders[static_cast<std::size_t>(n)] = vqTrackBar[static_cast<std::size_t>(c * kNodes + n + 1)]->value();
        const QList<QPointF> points = orv::curvePoints(orv::curveOrdinates(sliders));
        // points is indexed 0..255, so the curve from curvePoints must hold at least 256 points.
        // Each y is turned into a table byte by curveByte.
        for (int i = 0; i <= 255; ++i)
            (*tables[c])[static_cast<std::size_t>(i)] = orv::curveByte(points[i].y());
        series_[static_cast<std::size_t>(c)]->replace(points);
        // After the loop, GraphSeries is the blue series.
        GraphSeries = series_[static_cast<std::size_t>(c)];
    }
    // The strip reads back the table bytes just written, so it follows this recomputation.
    drawStrip();
}

void TForm45::drawStrip()
{
    const TForm11& e = *Form11;
    // Column i shows entry i; the strip holds entries 0..254.
    for (int row = 0; row < kStripHeight; ++row) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, so a scan line can be written as a QRgb
        // array; all 50 rows get the same colours.
        auto* line = reinterpret_cast<QRgb*>(strip_.scanLine(row));
        for (int i = 0; i < kStripWidth; ++i) {
            const auto at = static_cast<std::size_t>(i);
            line[i] = qRgb(e.PseudoColorRed[at], e.PseudoColorGreen[at], e.PseudoColorBlue[at]);
        }
    }
    Image1->update();
}

template <class Grey, class Mark>
void TForm45::fillIsoLuminance(Grey grey, Mark mark)
{
    TForm11& e = *Form11;
    for (int i = 0; i <= 255; ++i) {
        // Entries 0, 10, …, 250 (26 of them) take the mark colour; every other entry gets the same
        // grey on all three channels.
        const Rgb c = i % 10 == 0 ? mark(i) : Rgb{grey(i), grey(i), grey(i)};
        const auto at = static_cast<std::size_t>(i);
        e.PseudoColorRed[at] = c.r;
        e.PseudoColorGreen[at] = c.g;
        e.PseudoColorBlue[at] = c.b;
    }
    drawStrip();
}

void TForm45::Preset1Click()
{
    // The grey is i / 3, for example entry 25 → 8, 8, 8, rising to 85 at entry 255; each mark is
    // full red.
    fillIsoLuminance([](int i) { return static_cast<std::uint8_t>(i / 3); }, [](int) { return Rgb{255, 0, 0}; });
}

void TForm45::Preset21Click()
{
    // Same grey ramp as Preset 1, but each mark's red equals its index: entry 0 is black and entry
    // 250 is 250, 0, 0.
    fillIsoLuminance([](int i) { return static_cast<std::uint8_t>(i / 3); },
                     [](int i) { return Rgb{static_cast<std::uint8_t>(i), 0, 0}; });
}

void TForm45::Preset31Click()
{
    // The grey runs from 170 at entry 0 to 255 at entry 255 (170 + 85), with black marks.
    fillIsoLuminance([](int i) { return static_cast<std::uint8_t>(170 + i / 3); }, [](int) { return Rgb{0, 0, 0}; });
}

void TForm45::Button1Click()
{
    // CommitOnDraw is left false after this call.
    Form11->CommitOnDraw = false;
    Form11->drawimage();
}

// ---- Palette files -------------------------------------------------------------------------------

orv::PaletteValues TForm45::sliderValues() const
{
    orv::PaletteValues values{};
    for (int k = 1; k <= kChannels * kNodes; ++k)
        values[static_cast<std::size_t>(k - 1)] = vqTrackBar[static_cast<std::size_t>(k)]->value();
    return values;
}

void TForm45::setSliderValues(const orv::PaletteValues& values)
{
    for (int k = 1; k <= kChannels * kNodes; ++k)
        vqTrackBar[static_cast<std::size_t>(k)]->setValue(values[static_cast<std::size_t>(k - 1)]);
}

bool TForm45::loadPalette(const QString& path)
{
    QString error;
    const std::optional<orv::PaletteValues> values = orv::ReadPaletteFile(path, &error);
    if (!values) {
        // The reader's own error text is shown as it is, and nothing else changes.
        orv::messageDlg(error, orv::MsgIcon::Error, orv::MsgOk);
        return false;
    }
    setSliderValues(*values);
    return true;
}

void TForm45::S1Click()
{
    orv::FileDialogRequest request;
    request.directory = paletteFolder();
    request.fileName = OpenDialog1.FileName;
    request.filters = {kPaletteFilter};
    request.defaultSuffix = QStringLiteral("pal");
    const std::optional<QString> name = orv::openFileName(request);
    // A cancelled dialog keeps both the sliders and the remembered file name.
    if (!name) return;
    // The name is remembered before reading, so the next Open starts from it even when the file
    // fails to load.
    OpenDialog1.FileName = *name;
    loadPalette(*name);
}

void TForm45::Save1Click()
{
    orv::FileDialogRequest request;
    request.directory = paletteFolder();
    request.fileName = SaveDialog1.FileName;
    request.filters = {kPaletteFilter};
    request.defaultSuffix = QStringLiteral("pal");
    const std::optional<QString> name = orv::ui().saveFileName(request);
    if (!name) return;
    SaveDialog1.FileName = *name;
    // The chosen name is remembered even when overwriting is declined; in that case nothing is
    // written.
    if (!orv::mayOverwrite(*name)) return;
    QString error;
    // The slider positions are saved, not the tables. Tables set by a preset after the last slider
    // change are therefore not what ends up in the file.
    if (!orv::WritePaletteFile(*name, sliderValues(), &error))
        orv::messageDlg(QStringLiteral("Cannot save the palette file %1: %2").arg(*name, error), orv::MsgIcon::Error,
                        orv::MsgOk);
}
