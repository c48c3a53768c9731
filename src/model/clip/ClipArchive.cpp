#include "model/clip/ClipArchive.h"

#include "libs/core/Immortal.h"
#include "libs/core/Trace.h"

#include <mutex>
#include <vector>

namespace NuvexaIF {
namespace {

struct ClipArchiveEntry {
    std::u16string path;
    std::weak_ptr<NXClip> clip;
    // Still names the clip while its destructor runs.
    const NXClip* address;
};

struct ClipArchive {
    std::mutex mutex;
    std::vector<ClipArchiveEntry> entries;
};

ClipArchive& GetArchive()
{
    static tovikcore::Immortal<ClipArchive> sArchive;
    return *sArchive;
}

std::vector<std::weak_ptr<NXClip>> FindClips(const std::u16string& inPath)
{
    std::vector<std::weak_ptr<NXClip>> clips;
    const std::lock_guard lock(GetArchive().mutex);
    for (const ClipArchiveEntry& entry : GetArchive().entries) {
        if (entry.path == inPath)
            clips.push_back(entry.clip);
    }
    return clips;
}

} // namespace

void AddToClipArchive(std::u16string inPath, const std::shared_ptr<NXClip>& inClip)
{
    TOVIK_TRACE("ClipArchiveEntry", 6, "Created");
    const std::lock_guard lock(GetArchive().mutex);
    GetArchive().entries.push_back({std::move(inPath), inClip, inClip.get()});
}

void RemoveFromClipArchive(const NXClip& inClip)
{
    const std::lock_guard lock(GetArchive().mutex);
    std::erase_if(GetArchive().entries, [&](const ClipArchiveEntry& inEntry) { return inEntry.address == &inClip; });
}

void ForEachClipWithPath(const std::u16string& inPath, const std::function<void(NXClip&)>& inFunction)
{
    for (const std::weak_ptr<NXClip>& weakClip : FindClips(inPath)) {
        if (const auto clip = weakClip.lock())
            inFunction(*clip);
    }
}

} // namespace NuvexaIF
