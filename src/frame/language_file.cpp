/*
 * Reads a Windows module held in memory, indexes its raw-data resources, and parses the language
 * resources stored in them. fromBytes walks the headers down to the resource directory through the
 * Bytes reader, whose has() gates every read, and ResourceTree maps relative virtual addresses to
 * file offsets through the section table. The resulting PeResources keeps the whole file and, for
 * each resource, only an offset and size into it. rcdata hands out views into those kept bytes,
 * which parseLcHeader, stringResourceText and parseWindowResource decode with the same
 * bounds-checked reads, the last two through located and utf16Text.
 */
#include "frame/language_file.h"

#include <QFileInfo>

#include <algorithm>

#include "core/file_io.h"

namespace orv {

QString languageFilePath(const QString& executablePath)
{
    const QFileInfo info(executablePath);
    // completeBaseName drops only the last extension: for /opt/orv/orv.app.exe it gives orv.app,
    // so the result is /opt/orv/orv.app.lcf.
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".lcf");
}

namespace {

// Bounds-checked little-endian reads of a byte range.
class Bytes {
public:
    explicit Bytes(QByteArrayView bytes) : b_(bytes) {}

    qint64 size() const { return b_.size(); }
    // [offset, offset + length) lies inside the range.
    bool has(qint64 offset, qint64 length) const
    {
        // Written as length <= size - offset so that offset + length cannot overflow. With a
        // 10-byte range, (8, 2) and (10, 0) pass, while (8, 3) and (11, 0) fail.
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }
    // These reads do no checks of their own; every caller tests has() first.
    std::uint16_t u16(qint64 offset) const { return getLE<std::uint16_t>(b_.data() + offset); }
    std::uint32_t u32(qint64 offset) const { return getLE<std::uint32_t>(b_.data() + offset); }
    std::int32_t i32(qint64 offset) const { return getLE<std::int32_t>(b_.data() + offset); }
    QByteArrayView mid(qint64 offset, qint64 length) const { return b_.sliced(offset, length); }

private:
    QByteArrayView b_;
};

struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawPointer = 0;
};

constexpr std::uint32_t subdirectoryBit = 0x80000000u;
constexpr std::uint32_t rtRcdata = 10;

// Where the module's resource tree and its data lie in the file.
class ResourceTree {
public:
    // Keeps a reference to file, so the tree must not outlive the Bytes it was built from.
    ResourceTree(const Bytes& file, std::vector<Section> sections) : file_(file), sections_(std::move(sections)) {}

    // File offset of `length` bytes at `rva`; all of them must be raw data of one section.
    std::optional<qint64> fileOffset(std::uint32_t rva, qint64 length) const
    {
        for (const Section& s : sections_) {
            if (rva < s.virtualAddress) continue;
            const qint64 into = qint64(rva) - s.virtualAddress;
            // A section covers rva up to the larger of its virtual and raw sizes. The first
            // covering section decides, even when the bytes then do not fit its raw data.
            if (into >= std::max<qint64>(s.virtualSize, s.rawSize)) continue;
            // Example: a section at 0x1000 with 0x200 raw bytes, rva 0x11F0 and length 0x20 give
            // into 0x1F0, which leaves only 0x10 raw bytes, so nothing is returned.
            if (length > qint64(s.rawSize) - into) return std::nullopt;
            const qint64 offset = qint64(s.rawPointer) + into;
            if (!file_.has(offset, length)) return std::nullopt;
            return offset;
        }
        return std::nullopt;
    }

    // The raw bytes of the section that hold `rva`, from `rva` to the end of its raw data.
    std::optional<std::pair<qint64, qint64>> rawFrom(std::uint32_t rva) const
    {
        for (const Section& s : sections_) {
            if (rva < s.virtualAddress) continue;
            const qint64 into = qint64(rva) - s.virtualAddress;
            // Unlike fileOffset, only the raw size counts here, since the tree must be read from
            // bytes that are present in the file.
            if (into >= qint64(s.rawSize)) continue;
            const qint64 offset = qint64(s.rawPointer) + into;
            // The length is also cut at the end of the file, so a raw size that reaches past it
            // still yields the part that is present.
            const qint64 length = std::min<qint64>(qint64(s.rawSize) - into, file_.size() - offset);
            if (offset > file_.size() || length <= 0) return std::nullopt;
            return std::make_pair(offset, length);
        }
        return std::nullopt;
    }

private:
    const Bytes& file_;
    std::vector<Section> sections_;
};

// A resource directory: 16 bytes, then its named and numbered 8-byte entries.
struct Directory {
    qint64 offset = 0;  // from the root of the tree
    int entries = 0;
};

} // namespace

std::optional<PeResources> PeResources::fromBytes(QByteArray bytes, QString* error)
{
    // Every refusal goes through fail, which fills error only when one was passed.
    const auto fail = [error](const char* why) -> std::optional<PeResources> {
        if (error) *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    // The size is checked first, so a larger array is not parsed at all.
    if (bytes.size() > MaxLanguageFileSize) return fail("the file is larger than 64 MiB");
    const Bytes file(bytes);

    // MZ header, PE signature, file header.
    if (!file.has(0, 64) || file.u16(0) != 0x5A4D) return fail("no MZ header");
    // e_lfanew is read as unsigned, so it is never negative; has() then rejects any value past the
    // file.
    const qint64 pe = file.u32(0x3C);
    if (!file.has(pe, 24) || file.u32(pe) != 0x00004550u) return fail("no PE header");
    // The section count and the optional-header size are 16-bit, so 40 times the count stays far
    // from overflow.
    const int sectionCount = file.u16(pe + 6);
    const qint64 optionalSize = file.u16(pe + 20);
    const qint64 optional = pe + 24;
    // At least two bytes are needed for the magic that is read next.
    if (!file.has(optional, optionalSize) || optionalSize < 2) return fail("the optional header is truncated");

    // Optional header: where the data directories are for PE32 and PE32+.
    qint64 countAt = 0, directoriesAt = 0;
    switch (file.u16(optional)) {
    // countAt is the offset of the data-directory count within the optional header, and
    // directoriesAt is the offset of the first directory. PE32+ has wider fields before them,
    // hence 16 more bytes.
    case 0x10B: countAt = 92; directoriesAt = 96; break;
    case 0x20B: countAt = 108; directoriesAt = 112; break;
    default: return fail("neither a PE32 nor a PE32+ module");
    }
    if (optionalSize < countAt + 4) return fail("the optional header is truncated");
    const std::uint32_t directoryCount = file.u32(optional + countAt);
    constexpr int resourceDirectory = 2;
    // The resource directory is entry 2, and each entry is 8 bytes. For PE32 it lies at 96 + 16 =
    // 112, so the header must be at least 120 bytes long.
    const qint64 resourceEntry = directoriesAt + 8 * resourceDirectory;
    if (directoryCount <= resourceDirectory || optionalSize < resourceEntry + 8) return fail("the module has no resources");
    const std::uint32_t rootRva = file.u32(optional + resourceEntry);
    const std::uint32_t rootSize = file.u32(optional + resourceEntry + 4);
    if (rootRva == 0 || rootSize == 0) return fail("the module has no resources");

    // Section table.
    const qint64 sectionTable = optional + optionalSize;
    if (!file.has(sectionTable, 40 * qint64(sectionCount))) return fail("the section table is truncated");
    std::vector<Section> sections;
    sections.reserve(static_cast<std::size_t>(sectionCount));
    for (int i = 0; i < sectionCount; ++i) {
        const qint64 at = sectionTable + 40 * qint64(i);
        // Field offsets within a 40-byte section header: virtual address at 12, virtual size at 8,
        // raw size at 16 and raw pointer at 20, in the order of the Section members.
        sections.push_back({file.u32(at + 12), file.u32(at + 8), file.u32(at + 16), file.u32(at + 20)});
    }
    const ResourceTree tree(file, std::move(sections));

    // The resource tree: every directory, entry and name lies inside the tree's own bytes.
    const auto raw = tree.rawFrom(rootRva);
    if (!raw) return fail("the resource directory lies outside the file");
    const qint64 rootOffset = raw->first;
    // The view is cut to the smaller of the raw bytes left and the size the data directory
    // declares. Every offset inside the tree is therefore relative to its root and bounded by
    // both.
    const Bytes rsrc(QByteArrayView(bytes).sliced(rootOffset, std::min<qint64>(raw->second, rootSize)));

    const auto directoryAt = [&rsrc](std::uint32_t offset) -> std::optional<Directory> {
        if (!rsrc.has(offset, 16)) return std::nullopt;
        // The named and numbered entry counts are two 16-bit fields, so there are at most 131070
        // entries, and all of them are checked as one range before any is read.
        const int count = rsrc.u16(offset + 12) + rsrc.u16(offset + 14);
        if (!rsrc.has(qint64(offset) + 16, 8 * qint64(count))) return std::nullopt;
        return Directory{offset, count};
    };
    const auto entryName = [&](const Directory& d, int i) { return rsrc.u32(d.offset + 16 + 8 * qint64(i)); };
    const auto entryData = [&](const Directory& d, int i) { return rsrc.u32(d.offset + 16 + 8 * qint64(i) + 4); };

    const auto root = directoryAt(0);
    if (!root) return fail("the resource directory is truncated");
    PeResources module;
    // Only type entries with id 10 are followed; other types are skipped without checks. If no
    // such type exists, the module is returned with no entries.
    for (int t = 0; t < root->entries; ++t) {
        if (entryName(*root, t) != rtRcdata) continue;
        const std::uint32_t typeData = entryData(*root, t);
        if (!(typeData & subdirectoryBit)) return fail("the raw-data resources have no directory");
        const std::uint32_t namesAt = typeData & ~subdirectoryBit;
        // A directory met again on the way down is a loop.
        if (namesAt == 0) return fail("the resource directory loops");
        const auto names = directoryAt(namesAt);
        if (!names) return fail("a resource directory leaves the resource section");
        for (int n = 0; n < names->entries; ++n) {
            Entry entry;
            const std::uint32_t name = entryName(*names, n);
            if (name & subdirectoryBit) {
                // A name with the top bit set is the offset of a length-prefixed UTF-16 string
                // whose length counts characters: a length of 5 means 10 bytes after the 2-byte
                // count.
                const qint64 at = name & ~subdirectoryBit;
                if (!rsrc.has(at, 2)) return fail("a resource name leaves the resource section");
                const qint64 length = 2 * qint64(rsrc.u16(at));
                if (!rsrc.has(at + 2, length)) return fail("a resource name leaves the resource section");
                entry.name = decodeUtf16Le(rsrc.mid(at + 2, length));
            } else {
                if (name > 0xFFFFu) return fail("a resource id is out of range");
                entry.numeric = true;
                entry.name = QString::number(name);
            }
            const std::uint32_t nameData = entryData(*names, n);
            if (!(nameData & subdirectoryBit)) return fail("a resource has no language directory");
            const std::uint32_t languagesAt = nameData & ~subdirectoryBit;
            // The language directory may not point back to the root or to the names directory just
            // read.
            if (languagesAt == 0 || languagesAt == namesAt) return fail("the resource directory loops");
            const auto languages = directoryAt(languagesAt);
            if (!languages) return fail("a resource directory leaves the resource section");
            if (languages->entries == 0) continue;  // a resource without data: as if absent
            // The first language holds the data; a further directory below it is refused.
            const std::uint32_t dataAt = entryData(*languages, 0);
            if (dataAt & subdirectoryBit) return fail("the resource directory is deeper than three levels");
            // A data entry is 16 bytes; its first two 32-bit words are the data's address and
            // size.
            if (!rsrc.has(dataAt, 16)) return fail("a resource data entry leaves the resource section");
            const std::uint32_t dataRva = rsrc.u32(dataAt);
            const qint64 dataSize = rsrc.u32(dataAt + 4);
            // The data address is a virtual address, so it is mapped through the section table
            // rather than the tree, and it must fit whole within one section's raw bytes.
            const auto offset = tree.fileOffset(dataRva, dataSize);
            if (!offset) return fail("a resource's data lies outside the file");
            entry.offset = *offset;
            entry.size = dataSize;
            // Every resource is appended to entries_, but for a repeated name or id the index
            // keeps the first one. Names are keyed in upper case, so Dialog and DIALOG collide.
            const int index = static_cast<int>(module.entries_.size());
            if (entry.numeric) {
                if (!module.byId_.contains(name)) module.byId_.insert(name, index);
            } else {
                const QString key = entry.name.toUpper();
                if (!module.byName_.contains(key)) module.byName_.insert(key, index);
            }
            module.entries_.push_back(std::move(entry));
        }
        break;  // the first raw-data type entry holds them all
    }
    // The bytes move into the result only now, since file and rsrc are views into them until this
    // point. Entry offsets index these kept bytes.
    module.bytes_ = std::move(bytes);
    return module;
}

std::optional<PeResources> PeResources::open(const QString& path, QString* error)
{
    const auto bytes = readWholeFile(path, error, MaxLanguageFileSize);
    if (!bytes) return std::nullopt;
    // A failed read returns nothing before any parsing.
    return fromBytes(*bytes, error);
}

std::optional<QByteArrayView> PeResources::rcdata(const QString& name) const
{
    // The name lookup comes first, so a resource named by the text 12 wins over the resource with
    // id 12.
    int index = byName_.value(name.toUpper(), -1);
    if (index < 0) {
        // A decimal name also finds the resource of that numeric id.
        const bool decimal = !name.isEmpty() && name.size() <= 5 &&
                             std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        // Allowing at most five digits keeps toUInt within range. For example, 0042 finds id 42,
        // while 70000 exceeds 0xFFFF and finds nothing.
        if (decimal && name.toUInt() <= 0xFFFFu) index = byId_.value(name.toUInt(), -1);
    }
    if (index < 0) return std::nullopt;
    const Entry& e = entries_[static_cast<std::size_t>(index)];
    // The offset and size were checked against the file in fromBytes.
    return QByteArrayView(bytes_).sliced(e.offset, e.size);
}

std::optional<LcHeader> parseLcHeader(QByteArrayView resource)
{
    const Bytes r(resource);
    // 16 bytes hold the magic, the flags and the count; a count of 3 then needs 28 bytes in all.
    if (r.size() <= 15 || resource.first(8) != QByteArrayView("LCHEADER")) return std::nullopt;
    LcHeader header;
    header.flags = r.u32(8);
    const qint64 count = r.u32(12);
    // The count is an unsigned 32-bit value held in qint64, so 4 times it cannot overflow.
    if (!r.has(16, 4 * count)) return std::nullopt;
    header.locales.reserve(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i) header.locales.push_back(r.u32(16 + 4 * i));
    return header;
}

QString decodeUtf16Le(QByteArrayView bytes)
{
    // One character for each two bytes; an odd last byte is left out, so 5 bytes give 2
    // characters.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        *out++ = QChar(getLE<std::uint16_t>(bytes.data() + i));
    if (text.isNull()) text = QString(QLatin1String(""));
    return text;
}

namespace {

// The text an 8-byte (offset, length) entry at `entryAt` locates, offsets counted from `base`.
// Nothing when the entry or its text leaves the resource, or the length is negative.
std::optional<QByteArrayView> located(const Bytes& r, qint64 entryAt, qint64 base)
{
    if (!r.has(entryAt, 8)) return std::nullopt;
    // The offset is unsigned and added to base in 64 bits, so it cannot wrap. The length is
    // signed, and a negative length means no text.
    const qint64 offset = base + r.u32(entryAt);
    const qint64 length = r.i32(entryAt + 4);
    if (length < 0 || !r.has(offset, length)) return std::nullopt;
    return r.mid(offset, length);
}

std::optional<QString> utf16Text(const Bytes& r, qint64 entryAt, qint64 base)
{
    const auto bytes = located(r, entryAt, base);
    // An odd byte count is refused rather than decoded.
    if (!bytes || bytes->size() % 2 != 0) return std::nullopt;
    return decodeUtf16Le(*bytes);
}

} // namespace

std::optional<QString> stringResourceText(QByteArrayView resource, int column)
{
    if (column < 0) return std::nullopt;
    // Column entries are 8 bytes each from the start of the resource, and text offsets count from
    // 0, so the entry for column 2 is at byte 16.
    return utf16Text(Bytes(resource), 8 * qint64(column), 0);
}

std::optional<std::vector<PropertyRecord>> parseWindowResource(QByteArrayView resource, int language)
{
    const Bytes r(resource);
    if (language < 0 || !r.has(0, 4)) return std::nullopt;
    const qint64 unused = r.u32(0);
    // Example: L = 2 puts C at bytes 6 to 9 and starts the entry array at byte 10.
    if (!r.has(4 + unused, 4)) return std::nullopt;
    const qint64 count = r.u32(4 + unused);
    const qint64 entries = 8 + unused;
    if (!r.has(entries, 8 * count)) return std::nullopt;
    std::vector<PropertyRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        // Only the first 32 bits of each entry are used: the record's offset from the start of the
        // entry array.
        const qint64 record = entries + r.u32(entries + 8 * i);
        const auto key = located(r, record, record);
        if (!key) continue;
        // The key is entry 0 of the record and language i's text is entry 1 + i, both with offsets
        // from the record's start. A bad text entry yields an empty optional; the record is still
        // kept.
        records.push_back({key->toByteArray(), utf16Text(r, record + 8 * (1 + qint64(language)), record)});
    }
    return records;
}

} // namespace orv
