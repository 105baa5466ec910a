// The 8-bit picture that the 8-bit writers encode: the image as the editor shows it.
//
// Each channel value is the display value of the sample under the display window of the last
// redraw (DisplayMin, DisplayMax, DisplayScale), from the one display table of the view. In colour
// mode (ActiveChannel "rgb") the picture takes red, green and blue from the three colour planes;
// otherwise it is grey, the display value of LayerPlane in all three channels. For a picture of
// W × H, editor pixel (x, y) becomes picture column x − 1, row H − y (row 0 at the top).
#pragma once

#include <QImage>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/plane.h"
#include "core/progress.h"
#include "document/display_table.h"
#include "formats/editor_writing.h"

struct EditorDocument;

namespace orv {

// What a picture is rendered from: three colour planes, or one plane shown in all three channels
// (planes[1] null), of width × height samples (the planes hold at least that many), through a
// display table.
struct PictureSource {
    const ImagePlane* planes[3] = {nullptr, nullptr, nullptr};
    std::int32_t width = 0;
    std::int32_t height = 0;
    const DisplayTable* table = nullptr;

    // The picture of planes a writer saves (LayerPlane three times is one grey plane); `table`
    // must outlive the source.
    static PictureSource of(const formats::SavedPlanes& planes, const DisplayTable& table);
};

// The planes the document's picture is made of, as the writers check them (formats/
// editor_writing.h): the three colour planes over their recorded size in colour mode ("rgb"),
// otherwise LayerPlane over ImageWidth × ImageHeight. Nothing, with the refusal shown, when they
// do not hold the picture.
std::optional<formats::SavedPlanes> shownPlanes(const EditorDocument& doc);

// The display table of the document's display window (DisplayMin, DisplayMax, DisplayScale).
DisplayTable documentDisplayTable(const EditorDocument& doc);

// Renders picture rows [firstRow, firstRow + rows) into `out`, 3 bytes (red, green, blue) per
// pixel, `stride` bytes from one row to the next; one thread.
void renderRows(const PictureSource& source, int firstRow, int rows, uchar* out, qsizetype stride);

// The whole picture as a Format_RGB888 image, bands of rows on all threads, with progress
// round(rows × 100 / height). Each pixel is written once, so the result does not depend on the
// number of threads.
QImage renderPicture(const PictureSource& source, Progress& progress);

// The picture row by row for an encoder that takes rows in order: bands of rows are rendered
// ahead by a few worker threads, each band by one of them, while the caller encodes the rows
// before them. A row stays valid until rows two bands further on are asked for.
class PictureRows {
public:
    explicit PictureRows(const PictureSource& source, int bandRows = 64);
    ~PictureRows();
    PictureRows(const PictureRows&) = delete;
    PictureRows& operator=(const PictureRows&) = delete;

    int width() const { return source_.width; }
    int height() const { return source_.height; }
    // Row `row` (0 at the top) as 3 bytes per pixel; rows must be asked for in order.
    const uchar* row(int row);

private:
    // Worker `first` renders bands first, first + workers, first + 2 · workers …
    void renderBands(int first, int workers);
    uchar* slot(int band) { return buffers_.data() + std::size_t(band % slots_) * std::size_t(bandRows_) * stride_; }

    PictureSource source_;
    int bandRows_;
    int bands_;
    int slots_ = 0;
    std::size_t stride_;
    std::vector<uchar> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> slotBand_;  // the band each slot holds once rendered, −1 before
    int released_ = 0;           // bands below this one may be rendered over
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace orv
