/*
 * Provides the "New" window, which replaces the editor's document with a blank white image of the
 * entered width and height, 800 × 600 at first. Button1Click rejects any size that imageSizeError
 * objects to. It then allocates all four planes and the DocumentResize before changing anything,
 * so a lack of memory ends with the "too large" message and the old document intact. Only then
 * does it install the planes, reset the view to composite colour and apply the resize.
 */
#include "pixelops/windows/new_image_window.h"

#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <array>
#include <new>
#include <optional>

#include "document/document_resize.h"
#include "document/windows/editor_window.h"
#include "formats/decode_limits.h"
#include "frame/startup.h"
#include "pixelops/decorations.h"
#include "platform/ui.h"

TForm82* Form82 = nullptr;

namespace {

void refuseSize() { orv::messageDlg(orv::imageTooLargeText(), orv::MsgIcon::Error, orv::MsgOk); }

} // namespace

TForm82::TForm82() : Form(82, QStringLiteral("New"), FormKind::Tool)
{
    auto* sizes = new QWidget(body());
    auto* form = new QFormLayout(sizes);
    bodyLayout()->addWidget(sizes);
    SpinEdit1 = new QSpinBox(sizes);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, 100000);
    SpinEdit1->setValue(800);
    SpinEdit2 = new QSpinBox(sizes);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(1, 100000);
    SpinEdit2->setValue(600);
    form->addRow(QStringLiteral("Width:"), SpinEdit1);
    form->addRow(QStringLiteral("Height:"), SpinEdit2);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Ok"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm82::FormCreate() { startupTick(); }

void TForm82::Button1Click()
{
    const int w = SpinEdit1->value(), h = SpinEdit2->value();
    // A non-empty message means the size is refused; that text is not shown, and refuseSize shows
    // imageTooLargeText instead.
    if (!orv::imageSizeError(w, h).isEmpty()) {
        refuseSize();
        return;
    }
    // The four planes and both masks exist before anything of the document changes.
    std::array<TImagePlane, 4> planes;
    std::optional<orv::DocumentResize> resize;
    try {
        for (TImagePlane& p : planes) p = orv::whitePlane(w, h);
        resize.emplace(*Form11, w, h, false);
    } catch (const std::bad_alloc&) {
        refuseSize();
        return;
    }

    Hide();
    TForm11& e = *Form11;
    e.UnLock1();
    e.RedPlane = std::move(planes[0]);
    e.GreenPlane = std::move(planes[1]);
    e.BluePlane = std::move(planes[2]);
    e.LayerPlane = std::move(planes[3]);
    for (std::size_t i = 1; i <= 4; ++i) e.ChannelSize[i] = {w, h};
    e.ListBox1->clear();
    e.ActiveChannel = "rgb";
    e.CompositeView = true;
    e.GrayscaleView = false;
    e.BicolorView = false;
    e.IsoLuminanceView = false;
    e.Lock1();
    // All four planes count as loaded from here on.
    e.RedLoaded = e.GreenLoaded = e.BlueLoaded = e.LuminanceLoaded = true;
    // The resize is applied last, after the planes and flags are in place.
    resize->apply(e);
    e.drawimage();
}
