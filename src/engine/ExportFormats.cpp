/*
 * Lays out the encoder's formats and presets as the flat lists that hosts read. Each format gets
 * an identifier computed from its type, and Find turns such an identifier back into the type
 * without a lookup table. The entries hold bare pointers to texts owned elsewhere: by the
 * ExportFormats object for formats, by the caller's map for presets.
 */
#include "engine/ExportFormats.h"

#include "engine/Conversions.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace NuvexaIF {
namespace {

constexpr uint8_t kIdentifierFill = 0xFB;

_NXGUID MakeIdentifier(const vantrel::EncoderType& inType)
{
    // Find undoes exactly this split, so both must change together. A codeA of 0x12345678 puts
    // 0x1234 in data2 and 0x5678 in data3, and codeB fills data1.
    tovikcore::PlatformGUID identifier{inType.codeB, uint16_t(inType.codeA >> 16), uint16_t(inType.codeA), {}};
    std::ranges::fill(identifier.data4, kIdentifierFill);
    return ConvertToNXGUID(tovikcore::Guid(identifier));
}

// Both lists are a count, a word of padding and the entries.
template <typename Entry>
std::vector<std::byte> MakeList(const std::vector<Entry>& inEntries)
{
    const uint32_t head[] = {static_cast<uint32_t>(inEntries.size()), 0};
    // Three entries of 24 bytes make 8 + 72 = 80 bytes; no entries leave just the head with a
    // count of 0.
    std::vector<std::byte> list(sizeof head + inEntries.size() * sizeof(Entry));
    std::memcpy(list.data(), head, sizeof head);
    std::ranges::copy(std::as_bytes(std::span(inEntries)), list.begin() + sizeof head);
    return list;
}

} // namespace

ExportFormats::ExportFormats(std::vector<vantrel::ExportFormat> inFormats) : mFormats(std::move(inFormats))
{
    // Must come before any c_str() is taken, because sorting moves the strings and a short text
    // may lie inside its string object.
    std::ranges::sort(mFormats, {}, &vantrel::ExportFormat::name);
    std::vector<NXExportFormat> entries;
    for (const auto& [name, type, extension, presets] : mFormats)
        entries.push_back({name.c_str(), type.codeA, type.codeB, MakeIdentifier(type), extension.c_str()});
    mList = MakeList(entries);
    // The host is told this size however many formats there are.
    mList.resize(std::max(mList.size(), sizeof(NXExportFormatList)));
}

std::optional<vantrel::EncoderType> ExportFormats::Find(const _NXGUID& inFormat) const
{
    const tovikcore::PlatformGUID identifier = ConvertFromNXGUID(inFormat).GetPlatformGUID();
    const vantrel::EncoderType type{uint32_t{identifier.data2} << 16 | identifier.data3, identifier.data1};
    // An identifier can be taken apart whatever it holds, so the type counts only if the encoder
    // offered it.
    if (std::ranges::count(mFormats, type, &vantrel::ExportFormat::type) == 0)
        return std::nullopt;
    return type;
}

std::vector<std::byte> MakePresetList(const std::map<tovikcore::Guid, vantrel::PresetInfo>& inPresets)
{
    std::vector<NXExportPreset> entries;
    for (const auto& [id, preset] : inPresets)
        entries.push_back({preset.name.c_str(), ConvertToNXGUID(id)});
    return MakeList(entries);
}

} // namespace NuvexaIF
