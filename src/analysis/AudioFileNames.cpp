/*
 * Cuts a four-character extension by counting back from the last character.
 */
#include "analysis/AudioFileNames.h"

namespace NuvexaIF {

std::string StripAudioExtension(const std::string& inName)
{
    constexpr size_t kLettersAfterDot = 3;
    // This matches any one of the characters: in "song.mp3" it finds the 3 at index 7, and
    // substr(0, 4) leaves "song".
    size_t last = inName.find_last_of(".mp3");
    if (last != inName.size() - 1)
        last = inName.find_last_of(".m4a");
    return last == std::string::npos || last < kLettersAfterDot ? inName : inName.substr(0, last - kLettersAfterDot);
}

std::string AppendToStrippedName(const std::string& inName, const std::string& inSuffix)
{
    return StripAudioExtension(inName) + inSuffix;
}

} // namespace NuvexaIF
