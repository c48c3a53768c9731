/*
 * Inspects sequence documents and preset files as JSON, and turns what it finds into a path, the
 * end of a sentence or an exception. FindMissingFile parses a document and hands it to a
 * FileFinder, which gathers the document's parameters and then walks its tree, following layer
 * files, until a named file is absent. CheckPresetFile has FindJSONFault place a syntax error
 * first, and only then parses the same text and checks the keys it knows.
 */
#include "Document.h"

#include "CommandLine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <stdexcept>

namespace nuvexahost {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The names of files stand at these keys; a layer tree may also be a file of its own.
constexpr std::array kFileKeys{"asset", "look"};

// Identifiers are asked of the host, which has none; they are not files.
bool IsIdentifier(const std::string& inText)
{
    // Built once and kept between calls. The whole text has to fit, so a file name that merely
    // contains an identifier still counts as a file.
    static const std::regex kIdentifier("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
    return std::regex_match(inText, kIdentifier);
}

class FileFinder {
public:
    std::optional<fs::path> FindMissing(const fs::path& inDocument, const json& inContents)
    {
        // The parameters must be complete before the walk starts, since a name may be used earlier
        // in the document than the segment that gives it a value.
        mParameters.clear();
        CollectParameters(inContents);
        return Walk(inDocument.parent_path(), inContents);
    }

private:
    // A segment's parameters may stand for an asset; each of their values is then a name to check.
    void CollectParameters(const json& inValue)
    {
        if (!inValue.is_structured())
            return;
        if (inValue.is_object() && inValue.contains("parameters") && inValue["parameters"].is_object()) {
            for (const auto& [name, value] : inValue["parameters"].items()) {
                if (value.is_string())
                    mParameters.emplace(name, value.get<std::string>());
            }
        }
        for (const json& member : inValue)
            CollectParameters(member);
    }

    // The strings of an object are checked before its nested values. The JSON library sorts an
    // object's keys, so which missing file comes first follows that order and not the order of the
    // text.
    std::optional<fs::path> Walk(const fs::path& inFolder, const json& inValue)
    {
        if (!inValue.is_structured())
            return std::nullopt;
        if (inValue.is_object()) {
            for (const auto& [key, value] : inValue.items()) {
                if (!value.is_string())
                    continue;
                const std::string name = value.get<std::string>();
                if (std::ranges::find(kFileKeys, key) != kFileKeys.end()) {
                    if (auto missing = CheckName(inFolder, name))
                        return missing;
                } else if ((key == "layerTree" || key == "audio") && !IsIdentifier(name)) {
                    if (auto missing = CheckLayerFile(inFolder, name))
                        return missing;
                }
            }
        }
        for (const json& member : inValue) {
            if (auto missing = Walk(inFolder, member))
                return missing;
        }
        return std::nullopt;
    }

    std::optional<fs::path> CheckName(const fs::path& inFolder, const std::string& inName)
    {
        // A name that matches a parameter is a placeholder and is not looked for itself. If "clip"
        // stands for a.mov and b.mov, both are checked, and the first absent one is returned.
        const auto [first, last] = mParameters.equal_range(inName);
        if (first != last) {
            for (auto parameter = first; parameter != last; ++parameter) {
                if (auto missing = CheckPath(inFolder, parameter->second))
                    return missing;
            }
            return std::nullopt;
        }
        return CheckPath(inFolder, inName);
    }

    // Paths start at the folder of the file that names them, and some also at the working folder.
    static std::optional<fs::path> CheckPath(const fs::path& inFolder, std::string inName)
    {
        // An empty name and an identifier name no file, so neither counts as missing.
        if (inName.empty() || IsIdentifier(inName))
            return std::nullopt;
        // Backslashes count as separators too. From /show/cuts, "..\media\a.mov" becomes
        // /show/media/a.mov, while an absolute name replaces the folder when joined.
        std::ranges::replace(inName, '\\', '/');
        const fs::path name(inName);
        const fs::path resolved = (inFolder / name).lexically_normal();
        std::error_code error;
        // With an error code, exists answers false instead of throwing, so a path that cannot be
        // examined is reported as missing.
        if (fs::exists(resolved, error) || (name.is_relative() && fs::exists(name, error)))
            return std::nullopt;
        return resolved;
    }

    // A layer tree of its own file names files from its own folder.
    std::optional<fs::path> CheckLayerFile(const fs::path& inFolder, const std::string& inName)
    {
        if (auto missing = CheckPath(inFolder, inName))
            return missing;
        std::string name = inName;
        std::ranges::replace(name, '\\', '/');
        std::error_code error;
        fs::path file = (inFolder / name).lexically_normal();
        // CheckPath accepted the name in one of two places, so if it is not in the folder, it is
        // relative to the working folder.
        if (!fs::exists(file, error))
            file = name;
        // The canonical path makes two spellings of one file equal. Without this set, layer files
        // that name each other would recurse without end.
        if (!mVisited.insert(fs::weakly_canonical(file, error)).second || !fs::is_regular_file(file, error))
            return std::nullopt;
        std::ifstream stream(file);
        // With exceptions turned off, a file that is not JSON comes back as discarded, and then
        // only its existence has been checked.
        const json contents = json::parse(stream, nullptr, false);
        // Names inside start from this file's own folder, but are still looked up among the
        // parameters of the top document.
        return contents.is_discarded() ? std::nullopt : Walk(file.parent_path(), contents);
    }

    // A multimap, as two segments may give one name different values, and each of them has to be
    // checked.
    std::multimap<std::string, std::string> mParameters;
    std::set<fs::path> mVisited;
};

} // namespace

std::optional<std::string> FindJSONFault(const std::string& inText)
{
    if (inText.find_first_not_of(" \t\r\n") == std::string::npos)
        return "it is empty";
    try {
        std::ignore = json::parse(inText);
        return std::nullopt;
    } catch (const json::parse_error& error) {
        // The parser counts the bytes that it read, up to the one that it could not take.
        const size_t at = std::min<size_t>(error.byte == 0 ? 0 : error.byte - 1, inText.size());
        const size_t lineStart = inText.rfind('\n', at == 0 ? 0 : at - 1);
        const auto line = 1 + std::count(inText.begin(), inText.begin() + static_cast<ptrdiff_t>(at), '\n');
        const size_t column = at - (lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1) + 1;
        const std::string where = " at line " + std::to_string(line) + ", column " + std::to_string(column);
        // At the end of the text the parser counts one byte past the last, so a count above the
        // size means that the text stopped too early.
        return error.byte > inText.size() ? "its JSON breaks off" + where : "it is not JSON" + where;
    }
}

std::string ReadText(const std::string& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    if (!stream)
        throw std::runtime_error("Cannot read " + inPath + ".");
    return {std::istreambuf_iterator<char>(stream), {}};
}

std::optional<fs::path> FindMissingFile(const std::string& inDocument)
{
    const json contents = json::parse(ReadText(inDocument), nullptr, false);
    if (contents.is_discarded())
        return std::nullopt;
    // Making the path absolute gives even a bare file name a parent folder to start from.
    return FileFinder().FindMissing(fs::absolute(inDocument), contents);
}

void CheckPresetFile(const std::string& inPath)
{
    // What the encoder takes, and from its codecs what they accept.
    static const std::vector<std::string> kSpeeds{"ultrafast", "superfast", "veryfast", "faster",   "fast",
                                                  "medium",    "slow",      "slower",   "veryslow", "placebo"};
    constexpr double kBestQuality = 0, kWorstQuality = 51;

    const std::string text = ReadText(inPath);
    const std::string cannot = inPath + " is not a preset file: ";
    // Comes before the parse below, whose own exception would have the library's wording and lack
    // the file's name.
    if (const auto fault = FindJSONFault(text))
        throw std::runtime_error(cannot + *fault + ".");
    const json preset = json::parse(text);
    if (!preset.is_object())
        throw std::runtime_error(cannot + "it holds no JSON object.");

    for (const auto& [key, value] : preset.items()) {
        const std::string in = "In " + inPath + ", " + key;
        if (key == "speed") {
            if (!value.is_string() || std::ranges::find(kSpeeds, value.get<std::string>()) == kSpeeds.end())
                throw std::runtime_error(in + " must be one of " + ListWords(kSpeeds, " or ") + ", not " +
                                         value.dump() + ".");
        } else if (key == "quality") {
            // The type is tested first, as get<double> throws on a string. Both ends are allowed:
            // 0, 18.5 and 51 pass, 51.5 does not.
            if (!value.is_number() || value.get<double>() < kBestQuality || value.get<double>() > kWorstQuality)
                throw std::runtime_error(in + " must be a number from 0, the best, to 51, not " + value.dump() + ".");
        } else if (key == "audioBitrate") {
            // The JSON library does not count a number written with a decimal point as an integer,
            // so 128000 passes and 128000.0 is refused.
            if (!value.is_number_integer() || value.get<int64_t>() <= 0)
                throw std::runtime_error(in + " must be a whole number of bits a second, not " + value.dump() + ".");
        }
        // The encoder passes over other keys, and so does this.
    }
}

} // namespace nuvexahost
