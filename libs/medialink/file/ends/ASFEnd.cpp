#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <array>
#include <cstring>
#include <map>

namespace vantrel::ends {
namespace {

using Guid = std::array<uint8_t, 16>;

// As they are stored: the first three fields little-endian.
constexpr Guid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kFileProperties = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                  0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
// An object's GUID and size; the header's count of objects and two reserved bytes; the data object's file ID, count
// of packets and two reserved bytes.
constexpr int64_t kObjectHeadBytes = 24;
constexpr int64_t kHeaderHeadBytes = kObjectHeadBytes + 6;
constexpr int64_t kDataHeadBytes = kObjectHeadBytes + 26;
// In the file properties: the time that every presentation time counts in, in milliseconds, and the smallest and
// the largest data packet, which are the same where all are of one size.
constexpr int64_t kPrerollAt = 80;
constexpr int64_t kPacketSizesAt = 92;
constexpr int kMaxHeaderObjects = 64;
constexpr int64_t kMaxPacketBytes = 1 << 20;

bool IsGuid(const Bytes& inBytes, const Guid& inGuid)
{
    return inBytes.size() >= inGuid.size() && std::memcmp(inBytes.data(), inGuid.data(), inGuid.size()) == 0;
}

// Reads the fields of a data packet, which may be cut short: each read fails past the end.
class PacketReader {
public:
    explicit PacketReader(const Bytes& inBytes) : mBytes(inBytes) {}

    size_t GetPosition() const { return mAt; }
    bool Skip(size_t inCount)
    {
        mAt += inCount;
        return mAt <= mBytes.size();
    }
    // Of 0, 1, 2 or 4 bytes, as the two bits of a length type say.
    std::optional<uint32_t> Read(int inLengthType)
    {
        constexpr size_t kBytes[] = {0, 1, 2, 4};
        const size_t count = kBytes[inLengthType & 3];
        if (mAt + count > mBytes.size())
            return std::nullopt;
        const uint8_t* at = mBytes.data() + mAt;
        mAt += count;
        return count == 0 ? 0 : count == 1 ? *at : count == 2 ? AV_RL16(at) : AV_RL32(at);
    }

private:
    const Bytes& mBytes;
    size_t mAt = 0;
};

// Where the file ends inside a data packet, the payload that the cut went through: of which stream, what the demuxer
// makes of it (the part of the media object before it, and what is left of the payload), and the size and the
// presentation time of the whole object, as the payload states them.
struct CutPayload {
    int stream;
    int64_t keptBytes;
    int64_t objectBytes;
    int64_t presentationTime;
};

// The data packets are all of the size that the file properties state. A media object, a picture or a frame of sound,
// is carried in payloads that may spread over several packets, each with its offset in the object, and the first
// with the object's size. The demuxer gives what it has of an object whose payload the end of the file cut through,
// and drops an object whose next payload is not there at all: only the one cut payload can leave a packet short. Its
// packet is the one of that stream that shows at the object's presentation time, less the preroll.
class ASFEnd : public ContainerEnd {
public:
    ASFEnd(const Container& inContainer, const LocalFile& inFile)
    {
        for (const AVStream* stream : inContainer.GetStreams())
            mStreamNumbers[stream->index] = stream->id;
        const std::optional<int64_t> packetBytes = ReadPacketSize(inFile);
        if (!packetBytes || mDataStart >= inFile.GetSize())
            return;
        const int64_t lastPacket = mDataStart + (inFile.GetSize() - mDataStart) / *packetBytes * *packetBytes;
        if (lastPacket == inFile.GetSize())
            return;
        mCut = FindCutPayload(ReadExactly(inFile, lastPacket, inFile.GetSize() - lastPacket), *packetBytes);
    }

    bool StatesCutOff(const AVPacket& inPacket) const override
    {
        const auto stream = mStreamNumbers.find(inPacket.stream_index);
        return mCut && stream != mStreamNumbers.end() && stream->second == mCut->stream &&
               inPacket.pts == mCut->presentationTime - mPreroll && inPacket.size == mCut->keptBytes &&
               mCut->keptBytes < mCut->objectBytes;
    }

private:
    // Also finds where the data packets start, after the header and the data object's own header.
    std::optional<int64_t> ReadPacketSize(const LocalFile& inFile)
    {
        const Bytes header = ReadExactly(inFile, 0, kHeaderHeadBytes);
        if (!IsGuid(header, kHeaderObject))
            return std::nullopt;
        const uint64_t headerBytes = AV_RL64(header.data() + 16);
        if (headerBytes > static_cast<uint64_t>(inFile.GetSize()))
            return std::nullopt;
        mDataStart = static_cast<int64_t>(headerBytes) + kDataHeadBytes;
        int64_t at = kHeaderHeadBytes;
        for (int object = 0; object < kMaxHeaderObjects && at + kObjectHeadBytes <= mDataStart - kDataHeadBytes;
             ++object) {
            const Bytes head = ReadExactly(inFile, at, kObjectHeadBytes);
            if (head.empty())
                return std::nullopt;
            const uint64_t objectBytes = AV_RL64(head.data() + 16);
            if (IsGuid(head, kFileProperties)) {
                const Bytes preroll = ReadExactly(inFile, at + kPrerollAt, 8);
                const Bytes sizes = ReadExactly(inFile, at + kPacketSizesAt, 8);
                if (preroll.empty() || sizes.empty() || AV_RL64(preroll.data()) > UINT32_MAX ||
                    AV_RL32(sizes.data()) != AV_RL32(sizes.data() + 4) || AV_RL32(sizes.data()) == 0 ||
                    AV_RL32(sizes.data()) > kMaxPacketBytes)
                    return std::nullopt;
                mPreroll = static_cast<int64_t>(AV_RL64(preroll.data()));
                return AV_RL32(sizes.data());
            }
            if (objectBytes < kObjectHeadBytes || objectBytes > headerBytes)
                return std::nullopt;
            at += static_cast<int64_t>(objectBytes);
        }
        return std::nullopt;
    }

    // The packet's error correction data, its length type flags and property flags, its length, sequence and
    // padding, its send time and duration, and then its payloads: one that fills the rest, or a counted list of them.
    static std::optional<CutPayload> FindCutPayload(const Bytes& inPacket, int64_t inPacketBytes)
    {
        PacketReader reader(inPacket);
        std::optional<uint32_t> flags = reader.Read(1);
        if (flags && (*flags & 0x80)) {
            if ((*flags & 0x60) || !reader.Skip(*flags & 0x0F))
                return std::nullopt;
            flags = reader.Read(1);
        }
        const std::optional<uint32_t> properties = reader.Read(1);
        if (!flags || !properties)
            return std::nullopt;
        const std::optional<uint32_t> packetLength = reader.Read(static_cast<int>(*flags >> 5));
        const std::optional<uint32_t> sequence = reader.Read(static_cast<int>(*flags >> 1));
        const std::optional<uint32_t> padding = reader.Read(static_cast<int>(*flags >> 3));
        if (!packetLength || !sequence || !padding || !reader.Skip(6))
            return std::nullopt;
        const int64_t length = (*flags >> 5 & 3) != 0 ? *packetLength : inPacketBytes;

        const bool hasMany = *flags & 1;
        const std::optional<uint32_t> payloadFlags = hasMany ? reader.Read(1) : std::optional<uint32_t>(0);
        if (!payloadFlags)
            return std::nullopt;
        const int count = hasMany ? static_cast<int>(*payloadFlags & 0x3F) : 1;
        for (int payload = 0; payload < count; ++payload) {
            const std::optional<uint32_t> stream = reader.Read(1);
            const std::optional<uint32_t> objectNumber = reader.Read(static_cast<int>(*properties >> 4));
            const std::optional<uint32_t> offset = reader.Read(static_cast<int>(*properties >> 2));
            const std::optional<uint32_t> replicated = reader.Read(static_cast<int>(*properties));
            // Replicated data of one byte marks payloads of whole small objects, put together.
            if (!stream || !objectNumber || !offset || !replicated || *replicated == 1)
                return std::nullopt;
            const size_t replicatedAt = reader.GetPosition();
            if (!reader.Skip(*replicated))
                return std::nullopt;
            const std::optional<uint32_t> payloadBytes =
                hasMany ? reader.Read(static_cast<int>(*payloadFlags >> 6))
                        : std::optional<uint32_t>(static_cast<uint32_t>(
                              std::max<int64_t>(length - static_cast<int64_t>(reader.GetPosition()) - *padding, 0)));
            if (!payloadBytes)
                return std::nullopt;
            const auto dataAt = static_cast<int64_t>(reader.GetPosition());
            if (dataAt + *payloadBytes > std::ssize(inPacket)) {
                if (*replicated < 8)
                    return std::nullopt;
                return CutPayload{static_cast<int>(*stream & 0x7F), *offset + (std::ssize(inPacket) - dataAt),
                                  AV_RL32(inPacket.data() + replicatedAt), AV_RL32(inPacket.data() + replicatedAt + 4)};
            }
            reader.Skip(*payloadBytes);
        }
        return std::nullopt;
    }

    std::map<int, int> mStreamNumbers; // of the streams, by their index
    int64_t mDataStart = 0;
    int64_t mPreroll = 0;
    std::optional<CutPayload> mCut;
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeASFEnd(const Container& inContainer, const LocalFile& inFile)
{
    return std::make_unique<ASFEnd>(inContainer, inFile);
}

} // namespace vantrel::ends
