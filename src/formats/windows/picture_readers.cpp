/*
 * Supplies the editor's picture readers: registerPictureFormats puts a forwarding lambda for each
 * routine into the registry, and the TForm11 methods below do the work. Most of them read the
 * file's bytes, decode them with a format codec and end in finishLoad with a per-format LoadStyle,
 * so a refused file leaves the document as it was. The own bitmap parser turns a wrong colour
 * depth into a warning rather than an error. readBitmap2 and readBMP_Windows2 instead change
 * LayerPlane of the current image in place, then only redraw and retitle.
 */
#include "formats/windows/picture_readers.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSlider>

#include <optional>
#include <utility>

#include "document/windows/editor_window.h"
#include "formats/bmp_codec.h"
#include "formats/gif_codec.h"
#include "formats/image_classes.h"
#include "formats/jpeg_codec.h"
#include "formats/picture_reading.h"
#include "formats/plugin_pictures.h"
#include "formats/windows/bitmap_import_window.h"
#include "formats/windows/format_registry.h"
#include "formats/windows/load_contract.h"
#include "pixelops/windows/add_logo_window.h"
#include "platform/ui.h"

namespace orv::formats {

namespace {

const QString& bmpCaption()
{
    static const QString caption = QStringLiteral("Editor - (BMP) ");
    return caption;
}

// How each reader finishes (caption prefix and what it does with the Info list).
const LoadStyle& platformBitmapStyle()
{
    static const LoadStyle style{bmpCaption(), InfoRows::ClearThenAppend};
    return style;
}
const LoadStyle& ownBitmapStyle()
{
    static const LoadStyle style{bmpCaption(), InfoRows::Append};
    return style;
}
const LoadStyle& gifStyle()
{
    static const LoadStyle style{QStringLiteral("Editor - (GIF) "), InfoRows::ClearThenAppend};
    return style;
}
const LoadStyle& jpegStyle()
{
    static const LoadStyle style{QStringLiteral("Editor - (JPG) "), InfoRows::Untouched};
    return style;
}
const LoadStyle& libraryStyle()
{
    static const LoadStyle style{QStringLiteral("Editor - "), InfoRows::Append};
    return style;
}

// Decodes the bytes of file `name` with `decode(bytes, progress)` and loads the result into the
// editor; the gauge is the progress and ends at 0. A file that cannot be read is refused with
// its message like a damaged one.
template <class Decode>
bool loadPicture(TForm11& editor, const QString& name, int code, const LoadStyle& style, Decode decode)
{
    GaugeProgress gauge(editor.Gauge1);
    gauge.reset();
    QString error;
    const std::optional<QByteArray> bytes = readImageBytes(name, &error);
    // A read failure goes through finishLoad as a failed decode, so it gets the same Info-list
    // treatment and error box.
    DecodeResult result = bytes ? decode(*bytes, gauge) : decodeFailure(error);
    return finishLoad(editor, std::move(result), code, name, style);
}

// The own parser's ending: a bitmap of another depth is refused with a warning, every other
// refusal is an error box. Either way nothing in the document changes.
bool finishOwnBitmap(TForm11& editor, DecodeResult&& result, int code, const QString& name)
{
    // Matched by exact text. On this path the Info list is not touched, because finishLoad is
    // skipped.
    if (!result.ok && result.error == wrongColorDepthText()) {
        GaugeProgress(editor.Gauge1).reset();
        messageDlg(result.error, MsgIcon::Warning, MsgOk);
        return false;
    }
    return finishLoad(editor, std::move(result), code, name, ownBitmapStyle());
}

template <class Decode>
bool loadOwnBitmap(TForm11& editor, const QString& name, int code, Decode decode)
{
    GaugeProgress gauge(editor.Gauge1);
    gauge.reset();
    QString error;
    const std::optional<QByteArray> bytes = readImageBytes(name, &error);
    return finishOwnBitmap(editor, bytes ? decode(*bytes, gauge) : decodeFailure(error), code, name);
}

// The channel chosen in "Opening bitmap" for the own one-channel parser. RGB is loaded by the
// three-channel parser; should the one-channel parser run with RGB chosen, it takes red.
int chosenBitmapChannel()
{
    const int code = Form21 ? Form21->channelCode() : int(kLoadRed);
    // Example: RGB chosen gives code 4, which becomes 0 (red); with no window, the code is red as
    // well.
    return code == kLoadColour ? int(kLoadRed) : code;
}

} // namespace

LogoOptions logoOptionsFromWindow(int shiftX, int shiftY)
{
    LogoOptions options;
    options.shiftX = shiftX;
    options.shiftY = shiftY;
    // Without the logo window only the shifts are set; the other options keep their defaults.
    if (!Form31) return options;
    options.opacity = Form31->TrackBar1->value();
    options.transparentEnabled = Form31->CheckBox1->isChecked();
    // TransparentColor is 0x00BBGGRR.
    const auto colour = static_cast<std::uint32_t>(Form31->TransparentColor);
    // Example: 0x0000FF00 gives red 0, green 255, blue 0.
    options.transparentRed = static_cast<std::uint8_t>(colour & 0xFF);
    options.transparentGreen = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
    options.transparentBlue = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
    return options;
}

void registerPictureFormats(FormatRegistry& registry)
{
    using R = ReadRoutine;
    // No endings are given, so each reader serves every file for its routine. Form11 is read when
    // the reader runs, not at registration.
    registry.registerReader(R::readBMP_Windows, [](const QString& p, int c) { return Form11->readBMP_Windows(p, c); });
    // readBitmap, readBitmapLRGB and readBMP_Windows2 drop the code. The first takes its channel
    // from the "Opening bitmap" window, the second always loads colour, and the third mixes.
    registry.registerReader(R::readBitmap, [](const QString& p, int) { return Form11->readBitmap(p); });
    registry.registerReader(R::readBitmapLRGB, [](const QString& p, int) { return Form11->readBitmapLRGB(p); });
    registry.registerReader(R::readGIF, [](const QString& p, int c) { return Form11->readGIF(p, c); });
    registry.registerReader(R::readJPEG, [](const QString& p, int c) { return Form11->readJPEG(p, c); });
    registry.registerReader(R::readImageFile, [](const QString& p, int c) { return Form11->readImageFile(p, c); });
    registry.registerReader(R::readImageFileEX, [](const QString& p, int c) { return Form11->readImageFileEX(p, c); });
    registry.registerReader(R::readBMP_Windows2, [](const QString& p, int) { return Form11->readBMP_Windows2(p); });
}

} // namespace orv::formats

using namespace orv;
using namespace orv::formats;

bool TForm11::readBMP_Windows(const QString& name, int code)
{
    return loadPicture(*this, name, code, platformBitmapStyle(),
                       [code](const QByteArray& b, Progress& p) { return decodeBitmapWindows(b, code, p); });
}

bool TForm11::readBitmap(const QString& name)
{
    const int channel = chosenBitmapChannel();
    return loadOwnBitmap(*this, name, channel,
                         [channel](const QByteArray& b, Progress& p) { return decodeBitmapChannel(b, channel, p); });
}

bool TForm11::readBitmapLRGB(const QString& name)
{
    if (!loadOwnBitmap(*this, name, kLoadColour, [](const QByteArray& b, Progress& p) { return decodeBitmapRGB(b, p); }))
        return false;
    // Set only after the colour load has succeeded.
    LuminanceLoaded = true;
    return true;
}

bool TForm11::readGIF(const QString& name, int code)
{
    return loadPicture(*this, name, code, gifStyle(),
                       [code](const QByteArray& b, Progress& p) { return decodeGif(b, code, p); });
}

bool TForm11::readJPEG(const QString& name, int code)
{
    return loadPicture(*this, name, code, jpegStyle(),
                       [code](const QByteArray& b, Progress& p) { return decodeJpeg(b, code, p); });
}

bool TForm11::readImageFile(const QString& name, int code)
{
    GaugeProgress gauge(Gauge1);
    gauge.reset();
    // This routine decodes from the file name, with the plug-in libraries' loaders, rather than
    // from bytes read here.
    DecodeResult result = decodeImageFileLibrary(name, code, gauge, pluginImageFileLoaders());
    return finishLoad(*this, std::move(result), code, name, libraryStyle());
}

bool TForm11::readImageFileEX(const QString& name, int code)
{
    return loadPicture(*this, name, code, libraryStyle(),
                       [code](const QByteArray& b, Progress& p) { return decodeImageClasses(b, code, p); });
}

// Draws a bitmap into LayerPlane as a logo at the given shift, with opacity and transparent colour
// taken from the logo window.
bool TForm11::readBitmap2(const QString& name, int shiftX, int shiftY)
{
    GaugeProgress gauge(Gauge1);
    gauge.reset();
    QString error;
    // An empty text from addLogoFromBitmap means the logo was added; on a read failure, error
    // holds readImageBytes' message.
    if (const std::optional<QByteArray> bytes = readImageBytes(name, &error))
        error = addLogoFromBitmap(*bytes, LayerPlane, ImageWidth, ImageHeight, logoOptionsFromWindow(shiftX, shiftY),
                                  gauge);
    gauge.reset();
    if (!error.isEmpty()) {
        // A logo that is too large or a bitmap of another depth gives a warning; anything else
        // gives an error. There is no redraw either way.
        const bool warning = error == logoTooLargeText() || error == wrongColorDepthText();
        messageDlg(error, warning ? MsgIcon::Warning : MsgIcon::Error, MsgOk);
        return false;
    }
    drawimage();
    setWindowTitle(bmpCaption() + name);
    return true;
}

bool TForm11::readBMP_Windows2(const QString& name)
{
    GaugeProgress gauge(Gauge1);
    gauge.reset();
    MixResult result;
    if (const std::optional<QByteArray> bytes = readImageBytes(name, &result.error))
        result = mixBitmapFile(*bytes, LayerPlane, ImageWidth, ImageHeight, gauge);
    // The file's rows are appended before the result is judged, so they show even when mixing
    // failed.
    ListBox1->addItems(result.infoRows);
    gauge.reset();
    if (!result.mixed) {
        // The image and the caption stay as they were.
        messageDlg(result.error, MsgIcon::Error, MsgOk);
        return false;
    }
    // Sizes, masks, mode and channels stay as they were: only the redraw and the caption follow a
    // mix.
    drawimage();
    setWindowTitle(bmpCaption() + name);
    return true;
}
