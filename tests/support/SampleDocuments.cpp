#include "tests/support/SampleDocuments.h"

#include "libs/core/Text.h"
#include "tests/support/Commands.h"

namespace nuvexatest {

namespace {

// Frame n is RGB (red, 16n mod 256, blue), with a white 16x16 square at the top left. The colours are worked out on
// one pixel, which is far quicker than the recipe in examples/make-media and gives the same frames.
Path MakeCountingClip(const std::string& inName, int inRed, int inBlue)
{
    const std::string graph = tovikcore::Concat(
        "color=black:s=2x2:r=30:d=5,format=gbrp,geq=r=", inRed, ":g='mod(16*N,256)':b=", inBlue,
        ",scale=640:360:flags=neighbor,setsar=1,format=rgb24[field];color=white:s=16x16:r=30:d=5,format=rgb24[square];"
        "[field][square]overlay=format=rgb");
    return MakeMedia(inName, "-f lavfi -i " + Quote(graph) + " -c:v qtrle -pix_fmt rgb24");
}

} // namespace

SampleFolder::SampleFolder()
{
    for (const auto& entry : std::filesystem::directory_iterator(SourceFolder() / "examples")) {
        if (entry.path().extension() == ".json")
            std::filesystem::copy(entry.path(), GetPath());
    }

    const std::pair<const char*, Path> media[] = {
        {"a.mov", MakeCountingClip("a.mov", 200, 0)},
        {"b.mov", MakeCountingClip("b.mov", 0, 200)},
        {"still.png", MakeMedia("still.png", "-f lavfi -i color=0x0000ff:s=160x90,format=rgb24 -frames:v 1")},
        {"music.wav",
         MakeMedia("music.wav", "-f lavfi -i 'aevalsrc=0.5*sin(2*PI*441*t)|0.5*sin(2*PI*441*t):s=44100:d=6'")},
    };
    for (const auto& [name, file] : media)
        std::filesystem::copy(file, *this / name);
}

Path SampleFolder::Write(const Path& inName, const std::string& inText) const
{
    const Path file = *this / inName;
    std::filesystem::create_directories(file.parent_path());
    WriteFile(file, inText);
    return file;
}

} // namespace nuvexatest
