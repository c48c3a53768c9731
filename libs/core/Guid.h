#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tovikcore {

// The layout in which identifiers stand in public records and frame headers.
struct PlatformGUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
static_assert(sizeof(PlatformGUID) == 16);

// A 128-bit identifier, nil by default.
class Guid {
public:
    static constexpr size_t kTextLength = 36;

    constexpr Guid() = default;
    explicit Guid(const PlatformGUID& inPlatform);
    // Reads the 36-character form in either case. Any other text gives the nil identifier.
    explicit Guid(std::string_view inText);

    // Makes no system call, but for seeding on a thread's first use.
    static Guid CreateUnique();
    // The same content gives the same identifier, in every process.
    static Guid CreateFromContent(std::string_view inContent);

    bool IsNil() const { return *this == Guid(); }
    PlatformGUID GetPlatformGUID() const;
    // The 36-character form, in lower case.
    std::string AsUTF8String() const;
    std::u16string AsString() const;
    size_t Hash() const;

    auto operator<=>(const Guid&) const = default;

private:
    std::array<uint8_t, 16> mBytes{}; // In the order of the text form.
};

std::ostream& operator<<(std::ostream& ioStream, const Guid& inGuid);

} // namespace tovikcore

template <>
struct std::hash<tovikcore::Guid> {
    size_t operator()(const tovikcore::Guid& inGuid) const { return inGuid.Hash(); }
};
