#include "libs/medialink/file/ends/TransportStreamEnd.h"

#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <span>

namespace vantrel {
namespace {

using ends::Bytes;
using ends::ReadExactly;

// Packets of 188 bytes, in some files after a prefix of 4 bytes or before 16 bytes of checks.
struct TransportFraming {
    int64_t size;
    int64_t syncAt;
};
constexpr TransportFraming kTransportFramings[] = {{188, 0}, {192, 4}, {204, 0}};
constexpr int64_t kTransportPacket = 188;
constexpr int64_t kLongestTransportPacket = 204;
constexpr uint8_t kSyncByte = 0x47;
// Enough to tell the framings apart.
constexpr int64_t kFramingPackets = 16;
constexpr int64_t kMaxTransportScanBytes = 64 << 20;
constexpr int64_t kTransportChunkPackets = 4096;
// The PES header as far as its length, and the longest that its optional fields may make it.
constexpr int64_t kPESFixedHeader = 6;
constexpr size_t kMaxPESHeader = 9 + 255;
// Zeros before a start code's 1 that a writer may add.
constexpr size_t kMaxLeadingZeros = 8;
constexpr uint8_t kFirstVideoStreamID = 0xE0;
constexpr uint8_t kLastVideoStreamID = 0xEF;

// What the checks below need of one transport packet of the stream; none where it is malformed.
struct TransportPacket {
    bool hasError = false;
    bool startsUnit = false;
    // Its adaptation field is longer than the fields that its flags announce: it fills the room that the data left.
    bool isStuffed = false;
    std::span<const uint8_t> payload;
};

int GetPID(std::span<const uint8_t> inPacket)
{
    return (inPacket[1] & 0x1F) << 8 | inPacket[2];
}

std::optional<TransportPacket> ParseTransportPacket(std::span<const uint8_t> inPacket)
{
    constexpr uint8_t kScrambled = 0xC0;
    constexpr uint8_t kHasAdaptation = 0x20;
    constexpr uint8_t kHasPayload = 0x10;
    if ((inPacket[3] & kScrambled) || !(inPacket[3] & (kHasAdaptation | kHasPayload)))
        return std::nullopt;
    TransportPacket packet;
    packet.hasError = inPacket[1] & 0x80;
    packet.startsUnit = inPacket[1] & 0x40;
    const bool hasPayload = inPacket[3] & kHasPayload;
    size_t payloadAt = 4;
    if (inPacket[3] & kHasAdaptation) {
        const size_t length = inPacket[4];
        payloadAt = 5 + length;
        if (hasPayload ? payloadAt >= kTransportPacket : payloadAt != kTransportPacket)
            return std::nullopt;
        // The flags' byte, then the fields that its bits announce: the two clock references, the splice countdown,
        // and private data and an extension that give their own lengths.
        size_t announced = 0;
        if (length > 0) {
            const uint8_t flags = inPacket[5];
            announced = 1 + ((flags & 0x10) ? 6 : 0) + ((flags & 0x08) ? 6 : 0) + ((flags & 0x04) ? 1 : 0);
            for (const uint8_t sized : {0x02, 0x01}) {
                if (!(flags & sized))
                    continue;
                if (announced >= length)
                    return std::nullopt;
                announced += 1 + inPacket[5 + announced];
            }
            if (announced > length)
                return std::nullopt;
        }
        // A field of no length is the one byte that fills the packet.
        packet.isStuffed = length == 0 || length > announced;
    }
    if (hasPayload)
        packet.payload = inPacket.subspan(payloadAt);
    else if (packet.startsUnit)
        return std::nullopt;
    return packet;
}

// Whether the data of a PES packet starts with the code that only the first piece of a picture starts with. False
// until enough of it is there.
bool StartsAccessUnit(AVCodecID inCodec, std::span<const uint8_t> inData)
{
    size_t zeros = 0;
    while (zeros < inData.size() && zeros < kMaxLeadingZeros && inData[zeros] == 0)
        ++zeros;
    if (zeros < 2 || zeros + 1 >= inData.size() || inData[zeros] != 1)
        return false;
    const uint8_t code = inData[zeros + 1];
    constexpr uint8_t kForbiddenBit = 0x80;
    switch (inCodec) {
    case AV_CODEC_ID_H264:
        return !(code & kForbiddenBit) && (code & 0x1F) == 9; // an access unit delimiter
    case AV_CODEC_ID_HEVC:
        return !(code & kForbiddenBit) && (code >> 1) == 35; // an access unit delimiter
    case AV_CODEC_ID_MPEG1VIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
        return code == 0xB3 || code == 0xB8 || code == 0x00; // a sequence header, a group of pictures, a picture
    default:
        return false;
    }
}

// One PES packet of the stream, as far as its transport packets have come.
class PESProof {
public:
    explicit PESProof(AVCodecID inCodec) : mCodec(inCodec) {}

    // False where the data breaks the rules that the proof stands on.
    bool Take(const TransportPacket& inPacket)
    {
        if (inPacket.startsUnit) {
            if (mHasStarted && !IsWhole(false))
                return false;
            *this = PESProof(mCodec);
            mHasStarted = true;
        } else if (!mHasStarted || mIsLastStuffed) {
            // Stuffing ends a PES packet's data, so no more of it may follow.
            return false;
        }
        mIsLastStuffed = inPacket.isStuffed;
        mBytes += std::ssize(inPacket.payload);
        if (!mHasStartedUnit) {
            const size_t room = kMaxPESHeader + kMaxLeadingZeros + 2 - mHead.size();
            mHead.insert(mHead.end(), inPacket.payload.begin(),
                         inPacket.payload.begin() + std::min(room, inPacket.payload.size()));
            if (!JudgeHead())
                return false;
        }
        return mDeclaredBytes == 0 || mBytes <= mDeclaredBytes;
    }

    // Whether the last PES packet taken, the one now at an end, holds all of its data.
    bool IsWhole(bool inIsLast) const
    {
        if (!mHasStartedUnit)
            return false;
        if (mDeclaredBytes > 0)
            return mBytes == mDeclaredBytes;
        return !inIsLast || mIsLastStuffed;
    }

private:
    // False where the head cannot start a picture; waits where it is not all there yet.
    bool JudgeHead()
    {
        if (mHead.size() < 9)
            return true;
        if (mHead[0] != 0 || mHead[1] != 0 || mHead[2] != 1 || mHead[3] < kFirstVideoStreamID ||
            mHead[3] > kLastVideoStreamID || (mHead[6] & 0xC0) != 0x80)
            return false;
        const int64_t length = AV_RB16(mHead.data() + 4);
        mDeclaredBytes = length > 0 ? kPESFixedHeader + length : 0;
        const size_t dataAt = 9 + mHead[8];
        if (mHead.size() < dataAt + kMaxLeadingZeros + 2)
            return true;
        mHasStartedUnit = StartsAccessUnit(mCodec, std::span(mHead).subspan(dataAt));
        mHead.clear();
        return mHasStartedUnit;
    }

    AVCodecID mCodec;
    bool mHasStarted = false;
    bool mIsLastStuffed = false;
    int64_t mBytes = 0;
    int64_t mDeclaredBytes = 0; // with the fixed header; 0 where the data runs until the next PES packet
    Bytes mHead;                // until it has been judged
    bool mHasStartedUnit = false;
};

std::optional<TransportFraming> FindTransportFraming(const Bytes& inStart, int64_t inRangeBytes)
{
    for (const TransportFraming& framing : kTransportFramings) {
        const int64_t packets = std::min(kFramingPackets, inRangeBytes / framing.size);
        bool isSynced =
            packets > 0 && inRangeBytes % framing.size == 0 && std::ssize(inStart) >= packets * framing.size;
        for (int64_t packet = 0; isSynced && packet < packets; ++packet)
            isSynced = inStart[packet * framing.size + framing.syncAt] == kSyncByte;
        if (isSynced)
            return framing;
    }
    return std::nullopt;
}

// MPEG streams put pictures together from pieces that say nothing of their size, so a cut through the last one shows
// only in the file's end, which a whole file has on a packet's boundary. So does one cut on such a boundary, and then
// the packets of the last picture may show that it ended.
class TransportStreamEnd : public ContainerEnd {
public:
    explicit TransportStreamEnd(const LocalFile& inFile) : mFile(inFile) {}

    bool EndsCleanly() const override
    {
        const int64_t size = mFile.GetSize();
        return std::ranges::any_of(kTransportFramings,
                                   [size](const TransportFraming& inFraming) { return size % inFraming.size == 0; });
    }

    bool ProvesLastPictureWhole(const AVStream& inStream, int64_t inFrom) const override
    {
        return EndsCleanly() && ProvesLastAccessUnitWhole(mFile, inStream.id, inStream.codecpar->codec_id, inFrom);
    }

private:
    const LocalFile& mFile;
};

} // namespace

// A cut leaves a PES packet short, and a PES packet is cut only where no other of its stream follows it: a transport
// stream is damaged elsewhere only in the middle. So the last picture is whole where its PES packet is, and that one
// holds no more than its pictures.
// - Each PES packet of the stream starts with the code that only a picture's first piece starts with, so that none
//   goes on into the next: the last picture starts in the last PES packet.
// - The last PES packet ended before the file did. Its length says so where it is given, and where it is not, the
//   transport packet that holds its last data is filled up with stuffing, which a writer adds only where a PES
//   packet's data runs out. Such a writer is seen to, where no transport packet with stuffing is followed by more
//   data of the same PES packet.
bool ProvesLastAccessUnitWhole(const LocalFile& inFile, int inPID, AVCodecID inCodec, int64_t inFrom)
{
    const int64_t rangeBytes = inFile.GetSize() - inFrom;
    if (inFrom < 0 || rangeBytes <= 0 || rangeBytes > kMaxTransportScanBytes)
        return false;
    const std::optional<TransportFraming> framing = FindTransportFraming(
        ReadExactly(inFile, inFrom, std::min(rangeBytes, kFramingPackets * kLongestTransportPacket)), rangeBytes);
    if (!framing)
        return false;

    PESProof proof(inCodec);
    bool isFirst = true;
    for (int64_t at = inFrom; at < inFile.GetSize();) {
        const int64_t count = std::min(inFile.GetSize() - at, kTransportChunkPackets * framing->size);
        const Bytes chunk = ReadExactly(inFile, at, count);
        if (chunk.empty())
            return false;
        for (int64_t offset = 0; offset < count; offset += framing->size) {
            const auto bytes = std::span(chunk).subspan(offset + framing->syncAt, kTransportPacket);
            if (bytes[0] != kSyncByte)
                return false;
            if (GetPID(bytes) != inPID && !isFirst)
                continue;
            const std::optional<TransportPacket> packet = ParseTransportPacket(bytes);
            if (!packet || (isFirst && (GetPID(bytes) != inPID || !packet->startsUnit)))
                return false;
            isFirst = false;
            // A packet of nothing but its adaptation field, such as one that carries only the clock, holds none
            // of the PES packet's data.
            if (packet->hasError || (!packet->payload.empty() && !proof.Take(*packet)))
                return false;
        }
        at += count;
    }
    return proof.IsWhole(true);
}

namespace ends {

std::unique_ptr<const ContainerEnd> MakeTransportStreamEnd(const LocalFile& inFile)
{
    return std::make_unique<TransportStreamEnd>(inFile);
}

} // namespace ends
} // namespace vantrel
