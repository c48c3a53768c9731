/*
 * Holds the one list of concrete formats and turns each row into a constant word. A user passes a
 * macro X to TOVIK_PIXEL_FORMATS, which expands it once per row. The helpers in formatwords build
 * the third column, and the expansion at the end defines a constant from it, named k plus the
 * first column. The format constants and the lookup table expand the same list, so a new row
 * reaches them all. Words must differ from row to row, since a lookup by properties takes the
 * first match.
 */
#pragma once

#include "libs/mediatypes/PixelFormatProperties.h"

// Every concrete pixel format, once: X(what follows "kPixelFormat_", its four-character name, its properties).
// clang-format off
#define TOVIK_PIXEL_FORMATS(X) \
    X(BGRA_4444_8u, "bgra", RGB(ChannelDepth::k8u, AlphaType::kStraight)) \
    X(BGRP_4444_8u, "bgrp", RGB(ChannelDepth::k8u, AlphaType::kPremultiplied)) \
    X(BGRX_4444_8u, "bgrx", RGB(ChannelDepth::k8u, AlphaType::kIgnored)) \
    X(BGRA_4444_15u, "bgaw", RGB(ChannelDepth::k15u, AlphaType::kStraight)) \
    X(BGRP_4444_15u, "bgpw", RGB(ChannelDepth::k15u, AlphaType::kPremultiplied)) \
    X(BGRX_4444_15u, "bgxw", RGB(ChannelDepth::k15u, AlphaType::kIgnored)) \
    X(BGRA_4444_32f, "bgaf", RGB(ChannelDepth::k32f, AlphaType::kStraight)) \
    X(BGRP_4444_32f, "bgpf", RGB(ChannelDepth::k32f, AlphaType::kPremultiplied)) \
    X(BGRX_4444_32f, "bgxf", RGB(ChannelDepth::k32f, AlphaType::kIgnored)) \
    X(BGRA_4444_32f_Linear, "bgal", RGB(ChannelDepth::k32f, AlphaType::kStraight) | kLinearLight) \
    X(BGRP_4444_32f_Linear, "bgpl", RGB(ChannelDepth::k32f, AlphaType::kPremultiplied) | kLinearLight) \
    X(BGRX_4444_32f_Linear, "bgxl", RGB(ChannelDepth::k32f, AlphaType::kIgnored) | kLinearLight) \
    X(ARGB_4444_8u, "argb", RGB(ChannelDepth::k8u, AlphaType::kStraight) | kAlternateOrder) \
    X(VUYA_4444_8u, "vuya", YCbCr444(AlphaType::kStraight)) \
    X(VUYA_4444_8u_709, "vua7", YCbCr444(AlphaType::kStraight) | k709) \
    X(VUYX_4444_8u, "vuyx", YCbCr444(AlphaType::kIgnored)) \
    X(VUYX_4444_8u_709, "vux7", YCbCr444(AlphaType::kIgnored) | k709) \
    X(UYVY_422_8u, "uyvy", kYCbCr422) \
    X(UYVY_422_8u_709, "uyv7", kYCbCr422 | k709) \
    X(YUYV_422_8u, "yuyv", kYCbCr422 | kAlternateOrder) \
    X(YUYV_422_8u_709, "yuy7", kYCbCr422 | kAlternateOrder | k709) \
    X(YUV_420_MPEG2_FIELD_PICTURE_PLANAR_8u_601, "2i6v", Planar(FormatFamily::kMPEG2Field) | kVideoRange) \
    X(YUV_420_MPEG2_FIELD_PICTURE_PLANAR_8u_601_FullRange, "2i6f", Planar(FormatFamily::kMPEG2Field)) \
    X(YUV_420_MPEG2_FIELD_PICTURE_PLANAR_8u_709, "2i7v", Planar(FormatFamily::kMPEG2Field) | k709 | kVideoRange) \
    X(YUV_420_MPEG2_FIELD_PICTURE_PLANAR_8u_709_FullRange, "2i7f", Planar(FormatFamily::kMPEG2Field) | k709) \
    X(YUV_420_MPEG2_FRAME_PICTURE_PLANAR_8u_601, "2p6v", Planar(FormatFamily::kMPEG2Frame) | kVideoRange) \
    X(YUV_420_MPEG2_FRAME_PICTURE_PLANAR_8u_601_FullRange, "2p6f", Planar(FormatFamily::kMPEG2Frame)) \
    X(YUV_420_MPEG2_FRAME_PICTURE_PLANAR_8u_709, "2p7v", Planar(FormatFamily::kMPEG2Frame) | k709 | kVideoRange) \
    X(YUV_420_MPEG2_FRAME_PICTURE_PLANAR_8u_709_FullRange, "2p7f", Planar(FormatFamily::kMPEG2Frame) | k709) \
    X(YUV_420_MPEG4_FIELD_PICTURE_PLANAR_8u_601, "4i6v", Planar(FormatFamily::kMPEG4Field) | kVideoRange) \
    X(YUV_420_MPEG4_FIELD_PICTURE_PLANAR_8u_601_FullRange, "4i6f", Planar(FormatFamily::kMPEG4Field)) \
    X(YUV_420_MPEG4_FIELD_PICTURE_PLANAR_8u_709, "4i7v", Planar(FormatFamily::kMPEG4Field) | k709 | kVideoRange) \
    X(YUV_420_MPEG4_FIELD_PICTURE_PLANAR_8u_709_FullRange, "4i7f", Planar(FormatFamily::kMPEG4Field) | k709) \
    X(YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_601, "4p6v", Planar(FormatFamily::kMPEG4Frame) | kVideoRange) \
    X(YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_601_FullRange, "4p6f", Planar(FormatFamily::kMPEG4Frame)) \
    X(YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_709, "4p7v", Planar(FormatFamily::kMPEG4Frame) | k709 | kVideoRange) \
    X(YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_709_FullRange, "4p7f", Planar(FormatFamily::kMPEG4Frame) | k709)
// clang-format on

// The words that the table is written in.
namespace tovikmediatypes::formatwords {

using namespace PixelFormatBits;

// 1 << 19 = 0x80000. Lookups by properties set the same bit before they compare, so a row without
// it could not be found.
inline constexpr uint32_t kConcrete = kValidity.Pack(FormatValidity::kConcrete);
// A modifier to be OR-ed onto a row; without it the matrix bits stay 0, which is kBT601.
inline constexpr uint32_t k709 = kMatrix.Pack(ColorMatrix::kBT709);
inline constexpr uint32_t kVideoRange = kRange.Pack(1);
inline constexpr uint32_t kAlternateOrder = kOrder.Pack(1);
inline constexpr uint32_t kLinearLight = kLinear.Pack(1);
inline constexpr uint32_t kYCbCr = kConcrete | kColorModel.Pack(1);
// 0x80001 | 0x80 | 0x800 = 0x80881. Depth and alpha stay 0, for 8 bits and no alpha.
inline constexpr uint32_t kYCbCr422 = kYCbCr | kVideoRange | kChroma.Pack(ChromaSampling::k422);

constexpr uint32_t RGB(ChannelDepth inDepth, AlphaType inAlpha)
{
    // Matrix, range, chroma and family stay 0: kBT601, full range, 4:4:4 and packed. Float with
    // straight alpha gives 0x80000 | 0xA | 0x300 = 0x8030A.
    return kConcrete | kDepth.Pack(inDepth) | kAlpha.Pack(inAlpha);
}

constexpr uint32_t YCbCr444(AlphaType inAlpha)
{
    // Chroma needs no bits because k444 is 0. Straight alpha gives 0x80381, and k709 makes that
    // 0x803A1.
    return kYCbCr | kVideoRange | kAlpha.Pack(inAlpha);
}

constexpr uint32_t Planar(FormatFamily inFamily)
{
    // Range is left to the row, so a row without kVideoRange is full range. kMPEG2Field gives
    // 0x80001 | 0x1800 | 0x48000 = 0xC9801.
    return kYCbCr | kChroma.Pack(ChromaSampling::k420) | kFamily.Pack(inFamily);
}

// Has to follow the helpers, as the rows' expressions are resolved here, inside this namespace;
// other expansions can use the finished constants.
#define TOVIK_DEFINE_WORD(id, name, word) inline constexpr uint32_t k##id = word;
TOVIK_PIXEL_FORMATS(TOVIK_DEFINE_WORD)
#undef TOVIK_DEFINE_WORD

} // namespace tovikmediatypes::formatwords
