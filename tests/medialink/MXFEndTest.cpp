// What an MXF file's own partitions prove of its end, against how ffmpeg wrote the file and what was done to it since.
#include "libs/core/Text.h"
#include "libs/medialink/file/ends/ContainerEnd.h"
#include "libs/medialink/file/ends/Kinds.h"
#include "tests/support/Commands.h"
#include "tests/support/Folders.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace nuvexatest {
namespace {

using tovikcore::Concat;

const std::string kSource = "-f lavfi -i testsrc2=s=96x64:r=25:d=2 -f lavfi -i sine=r=48000:d=2 -c:a pcm_s16le ";
const std::string kMPEG2 = "-c:v mpeg2video -threads 1 -bf 2 -g 12 ";

struct Proof {
    bool isFinished;
    bool statesIndex;
    bool knowsCutPackets;
    bool operator==(const Proof&) const = default;
};

void PrintTo(const Proof& inProof, std::ostream* outStream)
{
    *outStream << "finished " << inProof.isFinished << ", states its index " << inProof.statesIndex
               << ", knows cut packets " << inProof.knowsCutPackets;
}

Proof ReadProof(const Path& inPath)
{
    const vantrel::LocalFile file{tovikcore::File(inPath.string())};
    const auto end = vantrel::ends::MakeMXFEnd(file);
    return {end->ProvesWriterFinished(), vantrel::ends::StatesMXFIndex(file), end->KnowsCutPackets()};
}

// The offset of the last partition pack of a kind: 2 for the header, 4 for the footer.
size_t FindPartition(const std::string& inBytes, char inKind)
{
    using namespace std::string_view_literals;
    return inBytes.rfind(std::string("\x06\x0e\x2b\x34\x02\x05\x01\x01\x0d\x01\x02\x01\x01"sv) + inKind);
}

class MXFEnd : public testing::Test {
protected:
    const TemporaryFolder mFolder;
};

TEST_F(MXFEnd, ProvesAWholeFileFromItsPartitions)
{
    const Path whole = MakeMedia("whole.mxf", kSource + kMPEG2);
    const std::string bytes = ReadFile(whole);
    const size_t footer = FindPartition(bytes, '\x04');
    ASSERT_NE(footer, std::string::npos);

    // The header partition's status is the 15th byte of its key: open or closed, incomplete or complete. Only a
    // header that its writer closed complete proves that it finished.
    const auto withStatus = [&](char inStatus) {
        std::string changed = bytes;
        changed[FindPartition(bytes, '\x02') + 14] = inStatus;
        return mFolder.Write(Concat("status-", int{inStatus}, ".mxf"), changed);
    };
    // Offsets count from the header partition, after a run-in that may come before it.
    const std::string runIn = std::string(1000, 'r') + bytes;
    // The footer pack's value follows its key and its length, whose first byte says how many follow; the pack's own
    // offset ends at the value's 16th byte.
    const int lengthBytes = bytes[footer + 16] & 0x7f;
    const size_t value = footer + 17 + lengthBytes;
    size_t packEnd = value;
    for (int index = 0; index < lengthBytes; ++index)
        packEnd += static_cast<size_t>(static_cast<uint8_t>(bytes[footer + 17 + index]))
                   << 8 * (lengthBytes - 1 - index);
    std::string movedFooter = bytes;
    movedFooter[value + 15] ^= 1;
    // The random index pack ends with its own length, after the offset of the last partition that it lists, which
    // then is that of the header partition.
    std::string elsewhere = bytes;
    elsewhere.replace(elsewhere.size() - 12, 8, 8, '\0');
    // The footer's offset is the header pack's value's 25th to 32nd byte, which a damaged file may state as any
    // number, one that is negative as a signed one too.
    const size_t header = FindPartition(bytes, '\x02');
    const auto stateFooter = [&](const char* inName, uint64_t inOffset) {
        std::string stated = bytes;
        const size_t at = header + 17 + (bytes[header + 16] & 0x7f) + 24;
        for (int index = 0; index < 8; ++index)
            stated[at + index] = static_cast<char>(inOffset >> 8 * (7 - index));
        return mFolder.Write(inName, stated);
    };

    const struct {
        const char* name;
        Path file;
        Proof proof;
    } files[] = {
        {"whole", whole, {true, true, true}},
        {"after a run-in", mFolder.Write("run-in.mxf", runIn), {true, true, true}},
        {"written to a pipe", MakeMedia("piped.mxf", kSource + kMPEG2 + "-f mxf - >"), {false, true, true}},
        {"with its header left open and incomplete", withStatus('\x01'), {false, true, true}},
        {"with its header closed but incomplete", withStatus('\x02'), {false, true, true}},
        {"with its header left open but complete", withStatus('\x03'), {false, true, true}},
        {"with a random index pack that points elsewhere for its footer",
         mFolder.Write("elsewhere.mxf", elsewhere),
         {false, false, true}},
        {"cut before its footer", mFolder.Write("cut.mxf", bytes.substr(0, footer)), {false, false, true}},
        {"cut after its footer's pack", mFolder.Write("pack.mxf", bytes.substr(0, packEnd)), {false, false, true}},
        {"cut in its footer", mFolder.Write("footer.mxf", bytes.substr(0, packEnd + 100)), {false, false, true}},
        {"cut in its random index pack",
         mFolder.Write("index.mxf", bytes.substr(0, bytes.size() - 2)),
         {false, false, true}},
        {"with a footer that is not where it says", mFolder.Write("moved.mxf", movedFooter), {false, false, true}},
        {"with a footer stated past the file", stateFooter("past.mxf", bytes.size()), {false, false, true}},
        {"with a footer stated at 2^63", stateFooter("sign.mxf", uint64_t{1} << 63), {false, false, true}},
        {"with a footer stated at 2^64 - 1", stateFooter("top.mxf", ~uint64_t{0}), {false, false, true}},
        {"with one element for all its pictures",
         MakeMedia("atom.mxf", kSource + kMPEG2 + "-an -f mxf_opatom"),
         {true, true, false}},
    };
    for (const auto& [name, file, proof] : files)
        EXPECT_EQ(ReadProof(file), proof) << name;
}

// A packet is known as cut by the length that its element states, which is read only near the end of the file.
TEST_F(MXFEnd, KnowsThePacketThatACutWentThrough)
{
    const std::string bytes = ReadFile(MakeMedia("whole.mxf", kSource + kMPEG2));
    const size_t footer = FindPartition(bytes, '\x04');
    // The last picture's element, as the demuxer's packet gives it: from its key.
    using namespace std::string_view_literals;
    const size_t picture = bytes.rfind("\x06\x0e\x2b\x34\x01\x02\x01\x01\x0d\x01\x03\x01\x15"sv, footer);
    ASSERT_NE(picture, std::string::npos);
    const vantrel::LocalFile file{tovikcore::File(mFolder.Write("cut.mxf", bytes.substr(0, picture + 100)).string())};
    const auto end = vantrel::ends::MakeMXFEnd(file);
    AVPacket packet{};
    packet.pos = static_cast<int64_t>(picture);
    packet.size = 100 - 20;
    EXPECT_TRUE(end->StatesCutOff(packet));
    packet.pos = 0;
    EXPECT_FALSE(end->StatesCutOff(packet));
    packet.pos = -1;
    EXPECT_FALSE(end->StatesCutOff(packet));
}

// Where a file cut in its footer, after all of its essence, is read to: the footer's start where the cut took part of
// the footer, and the random index pack's where it took part of that alone.
TEST_F(MXFEnd, FindsWhereWhatIsWholeOfACutFooterEnds)
{
    const std::string bytes = ReadFile(MakeMedia("whole.mxf", kSource + kMPEG2));
    const size_t footer = FindPartition(bytes, '\x04');
    const size_t index = FindPartition(bytes, '\x11');
    ASSERT_LT(footer, index);
    const size_t value = footer + 17 + (bytes[footer + 16] & 0x7f);
    const std::string piped = ReadFile(MakeMedia("piped.mxf", kSource + kMPEG2 + "-f mxf - >"));
    // The footer pack's count of header metadata is its value's 33rd to 40th byte.
    std::string counted = bytes.substr(0, index);
    for (int byte = 0; byte < 8; ++byte)
        counted[value + 32 + byte] = byte == 0 ? '\x80' : '\0';
    const auto header = FindPartition(bytes, '\x02');
    std::string signedFooter = bytes.substr(0, index + 2);
    signedFooter[header + 17 + (bytes[header + 16] & 0x7f) + 24] = '\x80';

    const struct {
        const char* name;
        std::string bytes;
        std::optional<int64_t> end;
    } files[] = {
        {"whole", bytes, std::nullopt},
        {"cut before its footer", bytes.substr(0, footer), std::nullopt},
        {"cut in its footer pack's key", bytes.substr(0, footer + 5), footer},
        {"cut in its footer pack's value", bytes.substr(0, value + 40), footer},
        {"cut in what follows its footer pack", bytes.substr(0, (value + index) / 2), footer},
        {"cut before its random index pack", bytes.substr(0, index), std::nullopt},
        {"cut in its random index pack", bytes.substr(0, bytes.size() - 2), index},
        {"written to a pipe, and cut in its footer", piped.substr(0, FindPartition(piped, '\x04') + 40), std::nullopt},
        {"with a footer pack that counts 2^63 bytes of header metadata", counted, footer},
        {"with a footer stated at 2^63", signedFooter, std::nullopt},
    };
    for (const auto& [name, file, end] : files) {
        const vantrel::LocalFile cut{tovikcore::File(mFolder.Write("cut.mxf", file).string())};
        EXPECT_EQ(vantrel::FindEndOfCutFooter(cut), end) << name;
    }
}

// The last packet that the demuxer reads of a file, and what the file's own end says of it.
struct LastPacket {
    vantrel::ffmpeg::Packet packet;
    bool isStatedCutOff;
};

LastPacket ReadLastPacket(const Path& inPath)
{
    const vantrel::LocalFile file{tovikcore::File(inPath.string())};
    vantrel::Container container(file);
    const auto end = vantrel::ends::MakeMXFEnd(file, &container);
    vantrel::ffmpeg::Packet last;
    while (vantrel::ffmpeg::Packet packet = container.Read())
        last = std::move(packet);
    const bool isStatedCutOff = last && end->StatesCutOff(*last);
    return {std::move(last), isStatedCutOff};
}

// Where one element holds all the pictures, the demuxer's last packet ends where a cut file does. A DNxHD picture's
// header states its size: the packet holds all of its picture where that much is there, and is cut otherwise.
TEST_F(MXFEnd, KnowsWhetherAPictureThatEndsACutElementIsWhole)
{
    const Path whole = MakeMedia("dnxhd.mxf", kSource + "-vf scale=256:128 -c:v dnxhd -profile:v dnxhr_lb "
                                                        "-pix_fmt yuv422p -an -threads 1 -f mxf_opatom");
    const std::string bytes = ReadFile(whole);
    // The whole file's index gives each picture's place and size.
    std::vector<std::pair<int64_t, int>> pictures;
    {
        const vantrel::LocalFile file{tovikcore::File(whole.string())};
        vantrel::Container container(file);
        while (const vantrel::ffmpeg::Packet packet = container.Read())
            pictures.emplace_back(packet->pos, packet->size);
    }
    ASSERT_GE(pictures.size(), 3u);
    const auto [position, size] = pictures[pictures.size() - 3];
    const auto end = static_cast<size_t>(position + size);
    for (const size_t less : {size_t{0}, size_t{1}, static_cast<size_t>(size) / 2}) {
        SCOPED_TRACE(Concat(less, " bytes short of the picture's end"));
        const LastPacket last = ReadLastPacket(mFolder.Write("cut.mxf", bytes.substr(0, end - less)));
        ASSERT_TRUE(last.packet);
        EXPECT_EQ(last.packet->pos, position);
        EXPECT_EQ(last.packet->size, size - static_cast<int>(less));
        EXPECT_EQ(last.isStatedCutOff, less > 0);
    }
}

} // namespace
} // namespace nuvexatest
