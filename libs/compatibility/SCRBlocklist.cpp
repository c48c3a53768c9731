/*
 * Reads a JSON list of restricted components and tells which of its entries apply to a machine.
 * The constructor checks types and version bounds as it goes and throws at the first bad entry, so
 * a list is accepted whole or not at all. MatchToOSComponents then tests each entry by type, name
 * pattern and version range.
 */
#include "libs/compatibility/SCRBlocklist.h"

#include <fnmatch.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <compare>

namespace toviksystemcompatibilityreport {

namespace {

// The leading numbers with dots between them: "6.1.0-18-amd64" is 6, 1, 0.
std::vector<uint64_t> ParseVersion(std::string_view inText)
{
    std::vector<uint64_t> numbers;
    const char* const end = inText.data() + inText.size();
    for (const char* next = inText.data();;) {
        uint64_t number = 0;
        const auto [stop, error] = std::from_chars(next, end, number);
        // Reached at text that is no number and at numbers beyond 64 bits; what was read before is
        // kept. "6.x" gives 6, and "v6" gives nothing.
        if (error != std::errc())
            return numbers;
        numbers.push_back(number);
        if (stop == end || *stop != '.')
            return numbers;
        next = stop + 1;
    }
}

// Only as many numbers count as the bound has, so 6.1.9 is equal to the bound 6.1, and anything to no bound.
std::strong_ordering CompareToBound(std::vector<uint64_t> inVersion, std::string_view inBound)
{
    const std::vector<uint64_t> bound = ParseVersion(inBound);
    // Cuts a longer version and fills a shorter one with zeros: against the bound 6.1, version 6
    // counts as 6.0 and is lower.
    inVersion.resize(bound.size());
    return inVersion <=> bound;
}

std::string ReadBound(const nlohmann::json& inEntry, const char* inKey)
{
    const std::string bound = inEntry.value(inKey, "");
    // Without this check, a bound such as "latest" would parse to no numbers and admit every
    // version.
    if (!bound.empty() && ParseVersion(bound).empty())
        throw std::invalid_argument("not a version: " + bound);
    return bound;
}

} // namespace

SCRBlocklist::SCRBlocklist(std::string_view inJSON)
{
    const nlohmann::json list = nlohmann::json::parse(inJSON);
    // Throws if the key is missing or its value is not an array. The loop refers into list, which
    // therefore has to be a named variable.
    for (const nlohmann::json& entry : list.at("restricted").get_ref<const nlohmann::json::array_t&>()) {
        const std::string pattern = entry.at("match");
        // The type is required, while the name falls back to the pattern.
        SCRIssue issue{ComponentTypeFromString(entry.at("type").get<std::string>()), entry.value("name", pattern),
                       entry.value("msg", ""), entry.value("url", "")};
        mEntries.push_back({std::move(issue), pattern, ReadBound(entry, "minVersion"), ReadBound(entry, "maxVersion")});
    }
}

bool SCRBlocklist::Entry::Matches(const OSComponent& inComponent) const
{
    // The pattern must cover the whole name, ignoring case: "snd_*" matches "SND_card", but "snd"
    // does not.
    if (inComponent.type != issue.type || fnmatch(pattern.c_str(), inComponent.name.c_str(), FNM_CASEFOLD) != 0)
        return false;
    const std::vector<uint64_t> version = ParseVersion(inComponent.version);
    // An unknown version cannot be placed in a range, so it matches only an entry without bounds.
    if (version.empty())
        return minVersion.empty() && maxVersion.empty();
    // Both bounds are inclusive: from 6.1 to 6.5 takes in 6.5.13 but not 6.6.
    return CompareToBound(version, minVersion) >= 0 && CompareToBound(version, maxVersion) <= 0;
}

std::vector<SCRIssue> SCRBlocklist::MatchToOSComponents(std::span<const OSComponent> inComponents) const
{
    std::vector<SCRIssue> issues;
    for (const Entry& entry : mEntries) {
        // An entry gives one issue however many components match it.
        if (std::ranges::any_of(inComponents,
                                [&](const OSComponent& inComponent) { return entry.Matches(inComponent); }))
            issues.push_back(entry.issue);
    }
    return issues;
}

} // namespace toviksystemcompatibilityreport
