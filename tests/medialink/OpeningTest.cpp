/*
 * Checks what opening gives for files that are cut, damaged, still growing, oddly named or no
 * media at all. The tests have FFmpeg make small clips, change their bytes or names in a temporary
 * folder, then open them and often render at a few times. A refusal is judged by the missing
 * source or the error, and a file that opens by its picture numbers, duration, packet count or
 * metadata. Random bytes come from seeded generators, so a plain run repeats itself. One test
 * changes the current folder of the whole process and has to set it again at its end.
 */
#include "libs/core/FileDescriptor.h"
#include "libs/core/Text.h"
#include "libs/medialink/ffmpeg/Container.h"
#include "tests/medialink/MediaLayer.h"
#include "tests/support/NumberedMedia.h"
#include "tests/support/OpenedClip.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <sstream>

namespace nuvexatest {
namespace {

using namespace std::string_literals;
using tovikcore::Concat;

// The 180 pictures play at 30 a second, as long as the six seconds of tone. An encoding given by a
// caller replaces the whole default, keyframe spacing and sound codec included.
Path MakeMovie(const std::string& inName, const std::string& inEncoding = "-c:v libx264 -g 20 -c:a aac")
{
    return MakeMedia(inName, "-f lavfi -i " + Quote(NumberedPictures(180)) + " -f lavfi -i sine=d=6 " + inEncoding);
}

// Draws from the caller's generator and moves it on, so successive calls give different bytes
// while the whole sequence still follows from the seed.
std::string MakeNoise(size_t inSize, std::mt19937& ioRandom)
{
    std::string bytes(inSize, '\0');
    std::ranges::generate(bytes, [&] { return static_cast<char>(ioRandom()); });
    return bytes;
}

TEST(Opening, WhatIsNotMediaFailsWithAReason)
{
    const TemporaryFolder folder;
    std::mt19937 random(1);
    WriteFile(folder / "empty.mp4", "");
    WriteFile(folder / "notes.txt", std::string(5000, 'a'));
    // An MP4 is written with its index at the end unless told otherwise, so the first 20000 bytes
    // hold media data that nothing describes.
    WriteFile(folder / "no-index.mp4", ReadFile(MakeMovie("movie.mp4")).substr(0, 20000));
    // A pipe without a writer would block a plain open for reading, so this entry would hang the
    // test rather than fail it.
    ASSERT_EQ(mkfifo((folder / "pipe.wav").c_str(), 0600), 0);
    // Joining an absolute path to the folder gives the absolute path, so the last entry is the
    // device itself, which has no end. The entry before it is the folder.
    std::vector<Path> paths{"missing.mp4", "empty.mp4", "notes.txt", "no-index.mp4", "pipe.wav", ".", "/dev/zero"};
    // The extension can sway which format FFmpeg guesses, so noise is tried under several and
    // under none.
    for (const char* name : {"noise.mp4", "noise.mp3", "noise.ts", "noise.bin", "noise.JPG", "noise"}) {
        WriteFile(folder / name, MakeNoise(100'000, random));
        paths.push_back(name);
    }

    for (const Path& path : paths) {
        const Opened opened = TryOpen(folder / path);
        EXPECT_TRUE(!opened.source && opened.error != 0 && opened.errorText.ends_with('.')) << path;
    }
}

TEST(Opening, APathIsOnlyEverALocalFile)
{
    // Non-blocking, so that the accept below returns at once when nobody has connected.
    const tovikcore::FileDescriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    // The port was left at zero, so the system picks a free one, and getsockname then writes it
    // into the address for the URL.
    ASSERT_TRUE(bind(listener.Get(), generic, size) == 0 && listen(listener.Get(), 8) == 0 &&
                getsockname(listener.Get(), generic, &size) == 0);

    const TemporaryFolder folder;
    const Path movie = MakeMovie("movie.ts");
    const std::string url = Concat("http://127.0.0.1:", ntohs(address.sin_port), "/movie.ts");
    const auto playlist = [](const std::string& inEntry) {
        return "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:6,\n" + inEntry + "\n#EXT-X-ENDLIST\n";
    };
    WriteFile(folder / "remote.m3u8", playlist(url));
    WriteFile(folder / "local.m3u8", playlist(movie));
    copy_file(movie, folder / "movie.ts");
    // The relative names below would lead to a real movie if their prefixes were understood, so a
    // refusal shows that the prefix was not followed.
    current_path(folder.GetPath());
    WriteFile(folder / "list.mp4", "ffconcat version 1.0\nfile movie.ts\n");

    // Even the playlist and the list that name a local movie are refused: a file may not lead to
    // other files.
    for (const std::string& path :
         {url, "file:movie.ts"s, "concat:movie.ts|movie.ts"s, "pipe:0"s, "remote.m3u8"s, "local.m3u8"s, "list.mp4"s})
        EXPECT_FALSE(TryOpen(path).source) << path;
    // A waiting connection would make this succeed, which shows that neither the URL nor the
    // playlist holding it was fetched.
    EXPECT_LT(accept(listener.Get(), nullptr, nullptr), 0);

    // Names that would mean something else to FFmpeg are plain names.
    copy_file(movie, "pipe:0");
    // FFmpeg could take "%d" in an image's name for the pattern of a numbered sequence.
    copy_file(MakeMedia("photo.jpg", "-f lavfi -i testsrc2 -frames:v 1"), "100%d \U0001F3AC.JPG");
    for (const char* name : {"pipe:0", "100%d \U0001F3AC.JPG"})
        EXPECT_TRUE(RenderFrame(*MakeVideoRenderer(*Open(name))).block) << name;
    current_path(BuildFolder());
}

TEST(Opening, ACutOffFileGivesTheFramesItHas)
{
    const TemporaryFolder folder;
    // The MP4 has its index moved to the front, as half a file with the index at its end could not
    // be opened.
    for (const Path& movie : {MakeMovie("movie.mp4", "-g 20 -movflags faststart"), MakeMovie("movie.mkv"),
                              MakeMovie("movie.ts"), MakeMovie("movie.avi")}) {
        SCOPED_TRACE(movie);
        const std::string whole = ReadFile(movie);
        // Not at a boundary of the transport stream's packets, which are all that shows where it was cut.
        WriteFile(folder / movie.filename(), whole.substr(0, whole.size() / 2 + 100));
        std::shared_ptr<vantrel::Source> source;
        EXPECT_EQ(CountTraces("is cut short", [&] { source = Open(folder / movie.filename()); }), 1);
        EXPECT_EQ(CountTraces("is cut short", [&] { Open(movie); }), 0);
        // Half of six seconds is about three; the margins allow for bytes not being spread evenly
        // over time.
        EXPECT_GT(source->GetDuration(), RatioTime(2));
        EXPECT_LT(source->GetDuration(), RatioTime(7, 2));

        const auto renderer = MakeVideoRenderer(*source);
        // Five seconds lies beyond the cut but within the original length, and a picture is still
        // given.
        EXPECT_TRUE(RenderFrame(*renderer, 5).block);
        // Forwards, back to the start, then to just after the keyframe at 20, so that both seeking
        // and decoding onwards are used.
        for (const int frame : {50, 0, 21})
            EXPECT_EQ(ReadPictureNumber(RenderFrame(*renderer, {frame, 30}).GetPicture()), frame);
        // Sound past the cut is silence: 100 zero samples of the one channel.
        EXPECT_EQ(RenderBlock(*MakeAudioRenderer(*source, 100), 5).GetSamples(), std::vector<float>(100));
    }
}

// A file that grows while it is read, as one being recorded does, is read as it was when it was opened. A transport
// stream shows it, as its demuxer makes packets of whatever bytes follow.
// Two pictures half a minute apart, of a codec that may store pictures ahead of their turn, in a container whose index
// lists only keyframes, so that its end is checked by decoding: the pause is no gap left by pictures that were cut off.
TEST(Opening, AWholeFileKeepsALastPictureLongAfterTheOneBefore)
{
    const ScopedEngine engine;
    // The filter puts picture N at N * 30 seconds, so the second comes at 30. At 1000 pictures a
    // second it lasts a millisecond, which makes 30.001 seconds in all.
    const Path pause =
        MakeMedia("pause.mkv", "-f lavfi -i color=s=64x64:r=1:d=2 -vf setpts=N*30/TB -r 1000 -vsync vfr -c:v libx264");
    const Time64 duration = OpenedClip(pause).GetInfo().duration;
    // Multiplying crosswise compares the fractions exactly, without rounding.
    EXPECT_EQ(duration.numerator * 1000, 30'001 * duration.denominator);
}

TEST(Opening, WhatIsWrittenAfterOpeningIsNotRead)
{
    const TemporaryFolder folder;
    const Path movie = MakeMovie("movie.ts");
    // Cut where a keyframe's packet begins, so that the bytes written later make whole packets.
    std::vector<size_t> keyframes;
    // Each line gives a packet's position and then its flags, so "75200,K__" is a keyframe at byte
    // 75200; stoul stops at the comma.
    std::istringstream packets(
        RunFFprobe("-select_streams v -show_entries packet=pos,flags -of csv=p=0 " + Quote(movie)));
    for (std::string packet; std::getline(packets, packet);) {
        if (packet.find(",K") != std::string::npos)
            keyframes.push_back(std::stoul(packet));
    }
    ASSERT_GE(keyframes.size(), 4u);
    const std::string whole = ReadFile(movie);
    const std::string opened = whole.substr(0, keyframes[3]);
    WriteFile(folder / "opened.ts", opened);
    WriteFile(folder / "growing.ts", opened);
    const vantrel::LocalFile reference(tovikcore::File((folder / "opened.ts").string()));
    const vantrel::LocalFile growing(tovikcore::File((folder / "growing.ts").string()));
    // Both containers must exist before the append below, as the length that counts is the one
    // found on opening.
    vantrel::Container fromReference(reference), fromGrowing(growing);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the size is checked.
    std::ofstream(folder / "growing.ts", std::ios::binary | std::ios::app) << whole.substr(opened.size());
    ASSERT_EQ(file_size(folder / "growing.ts"), whole.size());

    std::array<std::byte, 16> bytes{};
    // Sixteen bytes are asked for from four before the old end. Only four come, although the file
    // on disk now goes on.
    EXPECT_EQ(growing.Read(ssize(opened) - 4, bytes), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 4), opened.substr(opened.size() - 4));
    EXPECT_EQ(growing.Read(ssize(opened), bytes), 0);

    const auto countPackets = [](vantrel::Container& ioContainer) {
        int count = 0;
        while (ioContainer.Read())
            ++count;
        return count;
    };
    EXPECT_EQ(countPackets(fromGrowing), countPackets(fromReference));
    // Where in the file the demuxer's buffer ends.
    EXPECT_EQ(fromGrowing->pb->pos, ssize(opened));
}

TEST(Opening, DamageAnywhereIsAnsweredWithoutACrashOrAHang)
{
    const TemporaryFolder folder;
    // The same damage every time; with --gtest_shuffle and --gtest_repeat, new damage every round.
    std::mt19937 random(testing::UnitTest::GetInstance()->random_seed() * GTEST_FLAG_GET(shuffle));
    int framesGiven = 0;
    for (const Path& movie : {MakeMovie("movie.mp4"), MakeMovie("movie.mkv"), MakeMovie("movie.ts"),
                              MakeMovie("movie.avi"), MakeMovie("movie.vob", "-c:v mpeg2video -bf 2")}) {
        for (int round = 0; round < 5; ++round) {
            std::string bytes = ReadFile(movie);
            // Hits grow fourfold a round: 1, 4, 16, 64 and 256.
            for (int hit = 0; hit < 1 << 2 * round; ++hit) {
                const std::string noise = MakeNoise(1 + random() % 64, random);
                // Noise replaces as many bytes as it has, so the file keeps its length and only
                // its content is damaged.
                bytes.replace(random() % (bytes.size() - noise.size()), noise.size(), noise);
            }
            const Path path = folder / Concat(round, movie.filename().string());
            WriteFile(path, bytes);
            const auto source = TryOpen(path).source;
            const auto video = source ? MakeVideoRenderer(*source) : nullptr;
            const auto audio = source ? MakeAudioRenderer(*source, 4096) : nullptr;
            // Tenths of a second: near the middle, a step on, a step back, the start, past the
            // six-second end, then back again.
            for (const int tenths : {40, 41, 39, 0, 70, 20}) {
                if (video)
                    framesGiven += RenderFrame(*video, {tenths, 10}).block != nullptr;
                if (audio)
                    RenderBlock(*audio, {tenths, 10});
            }
        }
    }
    // Keeps the test from passing because everything was refused: of 5 movies, 5 rounds and 6
    // times, 150 frames at most, over 100 must come.
    EXPECT_GT(framesGiven, 100);
}

TEST(Opening, CoverArtIsNotVideoAndASilentFilmStillHasASampleRate)
{
    const auto song =
        Open(MakeMedia("song.mp3", "-f lavfi -i sine=d=1 -f lavfi -i color=d=0.04 -map 0 -map 1 -c:v png"));
    // The PNG stream counts as cover art, so the source reports no video and answers a request for
    // a video renderer with null.
    EXPECT_TRUE(song->HasAudio() && !song->HasVideo() && !MakeVideoRenderer(*song));
    EXPECT_EQ(song->GetAudioChannelLayout(), std::vector{tovikmediatypes::AudioChannelDescription::kFrontCenter});

    const auto film = Open(MakeMovie("silent.mp4", "-an"));
    EXPECT_TRUE(film->HasVideo() && !film->HasAudio() && !MakeAudioRenderer(*film, 1024));
    // The rate is given as the ticks one sample lasts; without sound it is that of 48000 samples a
    // second.
    EXPECT_EQ(film->GetAudioSampleRate(), tovikmediatypes::kTicksPerSecond / 48000);
}

TEST(Opening, TheHostIsAskedAboutEachCodecAndMayRefuse)
{
    Mailbox<std::string> asked;
    const ScopedEngine engine(MakeHostInfo(), [&](_NXResult& ioResult) {
        // The host's callback also gets other kinds of result, whose payloads must not be read as
        // a codec question.
        if (ioResult.status != kNXCodecQuestion)
            return;
        // The answer is written into the question itself, so the const of the payload has to be
        // cast away.
        auto& question = *static_cast<NXCodecQuestion*>(const_cast<void*>(ioResult.payload));
        asked.Put(question.codec);
        question.allowed = question.codec != "mpeg2video"s;
    });
    EXPECT_EQ(OpenedClip(MakeMovie("movie.mp4")).GetOutcome().status, kNXSuccess);
    // Each codec is asked about once, video before sound.
    EXPECT_EQ(asked.TakeAll(), (std::vector{"h264"s, "aac"s}));
    EXPECT_EQ(OpenedClip(MakeMovie("movie.vob", "-c:v mpeg2video -bf 2")).GetOutcome().status, kNXFailure);
}

TEST(Opening, XMPComesFromEachKindOfContainer)
{
    // The line break, the two-byte letter and the backslash sequence must all come back byte for
    // byte.
    const std::string packet = "<x:xmpmeta>\n caf\xC3\xA9 \\x41</x:xmpmeta>";
    // Big-endian, with only the last byte set, which suffices for these sizes. An ID3 tag's size
    // uses seven bits a byte, so there it must stay below 128.
    const auto sizeBytes = [](size_t inSize, size_t inCount) {
        return std::string(inCount - 1, '\0') + static_cast<char>(inSize);
    };
    const std::string wave = ReadFile(MakeMedia("tone.wav", "-f lavfi -i sine=d=0.1"));
    const std::string song = ReadFile(MakeMedia("tone.mp3", "-f lavfi -i sine=d=1 -id3v2_version 0"));
    const std::string photo = ReadFile(MakeMedia("photo.jpg", "-f lavfi -i testsrc2 -frames:v 1"));
    const std::string segment = "http://example.org/xap/1.0/\0"s + packet;
    // The frame's size counts the four bytes of the owner name with its zero and the packet, but
    // not the two flag bytes before them: 35 + 4 = 39.
    const std::string frame = "PRIV" + sizeBytes(packet.size() + 4, 4) + "\0\0XMP\0"s + packet;

    // WAV sizes are little-endian, so the size byte comes first there. The song was made without
    // an ID3v2 tag, so the added one is its only one. The JPEG segment goes right after the
    // two-byte start marker, and its length counts its own two bytes.
    const std::pair<const char*, std::string> files[] = {
        {"none.wav", wave},
        {"chunk.wav", wave + "_PMX" + static_cast<char>(packet.size()) + "\0\0\0"s + packet},
        {"tag.mp3", "ID3\3\0\0"s + sizeBytes(frame.size(), 4) + frame + song},
        {"segment.JPG", photo.substr(0, 2) + "\xFF\xE1" + sizeBytes(segment.size() + 2, 2) + segment + photo.substr(2)},
    };
    const TemporaryFolder folder;
    for (const auto& [name, bytes] : files) {
        WriteFile(folder / name, bytes);
        const auto answers = std::make_shared<Mailbox<std::string>>();
        // This reference to the source is dropped when the statement ends, possibly before the
        // answer is taken.
        Open(folder / name)->RenderXMP(0, 1, [answers](auto, const std::string& inXMP) { answers->Put(inXMP); });
        EXPECT_EQ(answers->Take(), name == "none.wav"s ? "" : packet) << name;
    }
}

} // namespace
} // namespace nuvexatest
