// Names of the languages a language file offers: Windows locale identifiers (LCIDs) as Qt
// locales, shown as "English (United States)". No widgets.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace orv {

struct LcidLocale {
    std::uint32_t lcid;
    QLocale::Language language;
    QLocale::Territory territory;
};

// Every locale identifier the program knows, in increasing order.
std::span<const LcidLocale> knownLcids();

// The language and territory of `lcid`; nothing for an identifier the program does not know.
std::optional<LcidLocale> lcidLocale(std::uint32_t lcid);

// "Language (Territory)" in English, e.g. "English (United States)"; "<unknown>" for an
// identifier the program does not know.
QString lcidDisplayName(std::uint32_t lcid);

} // namespace orv
