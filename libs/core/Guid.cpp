#include "libs/core/Guid.h"

#include "libs/core/Text.h"

#include <boost/endian/conversion.hpp>
#include <boost/uuid/name_generator_sha1.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <bit>
#include <random>

namespace tovikcore {
namespace {

using Bytes = std::array<uint8_t, 16>;

// The text form spells the three leading fields with their most significant byte first.
PlatformGUID SwapFields(PlatformGUID inValue)
{
    boost::endian::native_to_big_inplace(inValue.data1);
    boost::endian::native_to_big_inplace(inValue.data2);
    boost::endian::native_to_big_inplace(inValue.data3);
    return inValue;
}

Bytes Parse(std::string_view inText)
{
    if (inText.size() != Guid::kTextLength)
        return {};
    try {
        return std::bit_cast<Bytes>(boost::uuids::string_generator()(inText.begin(), inText.end()));
    } catch (const std::runtime_error&) {
        return {};
    }
}

std::mt19937 MakeRandomEngine()
{
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), entropy(), entropy()};
    return std::mt19937(seed);
}

} // namespace

Guid::Guid(const PlatformGUID& inPlatform) : mBytes(std::bit_cast<Bytes>(SwapFields(inPlatform))) {}

Guid::Guid(std::string_view inText) : mBytes(Parse(inText)) {}

Guid Guid::CreateUnique()
{
    // Unlike Boost's own generator it has no destructor, so a thread that ends has nothing of ours left to run.
    thread_local std::mt19937 tRandom = MakeRandomEngine();
    Guid guid;
    guid.mBytes = std::bit_cast<Bytes>(boost::uuids::basic_random_generator<std::mt19937>(tRandom)());
    return guid;
}

Guid Guid::CreateFromContent(std::string_view inContent)
{
    const boost::uuids::name_generator_sha1 generator(boost::uuids::uuid{});
    Guid guid;
    guid.mBytes = std::bit_cast<Bytes>(generator(inContent.data(), inContent.size()));
    return guid;
}

PlatformGUID Guid::GetPlatformGUID() const
{
    return SwapFields(std::bit_cast<PlatformGUID>(mBytes));
}

std::string Guid::AsUTF8String() const
{
    return to_string(std::bit_cast<boost::uuids::uuid>(mBytes));
}

std::u16string Guid::AsString() const
{
    return AsciiToUTF16(AsUTF8String());
}

size_t Guid::Hash() const
{
    return hash_value(std::bit_cast<boost::uuids::uuid>(mBytes));
}

std::ostream& operator<<(std::ostream& ioStream, const Guid& inGuid)
{
    return ioStream << inGuid.AsUTF8String();
}

} // namespace tovikcore
