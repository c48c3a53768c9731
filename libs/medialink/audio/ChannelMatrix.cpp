/*
 * Works out the gains that turn a decoder's channels into the wanted ones. MakeChannelMatrix tries
 * three ways in turn: mono is spread over the front, layouts that differ are mixed by speaker
 * place through libswresample, and what is left passes through by index. Labels and mix both start
 * from WithPlaces, so they agree on what a stream that merely counts its channels contains.
 */
#include "libs/medialink/audio/ChannelMatrix.h"

#include <algorithm>
#include <bit>
#include <numbers>
#include <optional>

namespace vantrel {
namespace {

using tovikmediatypes::AudioChannelLayout;
using Label = tovikmediatypes::AudioChannelDescription;

// From front left to side right, the labels are in FFmpeg's order.
constexpr int kFirstLabel = static_cast<int>(Label::kFrontLeft);
static_assert(AV_CHAN_FRONT_LEFT == 0 && static_cast<int>(Label::kSideRight) - kFirstLabel == AV_CHAN_SIDE_RIGHT);

AVChannelLayout WithPlaces(const AVChannelLayout& inLayout)
{
    AVChannelLayout layout{};
    // A single channel takes the default layout even when it is marked with a place, so mono is
    // labelled alike whatever its mask says.
    if (inLayout.order == AV_CHANNEL_ORDER_NATIVE && inLayout.nb_channels > 1)
        av_channel_layout_from_mask(&layout, inLayout.u.mask);
    else
        av_channel_layout_default(&layout, inLayout.nb_channels);
    return layout;
}

AVChannel GetPlace(Label inLabel)
{
    return static_cast<AVChannel>(static_cast<int>(inLabel) - kFirstLabel);
}

// Nothing unless every label is a place of its own.
std::optional<AVChannelLayout> ToPlaces(const AudioChannelLayout& inLabels)
{
    uint64_t mask = 0;
    for (const Label label : inLabels) {
        if (label >= Label::kFrontLeft && label <= Label::kSideRight)
            mask |= uint64_t{1} << GetPlace(label);
    }
    AVChannelLayout layout{};
    // A repeated label sets no new bit, so left, left, right gives two bits for three labels and
    // is refused. An empty list passes the count, but FFmpeg rejects a zero mask.
    if (std::popcount(mask) != std::ssize(inLabels) || av_channel_layout_from_mask(&layout, mask) < 0)
        return std::nullopt;
    return layout;
}

// With one decoded channel each row is a single gain. Left, right, center gives 0, 0, 1, and left,
// right gives 1, 1. Without any of these fronts every channel gets the sound, so that it is not
// lost.
std::vector<double> SpreadMono(const AudioChannelLayout& inWanted)
{
    const bool hasCenter = std::ranges::count(inWanted, Label::kFrontCenter) > 0;
    const auto isFront = [hasCenter](Label inLabel) {
        return hasCenter ? inLabel == Label::kFrontCenter
                         : inLabel == Label::kFrontLeft || inLabel == Label::kFrontRight;
    };
    const bool hasFront = std::ranges::any_of(inWanted, isFront);
    std::vector<double> gains;
    for (const Label label : inWanted)
        gains.push_back(!hasFront || isFront(label) ? 1 : 0);
    return gains;
}

std::optional<std::vector<double>> MixByPlace(const AVChannelLayout& inDecoded, const AudioChannelLayout& inWanted)
{
    constexpr double kHalfPower = 1 / std::numbers::sqrt2;
    const std::optional<AVChannelLayout> wanted = ToPlaces(inWanted);
    std::vector<double> full(kMaxChannels * kMaxChannels);
    if (!wanted || inDecoded.order != AV_CHANNEL_ORDER_NATIVE ||
        swr_build_matrix2(&inDecoded, &*wanted, kHalfPower, kHalfPower, 0, 1, 1, full.data(), kMaxChannels,
                          AV_MATRIX_ENCODING_NONE, nullptr) < 0)
        return std::nullopt;

    std::vector<double> gains;
    for (const Label label : inWanted) {
        // The rows come in FFmpeg's order, kMaxChannels apart, while the caller's labels may be in
        // another. For right, left this takes the row at 64 first and then the one at 0.
        const auto row = full.begin() + av_channel_layout_index_from_channel(&*wanted, GetPlace(label)) * kMaxChannels;
        gains.insert(gains.end(), row, row + inDecoded.nb_channels);
    }
    return gains;
}

std::vector<double> PassByPosition(size_t inDecodedCount, size_t inWantedCount)
{
    std::vector<double> gains(inWantedCount * inDecodedCount);
    // Surplus decoded channels are dropped and surplus wanted ones stay silent: two into three
    // sets gains 0 and 3 of six.
    for (size_t channel = 0; channel < std::min(inDecodedCount, inWantedCount); ++channel)
        gains[channel * inDecodedCount + channel] = 1;
    return gains;
}

} // namespace

AudioChannelLayout GetChannelLabels(const AVChannelLayout& inLayout)
{
    const AVChannelLayout layout = WithPlaces(inLayout);
    AudioChannelLayout labels;
    for (int channel = 0; channel < layout.nb_channels; ++channel) {
        const AVChannel place = av_channel_layout_channel_from_index(&layout, channel);
        const bool hasLabel = place >= AV_CHAN_FRONT_LEFT && place <= AV_CHAN_SIDE_RIGHT;
        labels.push_back(hasLabel ? Label{kFirstLabel + place} : Label::kDiscrete);
    }
    return labels;
}

std::vector<double> MakeChannelMatrix(const AVChannelLayout& inDecoded, const AudioChannelLayout& inWanted)
{
    if (inDecoded.nb_channels == 1)
        return SpreadMono(inWanted);
    // The comparison includes the order, so equal labels in another order are still mixed into
    // place. Identical ones skip the mix and pass unchanged.
    if (GetChannelLabels(inDecoded) != inWanted) {
        if (auto gains = MixByPlace(WithPlaces(inDecoded), inWanted))
            return *std::move(gains);
    }
    return PassByPosition(inDecoded.nb_channels, inWanted.size());
}

} // namespace vantrel
