// What every image reader does once it has decoded a file: the load into the editor.
//
// A reader decodes into a DecodedImage without touching the document, then hands the result to
// finishLoad(). Only a complete image changes the document; a failed decode shows its message
// and leaves the open image exactly as it was. makeReader() builds a whole reader (gauge,
// decode, load) from a decoding function, so a new format needs only its decoder and style:
//
//     registry.registerReader(ReadRoutine::readTGA,
//         makeReader(decodeTga, {QStringLiteral("Editor - (TGA) "), InfoRows::Append,
//                                /*allocateLayer*/ true, /*alwaysColour*/ true,
//                                /*originalAfterLoad*/ true}));
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "core/progress.h"
#include "formats/decoded_image.h"

class QProgressBar;
class TForm11;

namespace orv::formats {

// The channel code of the readers: which plane a reader fills.
enum ChannelCode : int {
    kLoadRed = 0,
    kLoadGreen = 1,
    kLoadBlue = 2,
    kLoadColour = 4,  // all three planes, colour mode
};

// What a reader does with the editor's Info list (TForm11.ListBox1).
enum class InfoRows {
    Append,           // appends the decoded image's rows
    ClearThenAppend,  // clears the list first (also when the file is refused)
    Untouched,        // leaves the list alone
};

// How one reader finishes.
struct LoadStyle {
    // Caption prefix, followed by the file name as given, e.g. "Editor - (FITS) ".
    QString captionPrefix;
    InfoRows info = InfoRows::Append;
    // Allocate LayerPlane for the new size (SetArraySize); the FITS reader leaves it alone.
    bool allocateLayer = true;
    // The reader always loads colour, whatever channel code it is given.
    bool alwaysColour = false;
    // After the caption, run the colour-processing window's "Original" when it is visible.
    bool originalAfterLoad = false;
};

// The editor's gauge (TForm11.Gauge1) as the progress of an operation.
class GaugeProgress final : public Progress {
public:
    explicit GaugeProgress(QProgressBar* gauge) : gauge_(gauge) {}

protected:
    void publish(int percent) override;

private:
    QProgressBar* gauge_;
};

// Loads a complete decoded image into the editor: sizes (and LayerPlane), the planes of the
// channel code (0, 1, 2: that channel into LayerPlane, single-channel mode, UnLock1; 4: the
// three colour planes, colour mode, Lock1; a one-plane image fills all three), the Info rows,
// RetouchMask cleared and SelectionMask fully selected for the new size, the picked point of
// the statistics window dropped, CommitOnDraw set, drawimage, the caption prefix + file name.
void applyLoad(TForm11& editor, DecodedImage&& image, int channelCode, const QString& fileName,
               const LoadStyle& style);

// Colour mode with three planes of width × height: ActiveChannel "rgb", the composite view (the
// other palettes off), Lock1, the three loaded flags, the planes and ChannelSize entries 1 to 3.
// The size itself and the masks are the caller's (documentResized).
void setColourPlanes(TForm11& editor, TImagePlane&& red, TImagePlane&& green, TImagePlane&& blue, std::int32_t width,
                     std::int32_t height);

// The end of every reader. A successful result goes through applyLoad; a failed one (or an
// incomplete image) only gets the style's Info-list treatment, the error box with its message
// (followed by ": " + the file name when the message does not name the file) and the gauge back
// to 0: the image, its masks, mode and caption stay as they were.
// Returns true when the image was loaded.
bool finishLoad(TForm11& editor, DecodeResult&& result, int channelCode, const QString& fileName,
                const LoadStyle& style);

// A decoder: the file's name in, a decoded image or a message out; reports progress per row.
using Decoder = std::function<DecodeResult(const QString& path, Progress& progress)>;
// A reader as the file commands call it: the file name and the channel code in, true when the
// image was loaded.
using ReaderFn = std::function<bool(const QString& path, int channelCode)>;

// A whole reader: gauge to 0, decode with the gauge as progress, finishLoad, gauge to 0.
ReaderFn makeReader(Decoder decode, LoadStyle style);

} // namespace orv::formats
