// The keeper of a file's places, fed by a finder over a table, as a container's finder would feed it from the heads
// of the file's units: what it answers, how far it learns for that, and what it keeps.
#include "libs/medialink/file/places/FilePlaces.h"

#include <gmock/gmock.h>

#include <atomic>
#include <random>
#include <thread>

namespace nuvexatest {
namespace {

using vantrel::Place;

constexpr int kVideo = 0;
constexpr int kSound = 1;
constexpr int kOther = 2;         // a stream that nobody reads
constexpr int64_t kFrame = 40;    // ms: 25 frames a second
constexpr int64_t kGroup = 12;    // frames from one keyframe to the next
constexpr int64_t kBlock = 20;    // ms of sound in a packet
constexpr int64_t kSpacing = 100; // ms between the sound's kept places
constexpr int64_t kPacketBytes = 1000;

// Pictures, sound and a third stream, interleaved by time as a muxer writes them, all in milliseconds.
std::vector<Place> MakeTable(int64_t inMilliseconds)
{
    std::vector<Place> places;
    for (int64_t time = 0; time < inMilliseconds; time += kBlock) {
        if (time % kFrame == 0)
            places.push_back({kVideo, 0, time, time % (kFrame * kGroup) == 0});
        places.push_back({kSound, 0, time, true});
        if (time % kFrame == 0)
            places.push_back({kOther, 0, time, true});
    }
    for (size_t i = 0; i < places.size(); ++i)
        places[i].position = static_cast<int64_t>(i) * kPacketBytes;
    return places;
}

// Tells of a table a stretch at a time, and fails a test where it is asked by two threads at once.
class TableFinder : public vantrel::PlaceFinder {
public:
    TableFinder(std::vector<Place> inTable, size_t inStretch, std::atomic<int>& ioCalls)
        : mTable(std::move(inTable)), mStretch(inStretch), mCalls(ioCalls)
    {}

    bool FindMore(std::vector<Place>& ioPlaces) override
    {
        EXPECT_FALSE(mIsFinding.exchange(true));
        ++mCalls;
        const size_t end = std::min(mNext + mStretch, mTable.size());
        ioPlaces.insert(ioPlaces.end(), mTable.begin() + static_cast<ptrdiff_t>(mNext),
                        mTable.begin() + static_cast<ptrdiff_t>(end));
        mNext = end;
        mIsFinding = false;
        return mNext < mTable.size();
    }

    bool MoveTo(vantrel::Container&, const Place&, std::span<const Place>) const override { return false; }

private:
    const std::vector<Place> mTable;
    const size_t mStretch;
    std::atomic<int>& mCalls;
    size_t mNext = 0;
    std::atomic<bool> mIsFinding = false;
};

struct Keeper {
    Keeper(const std::vector<Place>& inTable, size_t inStretch)
        : places(std::make_unique<TableFinder>(inTable, inStretch, calls), {{kVideo, 0}, {kSound, kSpacing}})
    {}

    std::atomic<int> calls = 0;
    vantrel::FilePlaces places;
};

// What a seek to a time must land on: the keyframe of its group, or the sound's kept place before it.
std::optional<int64_t> Expected(int inStream, int64_t inTimestamp, int64_t inEnd)
{
    const int64_t step = inStream == kVideo ? kFrame * kGroup : kSpacing;
    if (inStream == kOther || inTimestamp < 0)
        return std::nullopt;
    return std::min(inTimestamp, inEnd - 1) / step * step;
}

std::optional<int64_t> StampOf(const std::optional<Place>& inPlace)
{
    return inPlace ? std::optional(inPlace->timestamp) : std::nullopt;
}

TEST(FilePlaces, LandsOnTheLastKeptKeyframeAtOrBeforeATime)
{
    constexpr int64_t kLength = 10'000;
    const std::vector<Place> table = MakeTable(kLength);
    Keeper keeper(table, 50);
    const struct {
        int stream;
        int64_t timestamp;
    } asks[] = {
        {kVideo, 0},       {kVideo, 479},  {kVideo, 480}, {kVideo, 5000}, {kVideo, kLength + 1000},
        {kVideo, -1},      {kSound, 0},    {kSound, 99},  {kSound, 100},  {kSound, 4321},
        {kSound, kLength}, {kOther, 5000}, {kVideo, 960}, {kSound, 1},
    };
    for (const auto& ask : asks) {
        SCOPED_TRACE(testing::Message() << "stream " << ask.stream << " at " << ask.timestamp);
        const std::optional<Place> place = keeper.places.FindKeyframe(ask.stream, ask.timestamp);
        EXPECT_EQ(StampOf(place), Expected(ask.stream, ask.timestamp, kLength));
        if (place) {
            EXPECT_EQ(place->stream, ask.stream);
            EXPECT_TRUE(place->isKeyframe);
            // The place is the table's own, found again by where it starts.
            EXPECT_EQ(StampOf(keeper.places.FindAt(ask.stream, place->position)), place->timestamp);
        }
    }
    // Places that a seek never lands on are not kept: a picture between keyframes, the sound between kept places, and
    // every place of a stream that nobody reads.
    for (const Place& place : table) {
        const bool isKept =
            place.stream == kVideo ? place.isKeyframe : place.stream == kSound && place.timestamp % kSpacing == 0;
        EXPECT_EQ(keeper.places.FindAt(place.stream, place.position).has_value(), isKept) << place.position;
    }
}

// A seek learns up to the first place of its stream beyond its time, and a later seek before that learns nothing.
TEST(FilePlaces, LearnsOnlyAsFarAsASeekNeeds)
{
    constexpr size_t kStretch = 40;
    const std::vector<Place> table = MakeTable(60'000);
    Keeper keeper(table, kStretch);
    const auto stretchesTo = [&](int inStream, int64_t inTimestamp) {
        const auto beyond = std::ranges::find_if(
            table, [&](const Place& inPlace) { return inPlace.stream == inStream && inPlace.timestamp > inTimestamp; });
        return static_cast<int>((beyond - table.begin()) / kStretch + 1);
    };

    EXPECT_EQ(StampOf(keeper.places.FindKeyframe(kOther, 30'000)), std::nullopt);
    EXPECT_EQ(keeper.calls, 0);
    EXPECT_EQ(StampOf(keeper.places.FindKeyframe(kVideo, 20'000)), Expected(kVideo, 20'000, 60'000));
    EXPECT_EQ(keeper.calls, stretchesTo(kVideo, 20'000));
    EXPECT_EQ(StampOf(keeper.places.FindKeyframe(kSound, 10'050)), 10'000);
    EXPECT_EQ(StampOf(keeper.places.FindKeyframe(kVideo, 19'000)), Expected(kVideo, 19'000, 60'000));
    EXPECT_EQ(keeper.calls, stretchesTo(kVideo, 20'000));
    EXPECT_EQ(StampOf(keeper.places.FindKeyframe(kSound, 40'000)), 40'000);
    EXPECT_EQ(keeper.calls, stretchesTo(kSound, 40'000));
    EXPECT_FALSE(keeper.places.IsComplete());

    EXPECT_EQ(keeper.places.FindEnd(kVideo), 60'000 - kFrame);
    EXPECT_EQ(keeper.places.FindEnd(kSound), 60'000 - kBlock);
    EXPECT_TRUE(keeper.places.IsComplete());
    const int all = keeper.calls;
    EXPECT_EQ(all, static_cast<int>((table.size() + kStretch - 1) / kStretch));
    EXPECT_EQ(StampOf(keeper.places.FindKeyframe(kVideo, 1'000'000)), Expected(kVideo, 1'000'000, 60'000));
    EXPECT_EQ(keeper.calls, all);
}

// A damaged stretch whose stamps go back, or whose places go back in the file, gives no place to land on, and leaves
// the answers for the rest as they were.
TEST(FilePlaces, PassesOverPlacesThatGoBack)
{
    const std::vector<Place> table = {
        {kVideo, 0, 0, true},    {kVideo, 100, 480, true}, {kVideo, 200, 130, true},
        {kVideo, 50, 700, true}, {kVideo, 300, 960, true}, {kVideo, 400, 960, true},
    };
    Keeper keeper(table, 2);
    EXPECT_EQ(StampOf(keeper.places.FindKeyframe(kVideo, 500)), 480);
    EXPECT_EQ(StampOf(keeper.places.FindKeyframe(kVideo, 800)), 480);
    EXPECT_EQ(keeper.places.FindKeyframe(kVideo, 1000)->position, 300);
    EXPECT_EQ(keeper.places.FindAt(kVideo, 200), std::nullopt);
    EXPECT_EQ(keeper.places.CountKept(), 3U);
}

// An hour of intra-coded pictures and of sound in packets of 1024 samples: every keyframe is kept, and of the sound
// only a place a tenth of a second, which still lands within that of any time.
TEST(FilePlaces, KeepsLittleOfAnHourLongFile)
{
    constexpr int64_t kRate = 48'000;
    constexpr int64_t kHour = 3600;
    constexpr int64_t kSamples = 1024;
    std::vector<Place> table;
    for (int64_t frame = 0, block = 0; frame < kHour * 25; ++frame) {
        table.push_back({kVideo, 0, frame, true});
        for (; block * kSamples * 25 < (frame + 1) * kRate; ++block)
            table.push_back({kSound, 0, block * kSamples, true});
    }
    for (size_t i = 0; i < table.size(); ++i)
        table[i].position = static_cast<int64_t>(i) * 250'000;
    ASSERT_GT(table.size(), 250'000U);

    std::atomic<int> calls = 0;
    vantrel::FilePlaces places(std::make_unique<TableFinder>(table, 4096, calls), {{kVideo, 0}, {kSound, kRate / 10}});
    ASSERT_EQ(places.FindEnd(kVideo), kHour * 25 - 1);
    EXPECT_LE(places.CountKept(), static_cast<size_t>(kHour * 25 + kHour * 10 + 1));
    for (const int64_t time : {int64_t{0}, kRate * 1234 + 777, kRate * kHour - 1}) {
        const std::optional<Place> place = places.FindKeyframe(kSound, time);
        ASSERT_TRUE(place);
        EXPECT_LE(place->timestamp, time);
        EXPECT_LT(time - place->timestamp, kRate / 10 + kSamples);
    }
    EXPECT_EQ(StampOf(places.FindKeyframe(kVideo, 45'678)), 45'678);
}

// Readers of pictures and of sound ask at once, at times all over the file, while the keeper is still learning: each
// gets the answer that a single reader would, and the finder is asked by one of them at a time.
TEST(FilePlaces, ServesManyReadersAtOnce)
{
    constexpr int64_t kLength = 120'000;
    constexpr int kReaders = 8;
    constexpr int kAsks = 300;
    const std::vector<Place> table = MakeTable(kLength);
    Keeper keeper(table, 64);
    std::atomic<int> wrong = 0;
    std::vector<std::thread> readers;
    for (int reader = 0; reader < kReaders; ++reader) {
        readers.emplace_back([&, reader] {
            std::mt19937 random(reader);
            for (int ask = 0; ask < kAsks; ++ask) {
                const int stream = reader % 2 == 0 ? kVideo : kSound;
                const int64_t time = std::uniform_int_distribution<int64_t>(0, kLength)(random);
                const std::optional<Place> place = keeper.places.FindKeyframe(stream, time);
                wrong += StampOf(place) != Expected(stream, time, kLength);
                if (place)
                    wrong += StampOf(keeper.places.FindAt(stream, place->position)) != place->timestamp;
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(keeper.calls, static_cast<int>(table.size() / 64 + 1));
}

// The stamps of the packets that start at these positions.
vantrel::StampSource PlaceAt(const std::map<int64_t, int64_t>& inPlaced)
{
    return [inPlaced](const AVPacket& inPacket) -> std::optional<int64_t> {
        const auto found = inPlaced.find(inPacket.pos);
        return found != inPlaced.end() ? std::optional(found->second) : std::nullopt;
    };
}

AVPacket MakePacket(int inStream, int64_t inPosition, int64_t inDts, int64_t inPts)
{
    AVPacket packet{};
    packet.stream_index = inStream;
    packet.pos = inPosition;
    packet.dts = inDts;
    packet.pts = inPts;
    return packet;
}

// After a jump, each stream's stamps move by as much as the first packet that its place stamps is off; the packets
// before it are passed over.
TEST(Restamper, MovesEachStreamByItsFirstPlacedPacket)
{
    vantrel::Restamper restamper(PlaceAt({{3000, 500}, {4000, 900}, {5000, 10}}));
    const struct {
        int stream;
        int64_t position;
        int64_t dts;
        int64_t pts;
        bool isKept;
        int64_t movedDts;
        int64_t movedPts;
    } packets[] = {
        {0, 2000, 40, 80, false, 0, 0},                            // before the place of its stream
        {0, 3000, 120, 200, true, 500, 580},                       // the place: 380 off
        {1, 3500, 7, 7, false, 0, 0},                              // another stream, not placed yet
        {0, 3600, AV_NOPTS_VALUE, 240, true, AV_NOPTS_VALUE, 620}, // without a dts, the pts moves
        {1, 4000, 1, AV_NOPTS_VALUE, true, 900, AV_NOPTS_VALUE},   // its own shift, from its own place
        {0, 5000, 160, 160, true, 540, 540},                       // later places no longer count
        {0, 6000, AV_NOPTS_VALUE, AV_NOPTS_VALUE, false, 0, 0},    // nothing to move
    };
    for (const auto& packet : packets) {
        SCOPED_TRACE(packet.position);
        AVPacket read = MakePacket(packet.stream, packet.position, packet.dts, packet.pts);
        ASSERT_EQ(restamper.Restamp(read), packet.isKept);
        if (packet.isKept) {
            EXPECT_EQ(read.dts, packet.movedDts);
            EXPECT_EQ(read.pts, packet.movedPts);
        }
    }
}

// Pictures that the demuxer stamps not at all take the count of their place, and each later one of the stream one
// more, whatever place it starts at; the stamped sound beside them moves as before.
TEST(Restamper, NumbersTheStreamsWithoutStampsOnFromTheirFirstPlace)
{
    vantrel::Restamper restamper(PlaceAt({{3000, 75}, {4000, 900}, {5000, 100}}), {0});
    const struct {
        int stream;
        int64_t position;
        int64_t stamp; // of both dts and pts
        bool isKept;
        int64_t dts;
    } packets[] = {
        {0, 2000, AV_NOPTS_VALUE, false, 0}, // before the place of its stream
        {0, 3000, AV_NOPTS_VALUE, true, 75}, // the place
        {1, 3500, 7, false, 0},              // the sound, not placed yet
        {0, 3600, AV_NOPTS_VALUE, true, 76},
        {1, 4000, 1, true, 900},
        {0, 4200, 12, true, 77},             // a stamp that the demuxer guessed counts for nothing
        {0, 5000, AV_NOPTS_VALUE, true, 78}, // nor does a later place
    };
    for (const auto& packet : packets) {
        SCOPED_TRACE(packet.position);
        AVPacket read = MakePacket(packet.stream, packet.position, packet.stamp, packet.stamp);
        ASSERT_EQ(restamper.Restamp(read), packet.isKept);
        if (packet.isKept) {
            EXPECT_EQ(read.dts, packet.dts);
            EXPECT_EQ(read.pts, packet.stream == 0 ? AV_NOPTS_VALUE : packet.dts);
        }
    }
}

} // namespace
} // namespace nuvexatest
