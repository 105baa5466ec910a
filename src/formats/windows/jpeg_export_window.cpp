/*
 * A fixed-size tool window for the JPEG quality: a slider from 1 to 100, a label that follows it,
 * and a Save button. Save writes the editor's SaveFileName through the registry's saveJPEG
 * routine, with the slider's value as the quality.
 */
#include "formats/windows/jpeg_export_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "formats/windows/format_registry.h"
#include "frame/startup.h"

TForm50* Form50 = nullptr;

using namespace orv::formats;

TForm50::TForm50() : Form(50, QStringLiteral("Saving JPEG"), FormKind::Tool)
{
    auto* quality = addControl<QGroupBox>("GroupBox1", QStringLiteral("Compression quality"));
    auto* layout = new QVBoxLayout(quality);
    TrackBar1 = new QSlider(Qt::Horizontal, quality);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(1, 100);
    // The label's starting text "85 %" must match this value: the connection that keeps them in
    // step is made further down, and it fires on changes only.
    TrackBar1->setValue(85);
    layout->addWidget(TrackBar1);
    auto* ends = new QHBoxLayout();
    auto* low = new QLabel(QStringLiteral("Low quality"), quality);
    low->setObjectName(QStringLiteral("Label2"));
    auto* high = new QLabel(QStringLiteral("High quality"), quality);
    high->setObjectName(QStringLiteral("Label3"));
    ends->addWidget(low);
    ends->addStretch();
    ends->addWidget(high);
    layout->addLayout(ends);
    Label1 = new QLabel(QStringLiteral("85 %"), quality);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Save"));
    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    // The size is fixed at what the layout needs once all controls exist.
    adjustSize();
    setFixedSize(size());
}

void TForm50::FormCreate() { startupTick(); }

void TForm50::TrackBar1Change() { Label1->setText(QString::number(TrackBar1->value()) + QStringLiteral(" %")); }

bool TForm50::Button1Click()
{
    const bool written = writeWith(WriteRoutine::saveJPEG, Form11->SaveFileName, TrackBar1->value());
    // The window hides whether or not the file was written; the caller gets the result.
    Hide();
    return written;
}
