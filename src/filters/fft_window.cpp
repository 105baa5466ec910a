/*
 * Builds the 708 × 559 "FFT" tool window 37 with buttons labelled "FFT" and "Inverse FFT" and a
 * horizontal slider; creation only calls startupTick.
 */
#include "filters/fft_window.h"

#include <QPushButton>
#include <QSlider>

#include "frame/startup.h"

TForm37* Form37 = nullptr;

TForm37::TForm37() : Form(37, QStringLiteral("FFT"), FormKind::Tool, QSize(708, 559))
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("FFT"));
    Button2 = addControl<QPushButton>("Button2", QStringLiteral("Inverse FFT"));
    TrackBar1 = addControl<QSlider>("TrackBar1", Qt::Horizontal);
    TrackBar1->setRange(0, 100);
    TrackBar1->setValue(0);
}

void TForm37::FormCreate() { startupTick(); }
