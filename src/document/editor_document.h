// The image document: the fields of the editor window that hold the image, its planes, masks
// and display state. TForm11 (the editor) derives from it, so every tool reaches these fields as
// Form11->LayerPlane and the like; operations may take the document alone.
#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "core/plane.h"
#include "core/short_text.h"

class QSaveFile;

// A rectangle of view pixels (left, top, right, bottom).
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TRect&) const = default;
};

struct EditorDocument {
    // Writer handle of the FITS writers while they write (not owned).
    QSaveFile* FitsOutFile = nullptr;
    // File being opened or last opened; read by the import dialogs.
    QString OpenFileName;
    // Name chosen in the Save dialog, default extension added.
    QString SaveFileName;
    // Size of the current image and of LayerPlane.
    std::int32_t ImageWidth = 0;
    std::int32_t ImageHeight = 0;
    // White level card of the last FITS read.
    std::int32_t FitsWhiteLevel = 0;
    // Size and white level of a FITS file being mixed in.
    std::int32_t MixWidth = 0;
    std::int32_t MixHeight = 0;
    std::int32_t MixWhiteLevel = 0;
    // Bits per sample of the last FITS read and of the mixed file.
    std::uint8_t FitsBitPix = 0;
    std::uint8_t MixBitPix = 0;
    // How many operations back the undo history stands (0..10).
    std::uint8_t UndoLevel = 0;
    // View background outside the image: 0 solid, 1 small checker, 2 large checker.
    std::uint8_t BackgroundKind = 0;
    // View position where the view's pop-up menu was opened (view-local, signed).
    std::int32_t PopupX = 0;
    std::int32_t PopupY = 0;
    // Mouse-wheel event counter.
    std::uint16_t WheelCount = 0;
    // Viewport shift in image pixels.
    std::int32_t ViewShiftX = 0;
    std::int32_t ViewShiftY = 0;
    // View rectangle of the picked square, framed in red.
    TRect ClickSquareRect;
    // Display palettes: exactly one of Grayscale, Bicolor, PseudoColor, IsoLuminance is set;
    // CompositeView (the colour composite) overrides them.
    bool BicolorView = false;
    bool PseudoColorView = false;
    // The zoom slider was released away from its ends; the next zoom change keeps the centre.
    bool ZoomPending = false;
    bool IsoLuminanceView = false;
    bool GrayscaleView = true;
    bool CompositeView = false;
    // The next drawimage commits LayerPlane into its colour plane and takes an undo snapshot.
    bool CommitOnDraw = false;
    // Zoom factor of the last redraw, image pixels per screen pixel.
    double LastZoom = 1.0;
    // Display scale of the spectrum window: 1 / the largest displayed quantity.
    double SpectrumScale = 0.0;
    // Editing mode: "rgb" (colour mode), "red", "green" or "blue"; empty before the first image.
    orv::ShortText<10> ActiveChannel;
    // Real and imaginary parts of the last transform.
    TSpectrumPlane SpectrumRe;
    TSpectrumPlane SpectrumIm;
    // Size of the image the spectrum describes (set by the transform and by an opened spectrum
    // file); the inverse transform gives the image this size.
    std::int32_t SpectrumWidth = 0;
    std::int32_t SpectrumHeight = 0;
    // The edited plane in single-channel mode.
    TImagePlane LayerPlane;
    // Colour planes 1, 2, 3 (red, green, blue, or the components of ColorSpace).
    TImagePlane RedPlane;
    TImagePlane GreenPlane;
    TImagePlane BluePlane;
    // Pseudo-colour table: entry v gives the screen colour of display value v.
    std::array<std::uint8_t, 256> PseudoColorRed{};
    std::array<std::uint8_t, 256> PseudoColorBlue{};
    std::array<std::uint8_t, 256> PseudoColorGreen{};
    // Sizes of RedPlane, GreenPlane, BluePlane (entries 1..3); entry 4 of a luminance plane that
    // is never allocated. Entry 0 is unused.
    std::array<TPlaneSize, 5> ChannelSize{};
    bool RedLoaded = false;
    bool GreenLoaded = false;
    bool BlueLoaded = false;
    bool LuminanceLoaded = false;
    // Colour space of the three planes: "RGB", "YIQ", "XYZ", "CMY"; "N/A" until one is set.
    orv::ShortText<4> ColorSpace = "N/A";
    // Colour of background kind 0 and of the checkers' coloured squares (0x00BBGGRR).
    std::int32_t BackgroundColor = 0;
    // Paint colour of the brush (0x00BBGGRR).
    std::int32_t BrushColor = 0;
    // Page of the mouse tools: 0 Selection, 1 Brush, 2 Color retouch, 3 Smooth, 4 Sharpen.
    std::uint8_t ToolPage = 0;
    // Overview mode: 0 colour or grey, 1 pseudo colour, 2 overexposures.
    std::uint8_t OverviewMode = 0;
    // A brush stroke is under way.
    bool StrokeActive = false;
    // False while a script runs.
    bool DrawEnabled = true;
    // Last brush position in view pixels.
    std::int32_t StrokeX = 0;
    std::int32_t StrokeY = 0;
    // Display window of the last redraw and its scale 255 / (max − min), 1 when they are equal.
    std::uint16_t DisplayMin = 0;
    std::uint16_t DisplayMax = 65535;
    double DisplayScale = 1.0;
    // A display-range change waits for the deferred redraw.
    bool RedrawPending = false;
    // The window or splitter moved; the next paint re-creates the off-screen bitmaps.
    bool ViewResized = false;
    // Page of the brush colour palette (0..10).
    std::uint8_t BrushPaletteIndex = 0;

    // Brush hit marks, (width + 1) × (height + 1).
    TMaskPlane RetouchMask;
    // Weight 0..255 of every pixel in the selection, 255 fully selected, (width + 1) × (height + 1).
    TMaskPlane SelectionMask;

    // Puts every field back to its value when the editor is created.
    void resetToCreationDefaults() { *this = EditorDocument(); }

    EditorDocument() = default;
    EditorDocument(const EditorDocument&) = delete;
    EditorDocument& operator=(const EditorDocument&) = delete;
    EditorDocument& operator=(EditorDocument&&) = default;

    // Allocates LayerPlane as (width + 10) × (height + 10), keeping the samples that fit.
    void SetArraySize(std::int32_t width, std::int32_t height) { LayerPlane.allocate(width + 10, height + 10); }

    // RedPlane, GreenPlane and BluePlane are loaded with one size in ChannelSize entries 1..3.
    bool planesComplete() const
    {
        return RedLoaded && GreenLoaded && BlueLoaded && ChannelSize[1] == ChannelSize[2] &&
               ChannelSize[1] == ChannelSize[3];
    }
    // planesComplete() and the three planes hold that size; with `withMask` the selection mask
    // covers it too.
    bool colourPlanesComplete(bool withMask = false) const
    {
        const TPlaneSize size = ChannelSize[1];
        return planesComplete() && RedPlane.covers(size.width, size.height) &&
               GreenPlane.covers(size.width, size.height) && BluePlane.covers(size.width, size.height) &&
               (!withMask || SelectionMask.covers(size.width, size.height));
    }
};

// The error shown when a command needs the three colour planes and colourPlanesComplete fails.
inline QString colourPlanesMissingText()
{
    return QStringLiteral("R,G,B channels are not loaded or channels have different dimensions");
}

