// The "Video capture (beta version)" window: shows the live picture of a camera and, while
// processing runs, takes one frame per tick of Timer2, processes it (histogram stretch,
// equalisation, gamma, grey or pseudo-colour palette, averaging, motion detection), draws the
// information overlays, shows it, plots the densitogram of one row, saves frames as BMP files
// on request and fires the camera when enough of the picture changes.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QString>

#include "acquisition/frame_processor.h"
#include "platform/form.h"

class BitmapView;
class QChartView;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;
class QValueAxis;

namespace orv {
class CollapsibleBand;
class Led;

// A button showing a colour; a click asks for another through the colour dialog.
class ColourButton : public QPushButton {
    Q_OBJECT
public:
    ColourButton(const QColor& colour, QWidget* parent = nullptr);
    QColor colour() const { return colour_; }
    // Sets the colour; colourChanged is emitted when it differs.
    void setColour(const QColor& colour);

signals:
    void colourChanged(const QColor& colour);

private:
    QColor colour_;
};
} // namespace orv

class TForm26 : public Form {
    Q_OBJECT
public:
    TForm26();
    // The output folder: ProgramFolder + "output/".
    void FormCreate() override;

    // ---- Frame state ----
    // The frame of the current tick, 32-bit, W × H of the frames delivered.
    QImage FrameBitmap;
    int CenterX = 0, CenterY = 0;
    bool JustConnected = false;
    QString StampDay, StampTime;
    // The processing steps and their state (sums, motion reference, saves pending, fps).
    orv::FrameProcessor Processor;
    // The frame's font and brush: colours, size and the cross-hatched text background.
    orv::OverlaySettings Overlay;

    // ---- Controls ----
    orv::CollapsibleBand* ControlBand = nullptr;
    QCheckBox* JvSwitch1 = nullptr;          // "on / off"
    QSlider* JvxSlider1 = nullptr;           // volume, 0..100 in steps of 5
    QCheckBox* CheckBox8 = nullptr;          // "connect only"
    orv::CollapsibleBand* SettingsBand = nullptr;
    QPushButton* DsFancyButton1 = nullptr;   // "Source..."
    QPushButton* DsFancyButton2 = nullptr;   // "Display..."
    QPushButton* DsFancyButton3 = nullptr;   // "Format..."
    QPushButton* DsFancyButton4 = nullptr;   // "Compression..."
    QRadioButton* RadioButton4 = nullptr;    // "Preview"
    QRadioButton* RadioButton3 = nullptr;    // "Overlay"

    QTabWidget* PageControl1 = nullptr;      // live and processed picture
    QWidget* LivePage = nullptr;
    BitmapView* PaintBox1 = nullptr;         // "Processed streaming"
    QTabWidget* PageControl2 = nullptr;      // settings tabs

    // "Vieport settings"
    QSlider* JvTracker3 = nullptr;           // refresh rate 1..25 Hz
    QCheckBox* CheckBox3 = nullptr;          // "fps"
    QCheckBox* CheckBox4 = nullptr;          // "show time"
    QCheckBox* JvCheckBox10 = nullptr;       // "show date"
    QCheckBox* JvCheckBox2 = nullptr;        // "show processing info"
    QCheckBox* JvCheckBox3 = nullptr;        // "show center mark"
    QCheckBox* JvCheckBox6 = nullptr;        // "show custom text"
    QLineEdit* JvEdit1 = nullptr;            // the custom text
    orv::ColourButton* JvColorButton1 = nullptr;  // font colour
    orv::ColourButton* JvColorButton2 = nullptr;  // background colour
    QSpinBox* JvSpinEdit1 = nullptr;         // font size 10..72
    QCheckBox* JvCheckBox4 = nullptr;        // "use transparent background"
    QRadioButton* JvRadioButton1 = nullptr;  // "RGB"
    QRadioButton* JvRadioButton2 = nullptr;  // "Grayscale"
    QRadioButton* JvRadioButton3 = nullptr;  // "Pseudo-color"
    QPushButton* DsFancyButton9 = nullptr;   // "Settings" (pseudo colours)
    QCheckBox* JvCheckBox5 = nullptr;        // "average"
    QSpinBox* DsEdit2 = nullptr;             // frames 2..20
    QRadioButton* JvRadioButton4 = nullptr;  // "Original size"
    QRadioButton* JvRadioButton5 = nullptr;  // "Stretch"

    // "Densitogram"
    QCheckBox* CheckBox1 = nullptr;          // "show densitogram"
    QCheckBox* CheckBox5 = nullptr;          // "show marker"
    QRadioButton* RadioButton1 = nullptr;    // "RGB"
    QRadioButton* RadioButton2 = nullptr;    // "Luminance"
    QSlider* JvTracker2 = nullptr;           // the row
    QChartView* Chart1 = nullptr;

    // "Processing"
    QCheckBox* JvCheckBox1 = nullptr;        // "Uniform"
    QCheckBox* CheckBox2 = nullptr;          // "CDF"
    QSlider* JvxSlider2 = nullptr;           // gamma −50..50
    QPushButton* DsFancyButton6 = nullptr;   // "Default"

    // "Capture"
    QCheckBox* JvCheckBox7 = nullptr;        // "save original frame"
    QCheckBox* JvCheckBox8 = nullptr;        // "save processed frame"
    QCheckBox* JvCheckBox9 = nullptr;        // "save densitogram"
    QPushButton* DsFancyButton5 = nullptr;   // "Capture"
    orv::Led* JvLED1 = nullptr;
    QLineEdit* JvDirectoryEdit1 = nullptr;   // output folder
    QPushButton* DirectoryButton = nullptr;  // chooses it

    // "Motion detecion"
    QCheckBox* CheckBox6 = nullptr;          // "active"
    QSpinBox* DsEdit1 = nullptr;             // threshold 2..255
    QPushButton* DsFancyButton7 = nullptr;   // "Port settings..."
    QCheckBox* CheckBox7 = nullptr;          // "capture on motion detection with thresold"
    QSpinBox* DsEdit4 = nullptr;             // percent 1..100
    QSpinBox* DsEdit3 = nullptr;             // seconds 0..10000

    QTimer* Timer2 = nullptr;                // one frame per tick, 100 ms, off

    // ---- Methods ----
    // Makes FrameBitmap for frames of `size`; the buffers follow a new size.
    void LinkColors(QSize size);
    // One frame.
    void Timer2Timer();
    // Fills the chart with the densitogram row and saves it when due.
    void drawDensitogram(const orv::DensitogramRows& rows);
    // Fires the camera (a single exposure of camera control) when camera control is ready.
    void ReleaseCamera();
    void DrawOverlays();
    // Stops the motion trigger for good (the program ends): detection off, frames stopped.
    void stopMotionTrigger();

    // ---- Handlers ----
    void JvSwitch1Click();
    void JvxSlider1Change();
    void DsFancyButton1Click();
    void DsFancyButton2Click();
    void DsFancyButton3Click();
    void DsFancyButton4Click();
    void RadioButton4Click();
    void RadioButton3Click();
    void JvTracker3ChangedValue();
    void JvColorButton1Change();
    void JvColorButton2Change();
    void JvSpinEdit1Change();
    void JvCheckBox4Click();
    void DsFancyButton9Click();
    void JvCheckBox5Click();
    void JvRadioButton4Click();
    void CheckBox1Click();
    void DsFancyButton6Click();
    void DsFancyButton5Click();
    void CheckBox6Click();
    void DsFancyButton7Click();
    void CheckBox7Click();
    void DsEdit3Click();
    void Button1Click();
    void DsFancyButton10Click();
    void DirectoryButtonClick();

    // The processing controls as the processor reads them.
    orv::FrameSettings frameSettings() const;
    // The interval of Timer2 for a refresh rate: round(1000 / rate) ms.
    static int timerInterval(int rate);
    // The file name of a save: the output folder joined with StampDay + StampTime + `suffix`;
    // "_1", "_2" … before ".bmp" when the name is taken.
    QString saveName(const QString& suffix) const;
    // Takes StampDay and StampTime from the clock.
    void takeStamp();

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;

private:
    void buildControlPanel(QWidget* panel);
    QWidget* buildViewportTab();
    QWidget* buildDensitogramTab();
    QWidget* buildProcessingTab();
    QWidget* buildCaptureTab();
    QWidget* buildMotionTab();
    // Shows a failure of the frame steps once per connection, with Timer2 paused while the box
    // is open.
    void reportFailure(const QString& text);
    // Shows a message box with Timer2 paused while it is open.
    void showWhilePaused(const QString& text, orv::MsgIcon icon);
    // Writes `picture` as a 32-bit bitmap under saveName(suffix); reports a failed write.
    void saveFrame(const QImage& picture, const QString& suffix);
    // Shows FrameBitmap on the paint box, at its size or stretched.
    void display();
    // Paints the whole paint box in one colour.
    void paintCanvas(const QColor& colour);
    void startFrames();
    bool connected_ = false;
    bool boxOpen_ = false;
    QSet<QString> shownFailures_;
    QImage canvas_;
    QElapsedTimer monotonic_;
    QValueAxis* densAxisX_ = nullptr;
    QValueAxis* densAxisY_ = nullptr;
};

extern TForm26* Form26;
