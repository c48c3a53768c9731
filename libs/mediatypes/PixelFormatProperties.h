/*
 * Packs what describes a pixel format into one 32-bit word and reads it back. The enums give the
 * values, each BitGroup gives the place of one value, and PixelFormatProperties unpacks them on
 * demand, so the word is its only state. The groups fill bits 0 to 20 without gaps or overlap, and
 * the table of formats packs its words through the same groups. Enumerator numbers are therefore
 * part of the word, and changing one changes the words of the formats that use it.
 */
#pragma once

#include <array>
#include <cstdint>

namespace tovikmediatypes {

// 15u runs from 0 to 32768 in 16 bits.
enum class ChannelDepth : uint32_t { k8u = 0, k15u = 1, k32f = 5 };

// RGB formats say kBT601.
enum class ColorMatrix : uint32_t { kBT601 = 0, kBT709 = 1 };

// An ignored alpha channel is filled opaque.
enum class AlphaType : uint32_t { kNone = 0, kIgnored = 1, kPremultiplied = 2, kStraight = 3 };

enum class ChromaSampling : uint32_t { k444 = 0, k422 = 1, k411 = 2, k420 = 3 };

// From kMPEG2Field to kOtherFrame the pixels are planar, with chroma sited by field or by frame.
enum class FormatFamily : uint32_t {
    // Zero, so a word that packs no family is a packed one.
    kPacked = 0,
    kFirstDV = 1,
    kLastDV = 8,
    kMPEG2Field = 9,
    kMPEG2Frame = 10,
    kMPEG4Field = 11,
    kMPEG4Frame = 12,
    kOtherField = 13,
    kOtherFrame = 14,
    kAny = 15,
};

enum class FormatValidity : uint32_t { kAny = 0, kConcrete = 1, kInvalid = 2 };

// One group of bits in the properties word.
struct BitGroup {
    uint32_t shift;
    uint32_t width;

    constexpr uint32_t Mask() const { return ((1u << width) - 1) << shift; }
    constexpr uint32_t Unpack(uint32_t inWord) const { return (inWord & Mask()) >> shift; }
    // The shift binds before the mask, so bits that don't fit the group are dropped:
    // kDepth.Pack(5) is 5 << 1 = 10 under mask 14, while kDepth.Pack(8) gives 0.
    constexpr uint32_t Pack(auto inValue) const { return static_cast<uint32_t>(inValue) << shift & Mask(); }
};

namespace PixelFormatBits {

inline constexpr BitGroup kColorModel{0, 1}; // 0 RGB, 1 YCbCr
inline constexpr BitGroup kDepth{1, 3};
inline constexpr BitGroup kReserved{4, 1};
inline constexpr BitGroup kMatrix{5, 2};
inline constexpr BitGroup kRange{7, 1}; // 0 full, 1 video
inline constexpr BitGroup kAlpha{8, 3};
inline constexpr BitGroup kChroma{11, 2};
inline constexpr BitGroup kOrder{13, 1}; // 0 BGRA, VUYA, UYVY; 1 ARGB, YUYV
inline constexpr BitGroup kLinear{14, 1};
inline constexpr BitGroup kFamily{15, 4};
inline constexpr BitGroup kValidity{19, 2};

// In the order of the public record's fields.
inline constexpr std::array kAll{kColorModel, kDepth, kReserved, kMatrix, kRange,   kAlpha,
                                 kChroma,     kOrder, kLinear,   kFamily, kValidity};

} // namespace PixelFormatBits

// The packed word that says what a format's pixels are.
struct PixelFormatProperties {
    // Family any is 15 << 15 = 0x78000, so a default word is not zero; a zero word would mean
    // packed with validity any.
    uint32_t word = PixelFormatBits::kFamily.Pack(FormatFamily::kAny);

    constexpr bool IsYCbCr() const { return PixelFormatBits::kColorModel.Unpack(word) != 0; }
    // A word from a host may hold a number that no enumerator names, such as depth 3; the cast
    // lets it through.
    constexpr ChannelDepth Depth() const { return ChannelDepth{PixelFormatBits::kDepth.Unpack(word)}; }
    constexpr ColorMatrix Matrix() const { return ColorMatrix{PixelFormatBits::kMatrix.Unpack(word)}; }
    constexpr bool IsVideoRange() const { return PixelFormatBits::kRange.Unpack(word) != 0; }
    constexpr AlphaType Alpha() const { return AlphaType{PixelFormatBits::kAlpha.Unpack(word)}; }
    constexpr ChromaSampling Chroma() const { return ChromaSampling{PixelFormatBits::kChroma.Unpack(word)}; }
    constexpr bool HasAlternateOrder() const { return PixelFormatBits::kOrder.Unpack(word) != 0; }
    constexpr bool IsLinear() const { return PixelFormatBits::kLinear.Unpack(word) != 0; }
    constexpr FormatFamily Family() const { return FormatFamily{PixelFormatBits::kFamily.Unpack(word)}; }
    constexpr FormatValidity Validity() const { return FormatValidity{PixelFormatBits::kValidity.Unpack(word)}; }

    constexpr bool IsConcrete() const { return Validity() == FormatValidity::kConcrete; }
    // The family alone isn't enough: the invalid word leaves its family bits at 0, which reads as
    // kPacked.
    constexpr bool IsPacked() const { return IsConcrete() && Family() == FormatFamily::kPacked; }
    // This and the planar test compare the family's number, so they rely on the enumerators' order
    // and don't look at the validity.
    constexpr bool IsDV() const { return Family() >= FormatFamily::kFirstDV && Family() <= FormatFamily::kLastDV; }
    constexpr bool IsMPEG2() const
    {
        return Family() == FormatFamily::kMPEG2Field || Family() == FormatFamily::kMPEG2Frame;
    }
    constexpr bool IsPlanar() const
    {
        return Family() >= FormatFamily::kMPEG2Field && Family() <= FormatFamily::kOtherFrame;
    }
    constexpr bool HasFieldChroma() const
    {
        return Family() == FormatFamily::kMPEG2Field || Family() == FormatFamily::kMPEG4Field ||
               Family() == FormatFamily::kOtherField;
    }
    // Only 4:4:4:4 frames hold their bottom row first.
    constexpr bool IsBottomRowFirst() const { return Chroma() == ChromaSampling::k444; }

    bool operator==(const PixelFormatProperties&) const = default;
};

inline constexpr PixelFormatProperties kPixelFormatProperties_Any{};
// Equals 2 << 19 = 0x100000.
inline constexpr PixelFormatProperties kPixelFormatProperties_Invalid{
    PixelFormatBits::kValidity.Pack(FormatValidity::kInvalid)};

} // namespace tovikmediatypes
