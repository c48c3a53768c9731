/*
 * Describes graphics cards by joining two sources: EGL tells which card the current context draws
 * with, and the kernel's folder holds the numbers of each card. A name such as "card0" links them,
 * being both the file name of EGL's device file and the entry in the folder. EnumerateAdapters
 * makes a temporary context to find the card in use, puts it first and strikes it off the list, so
 * that it does not appear twice.
 */
#include "platform/glcontext/GraphicsAdapter.h"

#include "platform/glcontext/GLContext.h"
#include "platform/glcontext/OpenGL.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The kernel writes identifiers in hexadecimal with a prefix, and sizes in decimal.
uint64_t ReadNumber(const fs::path& inFile)
{
    std::string text;
    std::ifstream(inFile) >> text;
    // Base 0 goes by the prefix: "0x1f" gives 31 and "31" gives 31 too. A missing file leaves the
    // text empty, which gives 0.
    return std::strtoull(text.c_str(), nullptr, 0);
}

GraphicsAdapter ReadCard(const fs::path& inCard)
{
    const fs::path device = inCard / "device";
    const auto readId = [&](const char* inName) { return static_cast<uint32_t>(ReadNumber(device / inName)); };
    std::error_code unnamed;
    // The link's target ends in the driver's name; a missing link leaves the name empty instead of
    // throwing. The subsystem's device goes into the upper half, so 0x1234 with vendor 0x5678
    // gives 0x12345678.
    return {.name = fs::read_symlink(device / "driver", unnamed).filename(),
            .vendorId = readId("vendor"),
            .deviceId = readId("device"),
            .subsystemId = readId("subsystem_device") << 16 | readId("subsystem_vendor"),
            .revision = readId("revision"),
            .videoMemory = ReadNumber(device / "mem_info_vram_total")};
}

// As in "card0". Empty for a software renderer.
std::string GetCurrentCardName()
{
    const auto queryDisplay =
        reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(eglGetProcAddress("eglQueryDisplayAttribEXT"));
    const auto queryDevice =
        reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    EGLAttrib device = 0;
    if (!queryDisplay || !queryDevice || !queryDisplay(eglGetCurrentDisplay(), EGL_DEVICE_EXT, &device))
        return {};
    const char* file = queryDevice(reinterpret_cast<EGLDeviceEXT>(device), EGL_DRM_DEVICE_FILE_EXT);
    return file ? fs::path(file).filename().string() : std::string();
}

// The folder also lists connectors, as in "card0-DP-1", and render nodes.
std::set<std::string> ListCardNames(const fs::path& inCardsFolder)
{
    std::set<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(inCardsFolder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        const std::string name = entry->path().filename();
        // The hyphen rules out connectors, and the prefix rules out render nodes such as
        // "renderD128".
        if (name.starts_with("card") && name.find('-') == std::string::npos)
            names.insert(name);
    }
    return names;
}

} // namespace

GraphicsAdapter DescribeCurrentAdapter()
{
    const std::string card = GetCurrentCardName();
    GraphicsAdapter adapter = card.empty() ? GraphicsAdapter{} : ReadCard(fs::path(kCardsFolder) / card);
    adapter.name = GetGLString(GL_RENDERER);
    return adapter;
}

bool CurrentAdapterIsSoftware()
{
    return GetCurrentCardName().empty();
}

std::vector<GraphicsAdapter> EnumerateAdapters(const fs::path& inCardsFolder)
{
    std::vector<GraphicsAdapter> adapters;
    std::set<std::string> cards = ListCardNames(inCardsFolder);
    if (const auto context = GLContext::Create(GLProfile::kCompatibility); context && context->MakeCurrent()) {
        adapters.push_back(DescribeCurrentAdapter());
        // Has to run while the context is current, so it stays inside this block. For a software
        // renderer the name is empty and nothing is erased.
        cards.erase(GetCurrentCardName());
    }
    for (const std::string& card : cards)
        adapters.push_back(ReadCard(inCardsFolder / card));
    return adapters;
}

} // namespace platform
