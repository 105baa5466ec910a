#include "document/undo_history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "document/editor_document.h"

namespace orv {

// Samples go to and from the files as they lie in memory.
static_assert(std::endian::native == std::endian::little, "slot files are little-endian");

namespace {

constexpr const char* planeExtensions[3] = {"red", "grn", "blu"};
constexpr const char* allExtensions[4] = {"red", "grn", "blu", "inf"};

// Gathered writes go out in blocks of about this many bytes.
constexpr qint64 gatherBlockBytes = qint64(8) << 20;

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

void removeIfExists(const QString& path)
{
    std::error_code ec;
    std::filesystem::remove(fsPath(path), ec);
}

// Moves `from` to `to` when `from` exists; an existing `to` is replaced.
void moveIfExists(const QString& from, const QString& to)
{
    std::error_code ec;
    if (!std::filesystem::exists(fsPath(from), ec)) return;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
}

void moveSlot(const QString& folder, int from, int to)
{
    for (const char* ext : allExtensions)
        moveIfExists(undoSlotPath(folder, from, ext), undoSlotPath(folder, to, ext));
}

void deleteSlot(const QString& folder, int k)
{
    for (const char* ext : allExtensions) removeIfExists(undoSlotPath(folder, k, ext));
}

QByteArray sizeHeader(std::int32_t w, std::int32_t h)
{
    QByteArray header;
    header.reserve(8);
    putLE<std::int32_t>(header, w);
    putLE<std::int32_t>(header, h);
    return header;
}

// The failure of a slot file being written: the file is removed and the reason given.
FileResult discardFailedFile(QFile& file)
{
    const QString why = writeErrorReason(file, file.errorString());
    file.close();
    file.remove();
    return FileResult::failure(why);
}

// Writes a small slot file in place (see writeSlotPlane); a file cut short is removed.
FileResult writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return FileResult::failure(file.errorString());
    if (file.write(bytes) != bytes.size()) return discardFailedFile(file);
    return FileResult::success();
}

// Names the new slot is written under before it joins the ring as slot 0.
QString stagedSlotPath(const QString& folder, const char* extension)
{
    return folder + QStringLiteral("next.") + QLatin1String(extension);
}

// Bytes of a plane file as its size header gives them, or -1 when it has no header or an
// impossible size.
qint64 planeFileLengthByHeader(const QString& path)
{
    QFile file;
    if (!openForReading(file, path)) return -1;
    char header[8];
    if (file.read(header, 8) != 8) return -1;
    const auto w = getLE<std::int32_t>(header);
    const auto h = getLE<std::int32_t>(header + 4);
    if (w < 0 || h < 0 || w > kMaxImageSide || h > kMaxImageSide) return -1;
    return slotPlaneFileSize(w, h);
}

// True when `columns` × `rows` samples fit in `available` bytes (without overflowing).
bool samplesFit(qint64 columns, qint64 rows, qint64 available)
{
    if (columns <= 0 || rows <= 0) return false;
    return columns <= available / 2 / rows;
}

// The size header of a plane file whose length was found consistent with it.
struct OpenedPlaneFile {
    std::int32_t w = 0;
    std::int32_t h = 0;
};

// Opens `file` (a regular file only), reads its size header and checks that the size is one an
// image may have (both sides at least 1 and fitting in memory; a slot plane may also be 0 × 0,
// a plane never loaded) and that the length is exactly 8 bytes plus the samples:
// (W + 1) × (H + 1) of them with the index-0 entries, W × H without.
std::optional<OpenedPlaneFile> openPlaneFile(QFile& file, const QString& path, bool withIndexZero, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<OpenedPlaneFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!QFileInfo::exists(path)) return fail(QStringLiteral("the file does not exist"));
    if (const FileResult opened = openForReading(file, path); !opened) return fail(opened.error);
    const qint64 length = file.size();
    char header[8];
    if (length < 8 || file.read(header, 8) != 8) return fail(QStringLiteral("the file is too short"));
    const auto w = getLE<std::int32_t>(header);
    const auto h = getLE<std::int32_t>(header + 4);
    const bool neverLoaded = withIndexZero && w == 0 && h == 0;
    if (!neverLoaded)
        if (const QString why = imageSizeRefusal(w, h); !why.isEmpty()) return fail(why);
    const qint64 columns = withIndexZero ? qint64(w) + 1 : qint64(w);
    const qint64 rows = withIndexZero ? qint64(h) + 1 : qint64(h);
    if (!samplesFit(columns, rows, length - 8) || 8 + 2 * columns * rows != length)
        return fail(QStringLiteral("the file length does not match its size %1 x %2").arg(w).arg(h));
    return OpenedPlaneFile{w, h};
}

} // namespace

QString undoSlotPath(const QString& folder, int k, const char* extension)
{
    return folder + QString::number(k) + QLatin1Char('.') + QLatin1String(extension);
}

bool undoSlotExists(const QString& folder, int k)
{
    for (const char* ext : planeExtensions) {
        const QFileInfo plane(undoSlotPath(folder, k, ext));
        if (!plane.isFile() || planeFileLengthByHeader(plane.filePath()) != plane.size()) return false;
    }
    return true;
}

int availableUndoSteps(const QString& folder, int depth)
{
    int n = 0;
    for (int k = 1; k <= depth; ++k)
        if (undoSlotExists(folder, k)) ++n;
    return n;
}

int nextUndoSlot(const QString& folder, int from, int depth)
{
    for (int k = std::max(from + 1, 0); k <= depth; ++k)
        if (undoSlotExists(folder, k)) return k;
    return -1;
}

FileResult writeSlotPlane(const QString& path, const ImagePlane& plane, PlaneSize size)
{
    const std::int32_t w = std::max(size.width, 0);
    const std::int32_t h = std::max(size.height, 0);
    const qint64 columns = qint64(w) + 1;
    const qint64 rows = qint64(h) + 1;

    // Slot files are written in place, each write checked: saveUndoSlot writes them under names
    // of their own, so no older file is at stake, and a file cut short by a failure is removed
    // (a restore would refuse it anyway, its length being checked). This spares the flush to
    // disk that a safe replacement costs on every committed operation.
    QFile file(path);
    auto fail = [&file]() { return discardFailedFile(file); };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return FileResult::failure(file.errorString());
    const QByteArray header = sizeHeader(w, h);
    if (file.write(header) != header.size()) return fail();

    if (plane.data() && plane.rows() == rows && plane.columns() >= columns) {
        // The plane's storage is exactly the file's column layout: one write.
        const qint64 bytes = 2 * columns * rows;
        if (file.write(reinterpret_cast<const char*>(plane.data()), bytes) != bytes) return fail();
    } else {
        // Other storage (a plane never loaded, or longer columns): gather whole columns into a
        // block and write it when full; entries the storage lacks are 0.
        const qint64 columnsPerBlock = std::max<qint64>(1, gatherBlockBytes / (2 * rows));
        std::vector<std::uint16_t> block(static_cast<std::size_t>(std::min(columnsPerBlock, columns) * rows));
        const int copyRows = static_cast<int>(std::min<qint64>(rows, plane.rows()));
        for (qint64 first = 0; first < columns; first += columnsPerBlock) {
            const qint64 count = std::min(columnsPerBlock, columns - first);
            std::fill(block.begin(), block.end(), std::uint16_t(0));
            for (qint64 i = 0; i < count; ++i) {
                const qint64 x = first + i;
                if (x < plane.columns() && copyRows > 0)
                    std::memcpy(block.data() + i * rows, plane[static_cast<int>(x)], 2 * static_cast<std::size_t>(copyRows));
            }
            const qint64 bytes = 2 * count * rows;
            if (file.write(reinterpret_cast<const char*>(block.data()), bytes) != bytes) return fail();
        }
    }
    if (file.error() != QFileDevice::NoError) return fail();
    file.close();
    if (file.error() != QFileDevice::NoError) return fail();
    return FileResult::success();
}

std::optional<SlotPlane> readSlotPlane(const QString& path, QString* error)
{
    QFile file;
    const auto opened = openPlaneFile(file, path, true, error);
    if (!opened) return std::nullopt;
    SlotPlane result;
    result.size = {opened->w, opened->h};
    result.plane.allocateUninitialized(opened->w + 1, opened->h + 1);
    const qint64 bytes = 2 * qint64(result.plane.size());
    if (file.read(reinterpret_cast<char*>(result.plane.data()), bytes) != bytes) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    return result;
}

QByteArray slotInfoText(const QString& colorSpace, const QString& activeChannel)
{
    return colorSpace.toUtf8() + "\r\n" + activeChannel.toUtf8() + "\r\n";
}

std::optional<SlotInfo> parseSlotInfo(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2) return std::nullopt;
    auto line = [&](int i) {
        QByteArray l = lines[i];
        if (l.endsWith('\r')) l.chop(1);
        return QString::fromUtf8(l).left(20);
    };
    return SlotInfo{line(0), line(1)};
}

FileResult saveUndoSlot(const QString& folder, int depth, int undoLevel, const EditorDocument& doc)
{
    if (!QDir().mkpath(folder)) return FileResult::failure(folder + QStringLiteral(": the folder cannot be created"));
    depth = std::clamp(depth, 1, MaxUndoDepth);

    // The new slot is written beside the ring first. Only when all four files are complete does
    // the ring move on and the slot take its place as slot 0: a write that fails (a full disk)
    // leaves every slot as it was, and no partial slot ever joins the history.
    auto discardStaged = [&folder] {
        for (const char* ext : allExtensions) removeIfExists(stagedSlotPath(folder, ext));
    };
    auto fail = [&](const QString& path, const FileResult& r) {
        discardStaged();
        return FileResult::failure(path + QStringLiteral(": ") + r.error);
    };
    const QString infPath = stagedSlotPath(folder, "inf");
    if (FileResult r = writeInPlace(infPath, slotInfoText(doc.ColorSpace, doc.ActiveChannel)); !r)
        return fail(undoSlotPath(folder, 0, "inf"), r);
    const ImagePlane* planes[3] = {&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane};
    for (int c = 0; c < 3; ++c) {
        if (FileResult r = writeSlotPlane(stagedSlotPath(folder, planeExtensions[c]), *planes[c], doc.ChannelSize[c + 1]); !r)
            return fail(undoSlotPath(folder, 0, planeExtensions[c]), r);
    }

    if (undoLevel > 0) {
        // Slots 0 .. k − 1 hold the undone work: drop them, slot j becomes slot j − k.
        for (int j = 0; j < undoLevel; ++j) deleteSlot(folder, j);
        for (int j = undoLevel; j <= std::max(depth, undoLevel); ++j) moveSlot(folder, j, j - undoLevel);
    }
    deleteSlot(folder, depth);
    for (int k = depth - 1; k >= 0; --k) moveSlot(folder, k, k + 1);
    for (const char* ext : allExtensions) {
        std::error_code ec;
        std::filesystem::rename(fsPath(stagedSlotPath(folder, ext)), fsPath(undoSlotPath(folder, 0, ext)), ec);
        if (ec) {
            deleteSlot(folder, 0);
            discardStaged();
            return FileResult::failure(undoSlotPath(folder, 0, ext) + QStringLiteral(": ") +
                                       QString::fromStdString(ec.message()));
        }
    }
    return FileResult::success();
}

std::optional<UndoSlot> readUndoSlot(const QString& folder, int k, QString* error)
{
    UndoSlot slot;
    for (int c = 0; c < 3; ++c) {
        const QString path = undoSlotPath(folder, k, planeExtensions[c]);
        QString why;
        auto plane = readSlotPlane(path, &why);
        if (!plane) {
            if (error) *error = path + QStringLiteral(": ") + why;
            return std::nullopt;
        }
        slot.planes[c] = std::move(*plane);
    }
    const QString infPath = undoSlotPath(folder, k, "inf");
    if (QFileInfo(infPath).isFile())
        if (auto bytes = readWholeFile(infPath, nullptr, 4096)) slot.info = parseSlotInfo(*bytes);
    return slot;
}

QString snapshotFileName(std::uint16_t number, const QString& colorSpace, const QString& activeChannel)
{
    QString suffix = activeChannel;
    const int channel = activeChannel == QLatin1String("red")     ? 0
                        : activeChannel == QLatin1String("green") ? 1
                        : activeChannel == QLatin1String("blue")  ? 2
                                                                  : -1;
    static const char* const yiq[3] = {"luminance_Y", "chrom_I", "chrom_Q"};
    static const char* const xyz[3] = {"X", "Y", "Z"};
    static const char* const cmy[3] = {"cyan", "magenta", "yellow"};
    if (channel >= 0) {
        if (colorSpace == QLatin1String("YIQ")) suffix = QLatin1String(yiq[channel]);
        else if (colorSpace == QLatin1String("XYZ")) suffix = QLatin1String(xyz[channel]);
        else if (colorSpace == QLatin1String("CMY")) suffix = QLatin1String(cmy[channel]);
    }
    QString name = QStringLiteral("save_");
    if (number < 10) name += QLatin1Char('0');
    if (number < 100) name += QLatin1Char('0');
    return name + QString::number(number) + QLatin1Char('_') + suffix + QStringLiteral(".tmp");
}

FileResult writeSnapshot(const QString& path, const ImagePlane& layer, int w, int h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    QByteArray bytes = sizeHeader(w, h);
    bytes.resize(static_cast<qsizetype>(snapshotFileSize(w, h)), '\0');
    auto* out = reinterpret_cast<std::uint16_t*>(bytes.data() + 8);
    const int rows = std::clamp(layer.rows() - 1, 0, h);
    for (int x = 1; x <= w && x < layer.columns(); ++x)
        std::memcpy(out + std::size_t(x - 1) * h, layer[x] + 1, 2 * static_cast<std::size_t>(rows));
    return writeFileAtomically(path, bytes);
}

std::optional<Snapshot> readSnapshot(const QString& path, QString* error)
{
    QFile file;
    const auto opened = openPlaneFile(file, path, false, error);
    if (!opened) return std::nullopt;
    const int w = opened->w;
    const int h = opened->h;
    std::vector<std::uint16_t> samples(std::size_t(w) * std::size_t(h));
    const qint64 bytes = 2 * qint64(samples.size());
    if (bytes > 0 && file.read(reinterpret_cast<char*>(samples.data()), bytes) != bytes) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    Snapshot result;
    result.size = {w, h};
    result.plane.allocate(w + 1, h + 1);
    for (int x = 1; x <= w; ++x)
        std::memcpy(result.plane[x] + 1, samples.data() + std::size_t(x - 1) * h, 2 * std::size_t(h));
    return result;
}

// ---- The slot folder of a running copy ----

namespace {

// The lock file that marks a slot folder as held by a running copy.
constexpr const char* slotFolderLockName = "undo.lock";
// Slot folders tried before a copy gives up and shares the temp folder (as if unlocked).
constexpr int maxSlotFolders = 99;

} // namespace

UndoSlotFolder::UndoSlotFolder() = default;
UndoSlotFolder::~UndoSlotFolder() = default;
UndoSlotFolder::UndoSlotFolder(UndoSlotFolder&&) noexcept = default;
UndoSlotFolder& UndoSlotFolder::operator=(UndoSlotFolder&&) noexcept = default;

UndoSlotFolder UndoSlotFolder::claim(const QString& tempFolder)
{
    UndoSlotFolder result;
    result.path_ = tempFolder;
    for (int n = 1; n <= maxSlotFolders; ++n) {
        const QString folder = n == 1 ? tempFolder : tempFolder + QString::number(n) + QLatin1Char('/');
        if (!QDir().mkpath(folder)) break;
        auto lock = std::make_unique<QLockFile>(folder + QLatin1String(slotFolderLockName));
        // Only a live copy holds a folder, however long it has been running.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            // Slots another copy left in a folder of its own are no history of this one.
            if (n > 1)
                for (int k = 0; k <= MaxUndoDepth; ++k) deleteSlot(folder, k);
            result.path_ = folder;
            result.lock_ = std::move(lock);
            return result;
        }
        // Held by a live copy: try the next folder. Any other failure (a folder that cannot be
        // written) would repeat in every folder.
        if (lock->error() != QLockFile::LockFailedError) break;
    }
    return result;
}

} // namespace orv
