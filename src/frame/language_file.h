// The language file: a Windows module (PE32 or PE32+) that holds only raw-data resources, read
// here as plain bytes (no code of it runs), and the parsers of its resources. No widgets.
//
// Resources (all RT_RCDATA, integers little-endian, language texts UTF-16LE):
//   "LCHEADER"        "LCHEADER", flags (bit 0: string resources have one extra leading
//                     column), N, then N locale identifiers;
//   "<decimal id>"    a string resource: one 8-byte entry per column (offset of the text from
//                     the start of the resource, signed length in bytes, negative = no text);
//   "TFORM11" …       a window's texts: length L, L unused bytes, count C, C 8-byte entries whose
//                     first 32 bits locate a property record from the start of the entry array.
//   Property record:  8-byte entries (offset from the start of the record, signed length);
//                     entry 0 the key "Component-Path" (8-bit), entry 1 + i the text of
//                     language i.
//
// The file comes from outside: every offset, length and count is checked against the file and
// the resource it lies in before a byte is read. A fault in the module's structure refuses the
// whole file; a fault in one entry of a resource counts as "no text" for that entry.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace orv {

// Larger language files are refused without being read.
inline constexpr qint64 MaxLanguageFileSize = qint64(64) << 20;

// The language file of the program at `executablePath`: its folder, its name without the last
// extension, ".lcf".
QString languageFilePath(const QString& executablePath);

// The raw-data resources of a resource-only Windows module.
class PeResources {
public:
    // One raw-data resource: its name (a numeric id written in decimal) and where its first
    // language's data lies in the file.
    struct Entry {
        QString name;
        bool numeric = false;
        qint64 offset = 0;
        qint64 size = 0;
    };

    // Checks the module's structure (MZ and PE headers, optional header of PE32 or PE32+, section
    // table, resource directory: type → name → first language → data) and indexes its raw-data
    // resources. Nothing, with the reason in `error`, for a file that is larger than
    // MaxLanguageFileSize, truncated, not such a module, or whose resource tree leaves the file,
    // loops or is deeper than three levels.
    static std::optional<PeResources> fromBytes(QByteArray bytes, QString* error = nullptr);
    // The same for the file at `path` (read through the program's file-reading rule).
    static std::optional<PeResources> open(const QString& path, QString* error = nullptr);

    // The data of the raw-data resource `name`: a resource of that name compared ignoring case,
    // or, for a decimal name, the resource of that numeric id. Nothing when there is none.
    std::optional<QByteArrayView> rcdata(const QString& name) const;

    // Every raw-data resource in the order of the resource directory.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    QByteArray bytes_;
    std::vector<Entry> entries_;
    QHash<QString, int> byName_;        // upper-case name → entry
    QHash<std::uint32_t, int> byId_;    // numeric id → entry
};

// The "LCHEADER" resource.
struct LcHeader {
    std::uint32_t flags = 0;
    std::vector<std::uint32_t> locales;
    // The column of language `position` in the string resources.
    int stringColumn(int position) const { return position + static_cast<int>(flags & 1u); }
};

// Nothing when the resource is 15 bytes or shorter, lacks the magic, or is too short for its N
// locale identifiers (16 + 4N bytes).
std::optional<LcHeader> parseLcHeader(QByteArrayView resource);

// UTF-16LE bytes (an even number) as text; an empty text is empty, not null.
QString decodeUtf16Le(QByteArrayView bytes);

// Column `column` of a string resource. Nothing ("no text") when the column's entry lies outside
// the resource, its length is negative or odd, or its text leaves the resource.
std::optional<QString> stringResourceText(QByteArrayView resource, int column);

// One property record of a window resource with the chosen language.
struct PropertyRecord {
    QByteArray key;                   // "Component-Path", 8-bit
    std::optional<QString> text;      // nothing: the language has no text here
};

// The property records of a window resource in file order, with the text of language
// `language` (entry 1 + language). Nothing when L or C do not fit the resource; a record whose
// entries or key leave the resource is left out; a bad text entry counts as no text.
std::optional<std::vector<PropertyRecord>> parseWindowResource(QByteArrayView resource, int language);

} // namespace orv
