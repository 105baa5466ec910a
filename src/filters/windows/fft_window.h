// The "FFT" window: shows the 512 × 512 spectrum of the image, filters and edits it, saves and
// opens it as a frequency domain file, opens the Wiener filter and transforms the spectrum back
// into the edited plane.
//
// The spectrum lives in the editor (SpectrumRe, SpectrumIm and the size SpectrumWidth,
// SpectrumHeight); see filters/frequency_domain.h for its layout and the picture mapping. Every command
// that reads or edits it does nothing while no 512 × 512 spectrum exists (before the first
// transform, after the window was closed or after the larger transform).
#pragma once

#include <QImage>

#include <cstdint>

#include "core/plane.h"
#include "document/editor_document.h"
#include "platform/form.h"

class BitmapView;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolBar;
class QToolButton;

class TForm37 : public Form {
    Q_OBJECT
public:
    TForm37();
    void FormCreate() override;

    // Shows the window, enables its controls and redraws the picture from the spectrum with the
    // brightness, gamma, quantity and palette chosen; sets the editor's SpectrumScale.
    void DrawSpectrum();
    // Enables the quantity and palette buttons, "Save data...", both "Save to BMP...", "Inverse
    // FFT", the brightness and gamma sliders, the three tool buttons and the "Filters" menu.
    void EnableSpectrumControls();
    // |Re| (SpectrumDisplayMode 1), |Im| (2) or Re² + Im² (3) of coefficient [u][v].
    double SpectrumDisplayValue(int u, int v) const;
    // The coefficient shown at picture pixel (x, y); nothing (or 0) outside 0..511.
    void EraseSpectrumAt(int x, int y);
    double GetSpectrumReAt(int x, int y) const;
    void SetSpectrumReAt(int x, int y, double value);
    double GetSpectrumImAt(int x, int y) const;
    void SetSpectrumImAt(int x, int y, double value);

    // Brightness, gamma, quantity and palette changed: redraw.
    void TrackBar1Change();
    void TrackBar4Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    // "Low. freq." and "Hi. freq.": each drags the other along so that low ≤ high; the labels
    // show both. No coefficient changes.
    void TrackBar2Change();
    void TrackBar3Change();
    // Low pass (d > "Low. freq." zeroed) and high pass (d < "Hi. freq." zeroed), with a message.
    void Lowbypass1Click();
    void Highbypass1Click();
    void ToolButton3Click() { Lowbypass1Click(); }
    void ToolButton4Click() { Highbypass1Click(); }
    // Remove > "Offset", "Re()", "Im()"; Add > the constants and the pink and blue weightings.
    void Offset2Click();
    void Re1Click();
    void Im1Click();
    void ConstantRe1Click();
    void ConstantIm1Click();
    void AdditivepinknoiseRe1Click();
    void AdditivepinknoiseIm1Click();
    void AddBlueNoiseReClick();
    void AddBlueNoiseImClick();
    // The pencil (picture pixels): with "Pencil" down and the left button held, a press and every
    // move erase the 11 × 11 block around the cursor; the release redraws.
    void Image1MouseDown(Qt::MouseButton button, int x, int y);
    void Image1MouseMove(Qt::MouseButtons buttons, int x, int y);
    void Image1MouseUp(Qt::MouseButton button, int x, int y);
    // "FFT": the editor's "FFT (512x512)".
    void Button1Click();
    // "Inverse FFT": the spectrum transformed back into LayerPlane at the spectrum's image size
    // (the document takes that size), then drawimage with CommitOnDraw as it is.
    void Button2Click();
    // "Save data...", "Open data..." and "Save to BMP..." (menu and picture pop-up).
    void SaveFFT1Click();
    void Open1Click();
    void SavetoBMP1Click();
    void SavetoBMP2Click() { SavetoBMP1Click(); }
    // "Wiener filter...": the Wiener window, its gauge at 0.
    void Deconvolve1Click();

    // The picture, 512 × 512, with its pop-up menu.
    BitmapView* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* SavetoBMP2 = nullptr;
    // "Brightness" 1..5000 and "Gamma" 20..100.
    QSlider* TrackBar1 = nullptr;
    QSlider* TrackBar4 = nullptr;
    // "Grayscale" / "Pseudo color"; "Re" / "Im" / "Re^2+Im^2".
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    // "Filters window": "Frequency window disabled", "Low. freq." and "Hi. freq." with labels.
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QSlider* TrackBar3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    // "FFT" and "Inverse FFT".
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    // "Pencil" (a toggle), "Low pass", "High pass".
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    // Menus "File" and "Filters" and their items.
    QAction* Open1 = nullptr;
    QAction* SaveFFT1 = nullptr;
    QAction* SavetoBMP1 = nullptr;
    QMenu* Filters1 = nullptr;
    QAction* Lowbypass1 = nullptr;
    QAction* Highbypass1 = nullptr;
    QAction* Deconvolve1 = nullptr;
    QAction* Offset2 = nullptr;
    QAction* Re1 = nullptr;
    QAction* Im1 = nullptr;
    QAction* ConstantRe1 = nullptr;
    QAction* ConstantIm1 = nullptr;
    QAction* AdditivepinknoiseRe1 = nullptr;
    QAction* AdditivepinknoiseIm1 = nullptr;
    QAction* AddBlueNoiseRe = nullptr;
    QAction* AddBlueNoiseIm = nullptr;

    // 1 real part, 2 imaginary part, 3 power; taken from the buttons at every redraw.
    std::uint8_t SpectrumDisplayMode = 1;
    // The picture (513 × 513; pixels 0..511 are drawn).
    QImage SpectrumBitmap;
    // Folders and names the file dialogs remember.
    orv::FileDialogMemory SaveDialog1;
    orv::FileDialogMemory OpenDialog1;
    orv::FileDialogMemory SaveDialog2;

protected:
    // The spectrum is discarded (1 × 1); hiding releases the editor's "FFT" toggle.
    void FormClose(CloseAction& action) override;

private:
    void buildMenus();
    void buildControls();
    // Runs edit(SpectrumRe, SpectrumIm) and redraws when a spectrum exists; false when none does.
    template <class Edit>
    bool editSpectrum(Edit edit);
    // Runs edit on one part of the spectrum (SpectrumRe or SpectrumIm) when a spectrum exists.
    void editPart(TSpectrumPlane EditorDocument::*part, void (*edit)(TSpectrumPlane&));
};

extern TForm37* Form37;

namespace orv {

// The open or save dialog of a frequency domain file: the program's output folder, the name the
// dialog remembers, the "Frequency domain files" filter and the extension "fft".
FileDialogRequest spectrumFileRequest(FileDialogMemory& memory);
// Says that the frequency domain file `name` was refused and why.
void reportSpectrumFileRefusal(const QString& name, const QString& why);

} // namespace orv
