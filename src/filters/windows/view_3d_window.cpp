/*
 * Draws the edited plane as a 3D height field with orv::drawView3d, using settings that combine
 * the sliders, radio buttons, check box and the stored pan. Every control change calls draw3d.
 * View3dBitmap holds the last real drawing, while shown_ is the image Image1 displays through a
 * pointer. A press on the picture stores the drag start, and the release turns the drag into a new
 * pan. The pop-up menu saves View3dBitmap, restores the default view, or turns the drawing into
 * three 16-bit colour planes that replace the document through DocumentResize.
 */
#include "filters/windows/view_3d_window.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "acquisition/windows/camera_control_window.h"
#include "document/document_resize.h"
#include "document/layer_rows.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "filters/windows/chart_export.h"
#include "frame/startup.h"

TForm43* Form43 = nullptr;

namespace {

// One more than the drawing's side, so the planes built from it can be indexed 1..side.
constexpr int kPictureSide = orv::kView3dSide + 1;

// The parent must already have a layout, since the slider is added to it. A ticks value of 0 or
// less leaves the slider without tick marks.
QSlider* slider(QWidget* parent, const char* name, int low, int high, int value, int ticks)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(low, high);
    s->setValue(value);
    if (ticks > 0) {
        s->setTickPosition(QSlider::TicksBelow);
        s->setTickInterval(ticks);
    }
    parent->layout()->addWidget(s);
    return s;
}

QRadioButton* radio(QWidget* parent, const char* name, const char* caption)
{
    auto* r = new QRadioButton(QString::fromLatin1(caption), parent);
    r->setObjectName(QString::fromLatin1(name));
    parent->layout()->addWidget(r);
    return r;
}

// The colour plane ActiveChannel names (1 red, 2 green, 3 blue), else 0.
} // namespace

TForm43::TForm43() : Form(43, QStringLiteral("3D View"), FormKind::Tool)
{
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QWidget* row = addRow();
    Image1 = addControlTo<BitmapView>(row, "Image1");
    Image1->setFixedSize(kPictureSide, kPictureSide);
    Image1->setCursor(Qt::SizeAllCursor);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    row->layout()->setAlignment(Image1, Qt::AlignTop);
    shown_ = QImage(kPictureSide, kPictureSide, QImage::Format_RGB32);
    shown_.fill(0xFFFFFFFFu);
    // Image1 keeps a pointer to shown_, so draw3d changes shown_ in place and then calls update.
    Image1->setBitmap(&shown_);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char* name, const char* caption) {
        QAction* a = PopupMenu1->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    SavetoBMP1 = item("SavetoBMP1", "Save to BMP...");
    Defaultsettings1 = item("Defaultsettings1", "Default settings");
    Exporttoviewport1 = item("Exporttoviewport1", "Export to viewport");

    auto* side = new QWidget(row);
    side->setObjectName(QStringLiteral("settingsPanel"));
    auto* panel = new QVBoxLayout(side);
    panel->setContentsMargins(0, 0, 0, 0);
    row->layout()->addWidget(side);
    row->layout()->setAlignment(side, Qt::AlignTop);

    // A group of the settings panel, its controls one under the other.
    auto group = [side, panel](const char* name, const char* caption) {
        auto* g = new QGroupBox(QString::fromLatin1(caption), side);
        g->setObjectName(QString::fromLatin1(name));
        new QVBoxLayout(g);
        panel->addWidget(g);
        return g;
    };
    QGroupBox* graph = group("GraphSettingsGroup", "Graph settings");
    graph->layout()->addWidget(new QLabel(QStringLiteral("Angle"), graph));
    TrackBar1 = slider(graph, "TrackBar1", -80, 80, -30, 4);
    graph->layout()->addWidget(new QLabel(QStringLiteral("Zoom"), graph));
    TrackBar2 = slider(graph, "TrackBar2", 1, 100, 10, 0);
    graph->layout()->addWidget(new QLabel(QStringLiteral("Height"), graph));
    TrackBar3 = slider(graph, "TrackBar3", 0, 255, 255, 8);

    QGroupBox* background = group("BackgroundGroup", "Background color");
    RadioButton1 = radio(background, "RadioButton1", "Black");
    RadioButton2 = radio(background, "RadioButton2", "White");
    RadioButton1->setChecked(true);

    QGroupBox* palette = group("PaletteGroup", "Palette");
    RadioButton3 = radio(palette, "RadioButton3", "Grayscale");
    RadioButton4 = radio(palette, "RadioButton4", "Pseudocolor");
    RadioButton3->setChecked(true);

    QGroupBox* lines = group("LinesGroup", "Lines");
    CheckBox1 = new QCheckBox(QStringLiteral("Draw lines"), lines);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lines->layout()->addWidget(CheckBox1);
    // The stretch keeps the groups packed at the top of the panel.
    panel->addStretch(1);

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(TrackBar2, &QSlider::valueChanged, [this] { TrackBar2Change(); });
    onSignal(TrackBar3, &QSlider::valueChanged, [this] { TrackBar3Change(); });
    const std::pair<QRadioButton*, void (TForm43::*)()> radios[] = {{RadioButton1, &TForm43::RadioButton1Click},
                                                                   {RadioButton2, &TForm43::RadioButton2Click},
                                                                   {RadioButton3, &TForm43::RadioButton3Click},
                                                                   {RadioButton4, &TForm43::RadioButton4Click}};
    // toggled fires for the button turned off as well; the on filter keeps a switch to one redraw.
    for (const auto& [button, handler] : radios)
        onSignal(button, &QRadioButton::toggled, [this, h = handler](bool on) {
            if (on) (this->*h)();
        });
    onSignal(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    onSignal(SavetoBMP1, &QAction::triggered, [this] { SavetoBMP1Click(); });
    onSignal(Defaultsettings1, &QAction::triggered, [this] { Defaultsettings1Click(); });
    onSignal(Exporttoviewport1, &QAction::triggered, [this] { Exporttoviewport1Click(); });
    // The menu opens at the click position, mapped to screen coordinates.
    onSignal(Image1, &QWidget::customContextMenuRequested,
             [this](QPoint at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });
    onSignal(Image1, &BitmapView::mousePressed,
             [this](Qt::MouseButton button, QPoint at) { Image1MouseDown(button, at.x(), at.y()); });
    onSignal(Image1, &BitmapView::mouseReleased,
             [this](Qt::MouseButton button, QPoint at) { Image1MouseUp(button, at.x(), at.y()); });
    adjustSize();
}

void TForm43::FormCreate()
{
    startupTick();
    LinkColors();
}

void TForm43::LinkColors()
{
    View3dBitmap = QImage(kPictureSide, kPictureSide, QImage::Format_RGB32);
    View3dBitmap.fill(0xFFFFFFFFu);
}

orv::View3dSettings TForm43::settings() const
{
    orv::View3dSettings s;
    s.angle = TrackBar1->value();
    s.zoom = TrackBar2->value();
    s.height = TrackBar3->value();
    s.panX = View3dPanX;
    s.panY = View3dPanY;
    s.whiteBackground = RadioButton2->isChecked();
    s.pseudoColor = RadioButton4->isChecked();
    s.drawLines = CheckBox1->isChecked();
    return s;
}

void TForm43::draw3d()
{
    // A hidden window or a missing editor draws nothing.
    if (!Visible() || !Form11) return;
    const TForm11& doc = *Form11;
    if (doc.ActiveChannel == "rgb") {
        // Only the picture shown says so; View3dBitmap keeps the last drawing.
        QPainter painter(&shown_);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(0, 0, orv::kView3dSide - 2, orv::kView3dSide - 2);  // (0, 0)–(399, 399), the far edges excluded
        painter.drawText(QRect(150, 200, orv::kView3dSide - 150, 40), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("3D view is not available"));
        painter.end();
        Image1->update();
        return;
    }
    orv::drawView3d(View3dBitmap, doc.LayerPlane, doc.ImageWidth, doc.ImageHeight, settings(),
                    {&doc.PseudoColorRed, &doc.PseudoColorGreen, &doc.PseudoColorBlue});
    // This assignment shares the data, and Image1 sees it through its pointer to shown_.
    shown_ = View3dBitmap;
    Image1->update();
}

void TForm43::TrackBar1Change() { draw3d(); }

void TForm43::TrackBar2Change() { draw3d(); }

void TForm43::TrackBar3Change() { draw3d(); }

void TForm43::RadioButton1Click() { draw3d(); }

void TForm43::RadioButton2Click() { draw3d(); }

void TForm43::RadioButton3Click() { draw3d(); }

void TForm43::RadioButton4Click() { draw3d(); }

void TForm43::CheckBox1Click() { draw3d(); }

void TForm43::FormShow()
{
    // The pan is taken from the zoom before "Zoom" is reset to 10. Each setValue that changes a
    // value also redraws before the final draw3d.
    View3dPanX = orv::view3dShowPanX(TrackBar2->value());
    View3dPanY = 0;
    TrackBar2->setValue(10);
    TrackBar1->setValue(-10);
    draw3d();
}

void TForm43::FormClose(CloseAction& action)
{
    (void)action;
    if (Form11)
        if (auto* toggle = Form11->findChild<QToolButton*>(QStringLiteral("ToolButton11"))) toggle->setChecked(false);
}

void TForm43::Defaultsettings1Click()
{
    TrackBar2->setValue(10);
    TrackBar1->setValue(-10);
    // For example, an image 1000 wide gives a pan of −500. The setValue redraws above still use
    // the old pan, and the final draw3d uses the new one.
    View3dPanX = -(Form11->ImageWidth / 2);
    View3dPanY = 0;
    draw3d();
}

void TForm43::Image1MouseDown(Qt::MouseButton, int X, int Y)
{
    View3dDragX = static_cast<std::uint16_t>(X);
    View3dDragY = static_cast<std::uint16_t>(Y);
}

void TForm43::Image1MouseUp(Qt::MouseButton, int X, int Y)
{
    // The new pan comes from the current settings, including the current pan, and the press and
    // release positions.
    const orv::View3dPan pan = orv::view3dDraggedPan(settings(), View3dDragX, View3dDragY, X, Y);
    View3dPanX = pan.x;
    View3dPanY = pan.y;
    draw3d();
}

void TForm43::MoveToPosition(std::int32_t x, std::int32_t y)
{
    // "Height" is set first so that settings() below already holds 20; that setValue also redraws
    // once with the old pan.
    TrackBar3->setValue(20);
    const orv::View3dPan pan = orv::view3dCentredPan(settings(), Form11->ImageHeight, x, y);
    View3dPanX = pan.x;
    View3dPanY = pan.y;
    draw3d();
}

void TForm43::SavetoBMP1Click()
{
    SaveDialog1.InitialDir = Form1->ProgramFolder + QStringLiteral("output");
    const std::optional<QString> name =
        orv::askPictureFileName(QStringLiteral("Bitmap (*.bmp)|*.bmp"), QStringLiteral("bmp"), SaveDialog1);
    // View3dBitmap is saved, so in colour mode the file holds the last drawing rather than the
    // notice.
    if (name) orv::writePictureFile(View3dBitmap, orv::PictureFileKind::Bitmap, *name);
}

void TForm43::Exporttoviewport1Click()
{
    // A bitmap of another size is replaced by a blank one before reading pixels.
    if (View3dBitmap.width() != kPictureSide || View3dBitmap.height() != kPictureSide) LinkColors();
    const QImage picture = View3dBitmap.convertToFormat(QImage::Format_RGB32);
    constexpr int side = orv::kView3dSide;
    // The new planes and masks are made before the document changes.
    TImagePlane red(side + 1, side + 1), green(side + 1, side + 1), blue(side + 1, side + 1);
    for (int y = 1; y <= side; ++y) {
        // Rows are flipped: plane row y = 1 reads picture row 400 and y = 400 reads row 1. Picture
        // row 0 and column 0 are not read.
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(side + 1 - y));
        for (int x = 1; x <= side; ++x) {
            // Multiplying by 257 maps 8-bit to 16-bit exactly: 255 gives 65535 and 128 gives
            // 32896.
            red[x][y] = static_cast<std::uint16_t>(qRed(line[x]) * 257);
            green[x][y] = static_cast<std::uint16_t>(qGreen(line[x]) * 257);
            blue[x][y] = static_cast<std::uint16_t>(qBlue(line[x]) * 257);
        }
    }
    TForm11& doc = *Form11;
    // A shown channel is the edited plane, sharing its samples as a channel switch makes it.
    const int channel = orv::channelNumber(doc.ActiveChannel.str());
    // The resize object is built before the planes are replaced and applied after the document
    // fields are set.
    orv::DocumentResize resize(doc, side, side, /*allocateLayer=*/channel == 0);
    doc.RedPlane = std::move(red);
    doc.GreenPlane = std::move(green);
    doc.BluePlane = std::move(blue);
    // ChannelSize is indexed 1..3, one entry per colour plane.
    for (int c = 1; c <= 3; ++c) doc.ChannelSize[static_cast<std::size_t>(c)] = {side, side};
    doc.RedLoaded = doc.GreenLoaded = doc.BlueLoaded = true;
    doc.ColorSpace = "RGB";
    resize.apply(doc);
    const TImagePlane* planes[] = {nullptr, &doc.RedPlane, &doc.GreenPlane, &doc.BluePlane};
    // This runs after the resize is applied, so the shown channel shares the new plane's samples.
    if (channel != 0) doc.LayerPlane.shareFrom(*planes[channel]);
    doc.drawimage();
}
