/*
 * Drives the Conversion window through one run of the external converter, using state it shares
 * with the converter window Form4. beginConversion puts the window into its waiting state.
 * Timer1Timer, started in FormCreate, then checks every second for an abort, for the converter's
 * end and for the progress file, and closes the run through finish or showFailure. Button1 serves
 * as both Abort and OK, and its caption decides which.
 */
#include "acquisition/windows/conversion_progress_window.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "acquisition/conversion_files.h"
#include "acquisition/windows/camera_control_window.h"
#include "acquisition/windows/converter_histogram_window.h"
#include "acquisition/windows/control_widgets.h"
#include "acquisition/windows/converter_window.h"
#include "frame/startup.h"

TForm9* Form9 = nullptr;

namespace {

// Button1Click compares the button text with this constant, so the caption is also the button's
// mode.
const QString abortCaption = QStringLiteral("Abort");
const QString okCaption = QStringLiteral("OK");

} // namespace

TForm9::TForm9() : Form(9, QStringLiteral("Conversion"), FormKind::Tool)
{
    setCentredOnDesktop(true);
    Label1 = addControl<QLabel>("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    FailureReason = addControl<QLabel>("FailureReason");
    FailureReason->setAlignment(Qt::AlignCenter);
    FailureReason->setWordWrap(true);
    FailureReason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Animate1 = addControl<orv::BusyIndicator>("Animate1");
    Button1 = addControl<QPushButton>("Button1", abortCaption);
    resize(320, 140);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, orv::guardedSlot([this] { Timer1Timer(); }));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm9::FormCreate()
{
    startupTick();
    Timer1->start();
}

void TForm9::startAnimation() { Animate1->start(); }

void TForm9::stopAnimation() { Animate1->stop(); }

bool TForm9::animationRunning() const { return Animate1->running(); }

// Clears what a previous run left behind: the failure text, the OK caption and ProgressFileSeen,
// so an old sighting cannot make a new file be read at once.
void TForm9::beginConversion()
{
    Show();
    startAnimation();
    Label1->setText(QStringLiteral("Conversion in progress. Please wait"));
    FailureReason->clear();
    Button1->setText(abortCaption);
    ProgressFileSeen = false;
}

void TForm9::finish(const QString& text)
{
    if (!text.isEmpty()) Label1->setText(text);
    Button1->setText(okCaption);
    stopAnimation();
}

void TForm9::showFailure()
{
    finish(QStringLiteral("Conversion failed!"));
    FailureReason->setText(Form4->converterFailureText());
}

void TForm9::Timer1Timer()
{
    const QString progress = orv::progressFilePath(Form1->ProgramFolder);
    // An abort set by Button1Click wins over any progress file. Clearing ConversionPending keeps a
    // later tick from also reporting the stopped converter as failed.
    if (Form4->ConversionAborted == -1) {
        finish(QStringLiteral("Conversion aborted!"));
        // What the stopped converter still wrote is not its result.
        if (QFile::exists(progress)) QFile::remove(progress);
        ProgressFileSeen = false;
        Form4->ConversionPending = false;
        return;
    }
    // Asked before looking for the file: a converter writes its progress file before it ends.
    const bool ended = Form4->converterEnded();
    if (!QFileInfo::exists(progress)) {
        ProgressFileSeen = false;
        // ConversionPending is cleared first, so a converter that ended without a file is reported
        // as failed once, not on every tick.
        if (ended && Form4->ConversionPending) {
            Form4->ConversionPending = false;
            showFailure();
        }
        return;
    }
    // The converter may still be writing: the file is read at the next tick.
    if (!ProgressFileSeen) {
        ProgressFileSeen = true;
        stopAnimation();
        return;
    }
    ProgressFileSeen = false;
    // An unreadable file gives an empty optional. That matches neither outcome, so it ends in
    // finish with an empty text and Label1 keeps what it showed.
    const std::optional<int> value = orv::readProgressValue(progress);
    QFile::remove(progress);
    Form4->ConversionPending = false;
    if (value == orv::kConversionFailed)
        showFailure();
    else if (value == orv::kConversionCompleted)
        finish(QStringLiteral("Conversion completed successfully."));
    else
        finish(QString());
    // Histograms follow every progress file that was read, failed runs included.
    if (Form4->CheckBox5->isChecked()) showHistograms();
    Form4->ConversionAborted = 0;
}

void TForm9::showHistograms()
{
    Form8->Show();
    auto add = [](const QString& input, const QString& title, const QColor& colour) {
        const QString path = orv::histogramFilePath(input);
        const orv::HistogramFile file = orv::readHistogramFile(path);
        switch (file.status) {
        case orv::HistogramStatus::Read: Form8->addHistogram(title, file.values, colour); break;
        case orv::HistogramStatus::Missing:
            orv::messageDlg(QStringLiteral("Histogram file not found!"), orv::MsgIcon::Error, orv::MsgOk);
            break;
        case orv::HistogramStatus::Damaged:
            orv::messageDlg(QStringLiteral("Histogram file is damaged: ") + path, orv::MsgIcon::Error, orv::MsgOk);
            break;
        }
    };
    if (!Form4->ConvertAllMode) {
        const QString file = Form4->selectedFile();
        if (file.isEmpty())
            orv::messageDlg(QStringLiteral("Histogram file not found!"), orv::MsgIcon::Error, orv::MsgOk);
        else
            add(file, QString(), orv::singleHistogramColour());
        return;
    }
    const QStringList files = Form4->listedFiles();
    // Each file gets a colour from its index and the file count, e.g. the third of five asks for
    // histogramSeriesColour(2, 5), and its file name as the title.
    for (int i = 0; i < files.size(); ++i)
        add(files[i], QFileInfo(files[i]).fileName(), orv::histogramSeriesColour(i, static_cast<int>(files.size())));
}

void TForm9::Button1Click()
{
    // 'Abort' sets ConversionAborted before asking Form4 to stop the converter, so the next tick
    // reports the abort even if the process ends first.
    if (Button1->text() == abortCaption) {
        Form4->ConversionAborted = -1;
        Form4->abortConversion();
    } else {
        Hide();
    }
}
