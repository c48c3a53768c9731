#include "libs/medialink/file/ends/Kinds.h"

extern "C" {
#include <libavutil/intfloat.h>
#include <libavutil/intreadwrite.h>
}

#include <string_view>

namespace vantrel::ends {
namespace {

using namespace std::string_view_literals;

// The file's header, the size of the tag before the first (none), and the first tag's own header.
constexpr int64_t kHeadBytes = 9 + 4 + 11;
constexpr uint8_t kScriptTag = 18;
constexpr int64_t kMaxMetadataBytes = 1 << 20;

// The demuxer marks a packet that the end of the file cut off.
class FLVEnd : public ContainerEnd {
public:
    explicit FLVEnd(const LocalFile& inFile) : mFile(inFile) {}

    // The muxer writes the size into the metadata at the start once it has written the rest, and leaves a 0 there
    // until then. In the metadata's list, a name is written as its length and its bytes, and a number as 0 and a
    // double.
    bool ProvesWriterFinished() const override
    {
        const Bytes head = ReadExactly(mFile, 0, kHeadBytes);
        if (head.empty() || std::string_view(reinterpret_cast<const char*>(head.data()), 3) != "FLV")
            return false;
        const int64_t tag = int64_t{AV_RB32(head.data() + 5)} + 4;
        const Bytes tagHead = ReadExactly(mFile, tag, 11);
        if (tagHead.empty() || (tagHead[0] & 0x1F) != kScriptTag || AV_RB24(tagHead.data() + 1) > kMaxMetadataBytes)
            return false;
        const Bytes metadata = ReadExactly(mFile, tag + 11, AV_RB24(tagHead.data() + 1));
        constexpr std::string_view kName = "\0\x08"
                                           "filesize\0"sv;
        const std::string_view text(reinterpret_cast<const char*>(metadata.data()), metadata.size());
        const size_t name = text.find(kName);
        if (name == std::string_view::npos || name + kName.size() + 8 > text.size())
            return false;
        const double size = av_int2double(AV_RB64(metadata.data() + name + kName.size()));
        return size == static_cast<double>(mFile.GetSize());
    }

    bool KnowsCutPackets() const override { return true; }

private:
    const LocalFile& mFile;
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeFLVEnd(const LocalFile& inFile)
{
    return std::make_unique<FLVEnd>(inFile);
}

} // namespace vantrel::ends
