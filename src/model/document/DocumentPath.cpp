/*
 * Turns the paths and media identifiers of a document into normalized files. ResolveMediaPath
 * obtains its path from the host and then follows the same rules as ResolvePath.
 */
#include "model/document/DocumentPath.h"

#include "engine/Conversions.h"
#include "libs/core/Text.h"
#include "model/base/NXCallbackManager.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace NuvexaIF {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxHostPathLength = 4096;

tovikcore::File ToFile(const fs::path& inPath)
{
    return tovikcore::File(inPath.lexically_normal().string());
}

} // namespace

tovikcore::File ResolvePath(std::string inPath, const tovikcore::File& inBase)
{
    std::ranges::replace(inPath, '\\', '/');
    const fs::path path(inPath);
    if (path.is_absolute())
        return ToFile(path);

    // The base is made absolute first, so that a bare file name still has a parent folder.
    const fs::path folder = inBase.IsEmpty() ? fs::current_path() : fs::absolute(inBase.UTF8Path()).parent_path();
    tovikcore::File resolved = ToFile(folder / path);

    // Stored documents may use "./b.png" or "a/x.mov" for a file below the working folder.
    if (inPath.size() > 1 && inPath[1] == '/' && !resolved.Exists()) {
        // With a base of /docs/x.json, "./b.png" means /docs/b.png, and the working folder is
        // tried when that is missing. If neither exists, the path beside the base is returned.
        if (const tovikcore::File fallback = ToFile(fs::absolute(path)); fallback.Exists())
            return fallback;
    }
    return resolved;
}

tovikcore::File ResolveMediaPath(const tovikcore::Guid& inMediaId, const tovikcore::File& inBase,
                                 const tovikcore::Guid& inOwnerEntry)
{
    // Zeroed, so that a host that writes nothing leaves an empty answer. It lives on this stack
    // frame, so the host must fill it before the call returns.
    std::array<char16_t, kMaxHostPathLength> buffer{};
    const _NXResult request{.status = kNXResolveMediaPath,
                            .payload = buffer.data(),
                            .payloadSize = sizeof(buffer),
                            .identifier = ConvertToNXGUID(inMediaId)};
    NXCallbackManager::Instance().NotifyPendingOperation(inOwnerEntry, request);

    // Stops at the first null, or at the end of a buffer that the host filled completely.
    const std::u16string answer(buffer.begin(), std::ranges::find(buffer, u'\0'));
    return ResolvePath(tovikcore::UTF16to8(answer), inBase);
}

} // namespace NuvexaIF
