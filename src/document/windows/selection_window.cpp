/*
 * Builds the "Selection" window's controls, docks it into a panel, and routes its buttons and
 * radio buttons to operations on Form11's SelectionMask through the orv mask functions. Each
 * custom operation checks for an image, checks "Custom" with chooseCustom, changes the mask over
 * the working size, then calls maskChanged to redraw the thumbnail and, with "show selection", the
 * view. Shape buttons only arm a drag by resetting the shared SelStart/SelEnd fields and the armed
 * flags; combineShape later merges the released shape using SelectionSign and the "Gradient"
 * band's profile.
 */
#include "document/windows/selection_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/rounding.h"
#include "document/editor_module.h"
#include "document/view_render.h"
#include "document/viewport.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/viewport_controls.h"
#include "filters/windows/statistics_window.h"
#include "frame/settings_window.h"
#include "frame/startup.h"

TForm88* Form88 = nullptr;

namespace {

// Passed as the key to Form16->SpinEdit1KeyDown when the box size is copied over in
// SpinEdit1Change.
constexpr int keyEnter = 13;

// The glyphs of the two arm buttons: a rectangle and a circle outline.
QIcon shapeGlyph(bool circle)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap's contents are undefined, so it is cleared before drawing to leave only the
    // outline opaque.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Only the circle is antialiased; its rectangle starts at 1.5 so the 1-pixel pen is centred on
    // pixel centres, spanning 1.5..14.5 inside the 16-pixel glyph, while the rectangle sits on
    // whole pixels and stays sharp.
    painter.setRenderHint(QPainter::Antialiasing, circle);
    painter.setPen(QPen(Qt::black, 1));
    if (circle)
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    else
        painter.drawRect(2, 3, 11, 9);
    return QIcon(pixmap);
}

} // namespace

TForm88::TForm88() : Form(88, QStringLiteral("Selection"), FormKind::Tool)
{
    // The thumbnail exists before buildControls because Image1 keeps a pointer to it; it stays
    // black until the first RedrawSelectionMask.
    thumbnail_ = QImage(orv::thumbnailWidth, orv::thumbnailHeight, QImage::Format_RGB32);
    thumbnail_.fill(qRgb(0, 0, 0));
    buildControls();
}

void TForm88::buildControls()
{
    // The mask thumbnail above the pages.
    auto* maskGroup = addControl<QGroupBox>("GroupBox1", QStringLiteral("Selection mask"));
    auto* maskLayout = new QVBoxLayout(maskGroup);
    Image1 = new BitmapView(maskGroup);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(123, 90);
    Image1->setBitmap(&thumbnail_);
    maskLayout->addWidget(Image1);

    PageControl1 = addControl<QTabWidget>("PageControl1");
    PageControl1->setTabPosition(QTabWidget::South);
    auto* general = new QWidget(PageControl1);
    general->setObjectName(QStringLiteral("TabSheet1"));
    auto* settings = new QWidget(PageControl1);
    settings->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(general, QStringLiteral("General"));
    PageControl1->addTab(settings, QStringLiteral("Settings"));
    auto* generalLayout = new QVBoxLayout(general);
    auto* settingsLayout = new QVBoxLayout(settings);

    // The box is made without a parent; adding it to the page's layout gives it the page as
    // parent.
    auto band = [](QVBoxLayout* page, const char* name, const char* caption) {
        auto* box = new QGroupBox(QString::fromLatin1(caption));
        box->setObjectName(QString::fromLatin1(name));
        page->addWidget(box);
        return box;
    };
    auto radio = [](QWidget* parent, QLayout* layout, const char* name, const char* caption) {
        auto* r = new QRadioButton(QString::fromLatin1(caption), parent);
        r->setObjectName(QString::fromLatin1(name));
        layout->addWidget(r);
        return r;
    };
    auto button = [](QWidget* parent, QLayout* layout, const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
        return b;
    };

    // "Selection type".
    QGroupBox* type = band(generalLayout, "SelectionTypeBand", "Selection type");
    auto* typeLayout = new QVBoxLayout(type);
    RadioButton10 = radio(type, typeLayout, "RadioButton10", "Spot ");
    SpinEdit1 = new QSpinBox(type);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, 1000);
    // The spot box size starts at 100 within 1..1000; setting it here runs nothing because
    // valueChanged is only connected at the end of buildControls.
    SpinEdit1->setValue(100);
    typeLayout->addWidget(SpinEdit1);
    RadioButton14 = radio(type, typeLayout, "RadioButton14", "Custom");
    RadioButton10->setChecked(true);

    // "Custom selection".
    QGroupBox* custom = band(generalLayout, "CustomSelectionBand", "Custom selection");
    auto* customLayout = new QGridLayout(custom);
    Button2 = new QPushButton(custom);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setIcon(shapeGlyph(false));
    Button6 = new QPushButton(custom);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setIcon(shapeGlyph(true));
    customLayout->addWidget(Button2, 0, 0);
    customLayout->addWidget(Button6, 0, 1);
    auto* customButtons = new QVBoxLayout;
    // The four operation buttons and "show selection" share one column spanning both shape-button
    // columns.
    customLayout->addLayout(customButtons, 1, 0, 1, 2);
    Button3 = button(custom, customButtons, "Button3", " Select all    ");
    Button1 = button(custom, customButtons, "Button1", " Unselect all");
    Button5 = button(custom, customButtons, "Button5", " Select color");
    Button4 = button(custom, customButtons, "Button4", " Invert         ");
    CheckBox1 = new QCheckBox(QStringLiteral("show selection"), custom);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Checked by default, so maskChanged also redraws the view after every mask change.
    CheckBox1->setChecked(true);
    customButtons->addWidget(CheckBox1);

    // "Patterns".
    QGroupBox* patterns = band(generalLayout, "PatternsBand", "Patterns");
    auto* patternLayout = new QVBoxLayout(patterns);
    DsFancyButton1 = button(patterns, patternLayout, "DsFancyButton1", "Center ");
    DsFancyButton2 = button(patterns, patternLayout, "DsFancyButton2", "Bright elements");
    DsFancyButton3 = button(patterns, patternLayout, "DsFancyButton3", "Dark elements");
    DsFancyButton4 = button(patterns, patternLayout, "DsFancyButton4", "Vertical gradient");
    DsFancyButton5 = button(patterns, patternLayout, "DsFancyButton5", "Horizontal gradient");
    generalLayout->addStretch();

    // "Selection mode".
    QGroupBox* mode = band(settingsLayout, "SelectionModeBand", "Selection mode");
    auto* modeLayout = new QVBoxLayout(mode);
    RadioButton1 = radio(mode, modeLayout, "RadioButton1", "Single selection");
    RadioButton2 = radio(mode, modeLayout, "RadioButton2", "Additive");
    RadioButton9 = radio(mode, modeLayout, "RadioButton9", "Subtractive");
    RadioButton1->setChecked(true);

    // "Gradient".
    QGroupBox* gradient = band(settingsLayout, "GradientBand", "Gradient");
    auto* gradientLayout = new QVBoxLayout(gradient);
    RadioButton5 = radio(gradient, gradientLayout, "RadioButton5", "None");
    RadioButton6 = radio(gradient, gradientLayout, "RadioButton6", "Linear");
    RadioButton7 = radio(gradient, gradientLayout, "RadioButton7", "Gaussian");
    RadioButton8 = radio(gradient, gradientLayout, "RadioButton8", "Smooth edge");
    RadioButton5->setChecked(true);

    // "Color bounds".
    QGroupBox* bounds = band(settingsLayout, "ColorBoundsBand", "Color bounds");
    auto* boundsLayout = new QGridLayout(bounds);
    auto bound = [&](int row, const char* caption, const char* name, const char* labelName, int position) {
        auto* slider = new QSlider(Qt::Horizontal, bounds);
        slider->setObjectName(QString::fromLatin1(name));
        slider->setRange(0, 65535);
        slider->setValue(position);
        // The label starts with the slider's position because TrackBar2Change and TrackBar3Change
        // are not connected yet and would not fire for this setValue.
        auto* label = new QLabel(QString::number(position), bounds);
        label->setObjectName(QString::fromLatin1(labelName));
        boundsLayout->addWidget(new QLabel(QString::fromLatin1(caption), bounds), row, 0);
        boundsLayout->addWidget(slider, row, 1);
        boundsLayout->addWidget(label, row, 2);
        return std::pair{slider, label};
    };
    std::tie(TrackBar2, Label2) = bound(0, "Lower", "TrackBar2", "Label2", 0);
    // Lower starts at 0 and Upper at 65535, so the bounds initially cover the sliders' whole
    // 0..65535 range.
    std::tie(TrackBar3, Label3) = bound(1, "Upper", "TrackBar3", "Label3", 65535);

    // The hidden "Selection shape" band and "auto select".
    QGroupBox* shape = band(settingsLayout, "SelectionShapeBand", "Selection shape");
    auto* shapeLayout = new QVBoxLayout(shape);
    RadioButton3 = radio(shape, shapeLayout, "RadioButton3", "Rectangle");
    RadioButton4 = radio(shape, shapeLayout, "RadioButton4", "Circle");
    RadioButton3->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("auto select"), shape);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(true);
    shapeLayout->addWidget(CheckBox2);
    // The band is hidden but its radio buttons still record the armed shape: arm checks one, and
    // combineShape and armCurrentShape read RadioButton4.
    shape->setVisible(false);
    settingsLayout->addStretch();

    // One simple panel with the cursor text.
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    statusLabel_ = new QLabel(StatusBar1);
    StatusBar1->addWidget(statusLabel_, 1);

    // Radio buttons run their handler on becoming checked only.
    auto onChecked = [this](QRadioButton* r, void (TForm88::*handler)()) {
        onSignal(r, &QRadioButton::toggled, [this, handler](bool on) {
            if (on) (this->*handler)();
        });
    };
    // Only these four radio buttons get handlers; the "Gradient" buttons are read by edgeProfile
    // when a shape is combined.
    onChecked(RadioButton10, &TForm88::RadioButton10Click);
    onChecked(RadioButton1, &TForm88::RadioButton1Click);
    onChecked(RadioButton2, &TForm88::RadioButton2Click);
    onChecked(RadioButton9, &TForm88::RadioButton9Click);
    auto onClick = [this](QPushButton* b, void (TForm88::*handler)()) {
        onSignal(b, &QPushButton::clicked, [this, handler] { (this->*handler)(); });
    };
    onClick(Button2, &TForm88::Button2Click);
    onClick(Button6, &TForm88::Button6Click);
    onClick(Button3, &TForm88::Button3Click);
    onClick(Button1, &TForm88::Button1Click);
    onClick(Button5, &TForm88::Button5Click);
    onClick(Button4, &TForm88::Button4Click);
    onClick(DsFancyButton1, &TForm88::DsFancyButton1Click);
    onClick(DsFancyButton2, &TForm88::DsFancyButton2Click);
    onClick(DsFancyButton3, &TForm88::DsFancyButton3Click);
    onClick(DsFancyButton4, &TForm88::DsFancyButton4Click);
    onClick(DsFancyButton5, &TForm88::DsFancyButton5Click);
    onSignal(SpinEdit1, &QSpinBox::valueChanged, [this] { SpinEdit1Change(); });
    onSignal(TrackBar2, &QSlider::valueChanged, [this] { TrackBar2Change(); });
    onSignal(TrackBar3, &QSlider::valueChanged, [this] { TrackBar3Change(); });
}

void TForm88::FormCreate()
{
    // SelectionSign starts at +1 to match the checked "Single selection"; the thumbnail is then
    // drawn from the current mask.
    startupTick();
    SelectionSign = +1;
    RedrawSelectionMask();
}

// ---- Docking ---------------------------------------------------------------------------------

void TForm88::dockInto(QWidget* panel)
{
    // Only the first call builds the host; every call then docks the window and shows it. Without
    // a panel or its layout the first call returns and the window stays undocked.
    if (!dock_) {
        if (!panel || !panel->layout()) return;
        // A dock widget in a small main window that fills the panel: its title bar can be
        // dragged out to float the window, and closing the floating window docks it back.
        auto* host = new QMainWindow(panel);
        host->setWindowFlags(Qt::Widget);  // a main window is a window of its own unless told
        host->setObjectName(QStringLiteral("SelectionDockHost"));
        panel->layout()->addWidget(host);
        dock_ = new QDockWidget(windowTitle(), host);
        dock_->setObjectName(QStringLiteral("SelectionDock"));
        dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                           QDockWidget::DockWidgetClosable);
        // The form drops its own window flags so it can be embedded as the dock widget's content.
        setWindowFlags(Qt::Widget);
        dock_->setWidget(this);
        host->addDockWidget(Qt::TopDockWidgetArea, dock_);
        // Lets eventFilter intercept the dock widget's close events.
        dock_->installEventFilter(this);
    }
    dock_->setFloating(false);
    dock_->show();
    show();
}

// False before the first successful dockInto.
bool TForm88::isFloating() const { return dock_ && dock_->isFloating(); }

void TForm88::setFloating(bool floating)
{
    // Does nothing before dockInto has created the dock widget.
    if (!dock_) return;
    dock_->setFloating(floating);
    dock_->show();
}

bool TForm88::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dock_ && event->type() == QEvent::Close) {
        // The window is never closed: floating, it returns into the editor's panel.
        event->ignore();
        if (dock_->isFloating()) {
            dock_->setFloating(false);
            if (Form85) Form85->SelectionDockFlag = false;
        }
        // Returning true keeps the close from reaching the dock widget, so a docked window stays
        // put too; Form85's SelectionDockFlag is cleared only when a floating window is docked
        // back.
        return true;
    }
    return Form::eventFilter(watched, event);
}

// ---- Working size, cursor and thumbnail ------------------------------------------------------

int TForm88::workingWidth() const
{
    // Without Form11 the size is 0, which makes hasImage false and Button1, 3, 4, 5 and
    // combineShape do nothing.
    if (!Form11) return 0;
    return Form11->ActiveChannel == "rgb" ? Form11->ChannelSize[1].width : Form11->ImageWidth;
}

int TForm88::workingHeight() const
{
    if (!Form11) return 0;
    return Form11->ActiveChannel == "rgb" ? Form11->ChannelSize[1].height : Form11->ImageHeight;
}

bool TForm88::hasImage() const { return workingWidth() >= 1 && workingHeight() >= 1; }

void TForm88::GetMousePosition() { GetMousePosition(orv::viewCursorPosition()); }

void TForm88::GetMousePosition(QPoint viewPoint)
{
    if (!Form11) return;
    const int vx = viewPoint.x();
    const int vy = viewPoint.y();
    // A point exactly at the view's width or height still counts as inside; only points past it
    // leave MouseImageX and MouseImageY unchanged.
    if (vx < 0 || vx > Form11->Image1->width() || vy < 0 || vy > Form11->Image1->height()) return;
    // The view point is scaled by the factor orv::zoomFactor gives for Form11->TrackBar1's
    // position and shifted by the view shift, then rounded and saturated; for example vx 10,
    // factor 0.5 and ViewShiftX 3 give MouseImageX 8.
    const long double z = orv::zoomFactor(Form11->TrackBar1->value());
    MouseImageX = orv::saturateShift(orv::roundHalfEven(vx * z + Form11->ViewShiftX));
    MouseImageY = orv::saturateShift(orv::roundHalfEven(vy * z + Form11->ViewShiftY));
}

void TForm88::RedrawSelectionMask()
{
    // Without Form11 an empty plane is passed with working size 0 × 0.
    static const orv::MaskPlane noMask;
    orv::drawMaskThumbnail(thumbnail_, Form11 ? Form11->SelectionMask : noMask, workingWidth(), workingHeight());
    Image1->update();
}

QString TForm88::statusText() const { return statusLabel_->text(); }

void TForm88::setStatusText(const QString& text) { statusLabel_->setText(text); }

// ---- Custom operations -------------------------------------------------------------------------

void TForm88::chooseCustom() { RadioButton14->setChecked(true); }

void TForm88::maskChanged()
{
    RedrawSelectionMask();
    if (CheckBox1->isChecked() && Form11) {
        // CommitOnDraw is cleared before each drawimage here, as in RadioButton10Click.
        Form11->CommitOnDraw = false;
        Form11->drawimage();
    }
}

void TForm88::chooseSelectionPage()
{
    if (!Form11) return;
    {
        // The blocker stops setCurrentIndex from running the page handler, which is then called
        // once by hand, so it runs even when page 0 was already current and never twice.
        const QSignalBlocker blocker(Form11->PageControl4);
        Form11->PageControl4->setCurrentIndex(0);
    }
    Form11->PageControl4Change();
}

void TForm88::Button3Click()
{
    if (!hasImage()) return;
    chooseCustom();
    // 255 selects every pixel of the working size; Button1Click fills with 0 to clear it.
    orv::fillMask(Form11->SelectionMask, workingWidth(), workingHeight(), 255);
    maskChanged();
}

void TForm88::Button1Click()
{
    if (!hasImage()) return;
    chooseCustom();
    orv::fillMask(Form11->SelectionMask, workingWidth(), workingHeight(), 0);
    maskChanged();
}

void TForm88::Button4Click()
{
    if (!hasImage()) return;
    chooseCustom();
    orv::invertMask(Form11->SelectionMask, workingWidth(), workingHeight());
    maskChanged();
}

orv::LuminanceSource TForm88::luminanceSource(bool colourMode) const
{
    // The source holds pointers into Form11's planes, so callers must have checked Form11 first,
    // as hasImage and pattern do.
    orv::LuminanceSource source;
    if (colourMode) {
        source.red = &Form11->RedPlane;
        source.green = &Form11->GreenPlane;
        source.blue = &Form11->BluePlane;
    } else {
        source.layer = &Form11->LayerPlane;
    }
    return source;
}

void TForm88::Button5Click()
{
    if (!hasImage()) return;
    chooseCustom();
    const bool colourMode = Form11->ActiveChannel == "rgb";
    // Colour mode reads the planes over the working size, one plane over the image's size.
    const int w = colourMode ? workingWidth() : Form11->ImageWidth;
    const int h = colourMode ? workingHeight() : Form11->ImageHeight;
    // The lower and upper slider values go to selectLuminanceRange as they stand.
    orv::selectLuminanceRange(Form11->SelectionMask, luminanceSource(colourMode), w, h, TrackBar2->value(),
                              TrackBar3->value());
    maskChanged();
}

void TForm88::pattern(orv::MaskPattern kind)
{
    // The patterns cover the image's size in both modes.
    if (!Form11 || Form11->ImageWidth < 1 || Form11->ImageHeight < 1) return;
    chooseCustom();
    // The page change comes before the mask is written, so any armed shape is dropped before the
    // pattern replaces the selection.
    chooseSelectionPage();
    orv::applyPattern(Form11->SelectionMask, Form11->ImageWidth, Form11->ImageHeight, kind,
                      luminanceSource(Form11->ActiveChannel == "rgb"));
    maskChanged();
}

void TForm88::DsFancyButton1Click() { pattern(orv::MaskPattern::Center); }

void TForm88::DsFancyButton2Click() { pattern(orv::MaskPattern::BrightElements); }

void TForm88::DsFancyButton3Click() { pattern(orv::MaskPattern::DarkElements); }

void TForm88::DsFancyButton4Click() { pattern(orv::MaskPattern::VerticalGradient); }

void TForm88::DsFancyButton5Click() { pattern(orv::MaskPattern::HorizontalGradient); }

// ---- Shapes ------------------------------------------------------------------------------------

void TForm88::arm(QRadioButton* shape)
{
    shape->setChecked(true);
    // SelectionArmed is set after chooseSelectionPage, since that page change disarms a shape and
    // would otherwise clear it.
    chooseSelectionPage();
    chooseCustom();
    SelectionArmed = true;
    SelectionDragging = false;
    // -1 start and end coordinates mark that no drag has begun for the armed shape.
    SelStartX = -1;
    SelStartY = -1;
    SelEndX = -1;
    SelRadius = -1;
}

void TForm88::Button2Click() { arm(RadioButton3); }

void TForm88::Button6Click() { arm(RadioButton4); }

// Arms a circle when "Circle" is checked, otherwise a rectangle.
void TForm88::armCurrentShape() { arm(RadioButton4->isChecked() ? RadioButton4 : RadioButton3); }

orv::EdgeProfile TForm88::edgeProfile() const
{
    if (RadioButton6->isChecked()) return orv::EdgeProfile::Linear;
    if (RadioButton7->isChecked()) return orv::EdgeProfile::Gaussian;
    if (RadioButton8->isChecked()) return orv::EdgeProfile::SmoothEdge;
    // "None" (RadioButton5) is the fallback whenever no other gradient button is checked.
    return orv::EdgeProfile::None;
}

void TForm88::ClampSelectionRect()
{
    const orv::SelectionRect r =
        orv::clampSelectionRect({SelStartX, SelStartY, SelEndX, SelEndY}, workingWidth(), workingHeight());
    // The clamped corners are written back so combineShape and later readers use the same
    // rectangle.
    SelStartX = r.startX;
    SelStartY = r.startY;
    SelEndX = r.endX;
    SelEndY = r.endY;
}

void TForm88::combineShape()
{
    if (!hasImage()) return;
    const int w = workingWidth();
    const int h = workingHeight();
    if (RadioButton4->isChecked()) {
        // The radius comes from the start point as centre and the end point; SelRadius keeps a
        // saturated copy while the full 64-bit radius is combined.
        const std::int64_t radius = orv::circleRadius(SelStartX, SelStartY, SelEndX, SelEndY);
        SelRadius = orv::saturateShift(radius);
        orv::combineCircle(Form11->SelectionMask, w, h, SelStartX, SelStartY, radius, edgeProfile(), SelectionSign);
    } else {
        // Only the rectangle is clamped into the working size before combining; the circle is
        // combined from its raw centre.
        ClampSelectionRect();
        orv::combineRectangle(Form11->SelectionMask, w, h, {SelStartX, SelStartY, SelEndX, SelEndY}, edgeProfile(),
                              SelectionSign);
    }
}

// ---- Modes and fields --------------------------------------------------------------------------

void TForm88::RadioButton10Click()
{
    // Disarming happens even without Form11; only the redraw needs it.
    SelectionArmed = false;
    SelectionDragging = false;
    if (!Form11) return;
    Form11->CommitOnDraw = false;
    Form11->drawimage();
}

// "Single selection" and "Additive" both set +1, so combineShape treats them alike; "Subtractive"
// sets -1.
void TForm88::RadioButton1Click() { SelectionSign = +1; }

void TForm88::RadioButton2Click() { SelectionSign = +1; }

void TForm88::RadioButton9Click() { SelectionSign = -1; }

void TForm88::SpinEdit1Change()
{
    if (SpinEdit1->cleanText().isEmpty() || SpinEdit1->value() < 1 || !Form16) return;
    // Setting the other field to the value it holds runs nothing, so the two stop there.
    Form16->SpinEdit1->setValue(SpinEdit1->value());
    Form16->SpinEdit1KeyDown(keyEnter);
}

// The labels show the raw slider positions, 0..65535.
void TForm88::TrackBar2Change() { Label2->setText(QString::number(TrackBar2->value())); }

void TForm88::TrackBar3Change() { Label3->setText(QString::number(TrackBar3->value())); }
