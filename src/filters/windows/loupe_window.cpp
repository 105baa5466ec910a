/*
 * Runs the zoom window. While the window is shown, a 100 ms timer maps the editor's overview mouse
 * position to an image point. It then paints the area around that point into LoupeBitmap through
 * the editor's display range and shows the top-left crop in Image1. FormCreate sizes the bitmap
 * from Image1 and must run before the first tick.
 */
#include "filters/windows/loupe_window.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "filters/loupe.h"
#include "frame/startup.h"

TForm14* Form14 = nullptr;

namespace {

constexpr int kImageWidth = 240, kImageHeight = 160;

} // namespace

TForm14::TForm14() : Form(14, QStringLiteral("Zoom"), FormKind::Tool)
{
    Image1 = addControl<QLabel>("Image1");
    Image1->setFixedSize(kImageWidth, kImageHeight);
    Image1->setScaledContents(true);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    adjustSize();
}

void TForm14::FormCreate()
{
    startupTick();
    LoupeWidth = Image1->width();
    LoupeHeight = Image1->height();
    LoupeBitmap = QImage(LoupeWidth + 1, LoupeHeight + 1, QImage::Format_RGB32);
    LoupeBitmap.fill(0xFFFFFFFFu);
}

void TForm14::Timer1Timer()
{
    if (!Form11) return;
    const TForm11& doc = *Form11;
    const std::optional<orv::ImagePoint> centre =
        orv::loupeCentre(OverviewMouseX, OverviewMouseY, doc.ImageWidth, doc.ImageHeight, doc.Image2->width(),
                         doc.Image2->height());
    // When the overview yields no point, the last picture stays on screen.
    if (!centre) return;
    // Single-plane mode passes only LayerPlane; the null entries stand for the absent colour
    // planes.
    std::array<const orv::ImagePlane*, 3> planes{&doc.LayerPlane, nullptr, nullptr};
    if (doc.ActiveChannel == "rgb") planes = {&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane};
    // The half sizes 120 and 80 centre the 240 × 160 area on the point.
    orv::paintLoupe(LoupeBitmap, planes, doc.ImageWidth, doc.ImageHeight, *centre, LoupeWidth / 2, LoupeHeight / 2,
                    {doc.DisplayMin, doc.DisplayMax, doc.DisplayScale});
    Image1->setPixmap(QPixmap::fromImage(LoupeBitmap.copy(0, 0, LoupeWidth, LoupeHeight)));
}

void TForm14::FormShow()
{
    // The check keeps a repeated show from restarting the interval.
    if (!Timer1->isActive()) Timer1->start();
}

void TForm14::FormHide() { Timer1->stop(); }

void TForm14::FormClose(CloseAction& action)
{
    (void)action;
    if (Form11)
        if (auto* toggle = Form11->findChild<QToolButton*>(QStringLiteral("ToolButton9"))) toggle->setChecked(false);
    Timer1->stop();
}
