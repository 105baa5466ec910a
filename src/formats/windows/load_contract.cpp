/*
 * Puts a decoded image into the editor, or refuses it without touching the document. finishLoad
 * first checks that the image is complete. It then either shows the error, with the style's
 * Info-list treatment, or calls applyLoad. applyLoad resizes the document, fills either one
 * channel into LayerPlane or the three colour planes, commits through drawimage and sets the
 * caption. makeReader wraps a decoder and a style into a registry reader that uses Form11's gauge.
 */
#include "formats/windows/load_contract.h"

#include <QListWidget>
#include <QProgressBar>

#include <algorithm>
#include <stdexcept>

#include "document/document_resize.h"
#include "document/windows/editor_window.h"
#include "filters/windows/statistics_window.h"
#include "pixelops/windows/color_processing_window.h"
#include "platform/ui.h"

namespace orv::formats {

namespace {

// Planes are read at indices 1..width and 1..height, so each needs more than width columns and
// height rows: a 640 × 480 image needs at least 641 × 481.
bool complete(const DecodedImage& image)
{
    if (image.width < 1 || image.height < 1) return false;
    if (image.channels != 1 && image.channels != 3) return false;
    for (int p = 0; p < image.channels; ++p)
        if (image.planes[p].columns() <= image.width || image.planes[p].rows() <= image.height)
            return false;
    return true;
}

void applyInfoRows(TForm11& editor, InfoRows mode, const QStringList& rows)
{
    if (mode == InfoRows::Untouched || !editor.ListBox1) return;
    if (mode == InfoRows::ClearThenAppend) editor.ListBox1->clear();
    editor.ListBox1->addItems(rows);
}

// One channel into LayerPlane (single-channel mode); the colour plane is only given its new
// size here: the committing redraw copies LayerPlane into it.
void loadOneChannel(TForm11& editor, DecodedImage& image, int code)
{
    static const char* const names[] = {"red", "green", "blue"};
    TImagePlane* colourPlanes[] = {&editor.RedPlane, &editor.GreenPlane, &editor.BluePlane};
    bool* loaded[] = {&editor.RedLoaded, &editor.GreenLoaded, &editor.BlueLoaded};
    const std::int32_t w = image.width;
    const std::int32_t h = image.height;

    editor.ActiveChannel = names[code];
    editor.GrayscaleView = true;
    editor.CompositeView = false;
    editor.BicolorView = false;
    editor.IsoLuminanceView = false;
    *loaded[code] = true;
    // Sized w + 1 by h + 1, so that indices 1..w and 1..h exist.
    colourPlanes[code]->allocate(w + 1, h + 1);
    editor.ChannelSize[code + 1] = {w, h};

    // A three-plane image gives the chosen channel's plane; a grey one always gives its only
    // plane.
    const TImagePlane& source = image.planes[image.channels == 3 ? code : 0];
    // LayerPlane is kept when it is already big enough, also when bigger; otherwise it gets ten
    // spare columns and rows.
    if (editor.LayerPlane.columns() <= w || editor.LayerPlane.rows() <= h)
        editor.LayerPlane.allocate(w + 10, h + 10);
    // Copied column by column, rows 1..h; index 0 of both planes is not copied.
    for (std::int32_t x = 1; x <= w; ++x) std::copy_n(source[x] + 1, h, editor.LayerPlane[x] + 1);
    editor.UnLock1();
}

void loadColour(TForm11& editor, DecodedImage& image)
{
    if (image.channels == 3) {
        setColourPlanes(editor, std::move(image.planes[0]), std::move(image.planes[1]), std::move(image.planes[2]),
                        image.width, image.height);
    } else {
        // A grey image fills the three planes with the same samples, each in storage of its own.
        TImagePlane red = image.planes[0].clone();
        TImagePlane green = image.planes[0].clone();
        // Blue takes the decoded plane itself, so only two copies are made.
        setColourPlanes(editor, std::move(red), std::move(green), std::move(image.planes[0]), image.width, image.height);
    }
}

} // namespace

void setColourPlanes(TForm11& editor, TImagePlane&& red, TImagePlane&& green, TImagePlane&& blue, std::int32_t width,
                     std::int32_t height)
{
    editor.ActiveChannel = "rgb";
    editor.CompositeView = true;
    editor.GrayscaleView = false;
    editor.BicolorView = false;
    editor.IsoLuminanceView = false;
    editor.Lock1();
    editor.RedLoaded = true;
    editor.GreenLoaded = true;
    editor.BlueLoaded = true;
    editor.RedPlane = std::move(red);
    editor.GreenPlane = std::move(green);
    editor.BluePlane = std::move(blue);
    for (int i = 1; i <= 3; ++i) editor.ChannelSize[i] = {width, height};
}

void GaugeProgress::publish(int percent)
{
    if (gauge_) gauge_->setValue(percent);
}

void applyLoad(TForm11& editor, DecodedImage&& image, int channelCode, const QString& fileName,
               const LoadStyle& style)
{
    const int code = style.alwaysColour ? int(kLoadColour) : channelCode;
    // Checked before documentResized, so a bad code (3, for example) throws while the document is
    // still unchanged.
    if (code != kLoadRed && code != kLoadGreen && code != kLoadBlue && code != kLoadColour)
        throw std::invalid_argument("channel code must be 0, 1, 2 or 4");

    // The planes are filled below, after the new size and LayerPlane exist; the masks are
    // re-created for the new size here (documentResized) and nothing reads them in between.
    orv::documentResized(editor, image.width, image.height, style.allocateLayer);
    applyInfoRows(editor, style.info, image.infoRows);
    if (code == kLoadColour) loadColour(editor, image);
    else loadOneChannel(editor, image, code);

    if (Form16) Form16->PointPicked = false;
    // Set before drawimage, because that redraw is what copies LayerPlane into the channel's
    // colour plane in single-channel mode.
    editor.CommitOnDraw = true;
    editor.drawimage();
    editor.setWindowTitle(style.captionPrefix + fileName);
    if (style.originalAfterLoad && Form58 && Form58->Visible()) Form58->Button8Click();
}

bool finishLoad(TForm11& editor, DecodeResult&& result, int channelCode, const QString& fileName,
                const LoadStyle& style)
{
    // A decoder that reports success but yields planes that are too small, or a channel count
    // other than 1 or 3, is refused like a failed decode.
    if (result.ok && !complete(result.image)) {
        result.ok = false;
        result.error = QStringLiteral("The image in %1 could not be decoded completely").arg(fileName);
    }
    GaugeProgress gauge(editor.Gauge1);
    if (!result.ok) {
        // A refusal says which file it is about.
        if (!fileName.isEmpty() && !result.error.contains(fileName)) result.error += QStringLiteral(": ") + fileName;
        applyInfoRows(editor, style.info, result.image.infoRows);
        gauge.reset();
        messageDlg(result.error, MsgIcon::Error, MsgOk);
        return false;
    }
    // Copied here because the image is moved into applyLoad.
    const QString notice = result.image.notice;
    applyLoad(editor, std::move(result.image), channelCode, fileName, style);
    gauge.reset();
    if (!notice.isEmpty()) messageDlg(notice, MsgIcon::Information, MsgOk);
    return true;
}

ReaderFn makeReader(Decoder decode, LoadStyle style)
{
    return [decode = std::move(decode), style = std::move(style)](const QString& path, int code) {
        // Each call uses whatever editor Form11 points to at that moment. The gauge is reset
        // before decoding and again by finishLoad.
        GaugeProgress gauge(Form11->Gauge1);
        gauge.reset();
        DecodeResult result = decode(path, gauge);
        return finishLoad(*Form11, std::move(result), code, path, style);
    };
}

} // namespace orv::formats
