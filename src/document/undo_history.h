// The undo history on disk and the channel snapshots: file layouts, the slot ring and the
// snapshot names. No widgets and no globals: the "Clipboard" window and the editor's Undo
// controls pass the folder, the depth and the document in.
//
// Undo slot k (0 = newest) is four files in the temp folder: k.red, k.grn, k.blu hold the colour
// planes, k.inf the colour space and the channel shown. A plane file is W and H (signed 32-bit,
// the plane's ChannelSize entry) followed by the (W + 1) × (H + 1) samples column after column,
// index-0 entries included; everything little-endian. The .inf file is two lines ended by CR LF.
//
// A channel snapshot ("save_NNN_<suffix>.tmp") is W and H (ImageWidth, ImageHeight) followed by
// the W columns of H samples of LayerPlane, without the index-0 entries.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/file_io.h"
#include "core/plane.h"

class QLockFile;
struct EditorDocument;

namespace orv {

// Slot numbers run from 0 to this (the largest "Max undo operations").
constexpr int MaxUndoDepth = 10;

// Path of one file of slot k: folder (ending with '/') + k + "." + extension ("red", "grn",
// "blu", "inf").
QString undoSlotPath(const QString& folder, int k, const char* extension);

// True when the three plane files of slot k exist and are complete: each as long as its size
// header says (a file cut short by a full disk in an earlier run is no slot).
bool undoSlotExists(const QString& folder, int k);

// How many operations can be undone: the number of slots 1 .. `depth` that exist.
int availableUndoSteps(const QString& folder, int depth);

// The first slot after `from` (at most `depth`) that exists, the one Undo restores next (from −1:
// slot 0 may be the one); -1 when there is none.
int nextUndoSlot(const QString& folder, int from, int depth);

// Length of a slot plane file of a W × H plane.
constexpr qint64 slotPlaneFileSize(qint64 w, qint64 h) { return 8 + 2 * (w + 1) * (h + 1); }
// Length of a channel snapshot of a W × H plane.
constexpr qint64 snapshotFileSize(qint64 w, qint64 h) { return 8 + 2 * w * h; }

// Writes `plane` as a slot plane file of `size`: entries the plane's storage lacks (a plane
// never loaded) are written as 0, so the file always has the recorded size.
FileResult writeSlotPlane(const QString& path, const ImagePlane& plane, PlaneSize size);

// A slot plane read back: its size and a plane of (W + 1) × (H + 1) entries.
struct SlotPlane {
    PlaneSize size;
    ImagePlane plane;
};

// Reads a slot plane file (a regular file only), checking before allocating anything that
// W × H is an image size the program accepts (imageSizeRefusal) or 0 × 0 (a plane never
// loaded), and that the length is exactly 8 + 2 (W + 1)(H + 1).
std::optional<SlotPlane> readSlotPlane(const QString& path, QString* error);

// The .inf text: colour space and channel, each ended by CR LF.
QByteArray slotInfoText(const QString& colorSpace, const QString& activeChannel);

struct SlotInfo {
    QString colorSpace;
    QString activeChannel;
};

// Parses an .inf file (CR LF or LF), each line cut to 20 characters; nothing when it has fewer
// than two lines.
std::optional<SlotInfo> parseSlotInfo(const QByteArray& bytes);

// Takes an undo snapshot of `doc` into slot 0 of the ring of `depth` + 1 slots in `folder`.
//
// The four files are written first under names of their own (next.inf, next.red, next.grn,
// next.blu), every write checked. When one fails (a full disk), they are removed, the ring stays
// exactly as it was and the result gives the file and the reason. Otherwise the ring moves on:
// when `undoLevel` = k > 0 (the document shows slot k after Undo), slots 0 .. k − 1 hold undone
// work and are dropped first, slot j becoming slot j − k, so the state shown becomes slot 1; then
// slot `depth` is deleted, slots depth − 1 .. 0 move up by one and the new files become 0.inf,
// 0.red, 0.grn, 0.blu. Slot files beyond `depth` stay where they are.
FileResult saveUndoSlot(const QString& folder, int depth, int undoLevel, const EditorDocument& doc);

// A whole slot read back and checked, ready to replace the document's planes.
struct UndoSlot {
    std::optional<SlotInfo> info;  // nothing when k.inf is missing
    std::array<SlotPlane, 3> planes;  // red, green, blue
};

// Reads and checks all files of slot k; nothing (and the reason in `error`) when a plane file is
// missing, unreadable or of the wrong length.
std::optional<UndoSlot> readUndoSlot(const QString& folder, int k, QString* error);

// Name of channel snapshot `number` for a colour space and channel, e.g. "save_007_red.tmp",
// "save_012_chrom_I.tmp", "save_1234_red.tmp".
QString snapshotFileName(std::uint16_t number, const QString& colorSpace, const QString& activeChannel);

// Writes LayerPlane columns 1..w, rows 1..h as a channel snapshot; entries outside the plane's
// storage are written as 0.
FileResult writeSnapshot(const QString& path, const ImagePlane& layer, int w, int h);

// A channel snapshot read back: its size and the samples in a plane of (W + 1) × (H + 1).
struct Snapshot {
    PlaneSize size;
    ImagePlane plane;
};

// Reads a channel snapshot (a regular file only), checking first that W × H is an image size the
// program accepts (both sides at least 1, fitting in memory) and the length is 8 + 2 W H.
std::optional<Snapshot> readSnapshot(const QString& path, QString* error);

// ---- The slot folder of a running copy ----

// The folder that holds one running copy's undo slots, claimed for as long as the object lives.
//
// Several copies of the program may run on one program folder. The first keeps its slots in the
// temp folder itself, where they last from one run to the next. A copy that finds the temp folder
// held by a live copy takes temp/2/, temp/3/ …, the first one free, and clears the slots left
// there by an earlier copy: they belong to no image of its own. A folder is held by a lock file
// ("undo.lock") in it; a lock left by a copy that died is taken over. Channel snapshots stay in
// the temp folder, shared by all copies.
class UndoSlotFolder {
public:
    // No folder claimed yet.
    UndoSlotFolder();
    ~UndoSlotFolder();
    UndoSlotFolder(UndoSlotFolder&&) noexcept;
    UndoSlotFolder& operator=(UndoSlotFolder&&) noexcept;

    // Claims the first free slot folder of `tempFolder` (ending with '/'). When no lock can be
    // made at all (a folder that cannot be written), the temp folder itself serves, unlocked.
    static UndoSlotFolder claim(const QString& tempFolder);

    // The folder, ending with '/'; empty when none was claimed.
    const QString& path() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace orv
