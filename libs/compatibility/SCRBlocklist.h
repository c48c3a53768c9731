#pragma once

#include "libs/compatibility/OSComponents.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toviksystemcompatibilityreport {

// What a user is told of a component that is known to cause trouble.
struct SCRIssue {
    ComponentType type;
    std::string name;
    std::string infoMessage;
    std::string infoURL;
};

// A host's restricted list; docs/restricted-list.md gives the format.
class SCRBlocklist {
public:
    // Throws when the text is no such list.
    explicit SCRBlocklist(std::string_view inJSON);

    // The issue of each entry that some component matches, in the list's order.
    std::vector<SCRIssue> MatchToOSComponents(std::span<const OSComponent> inComponents) const;

private:
    struct Entry {
        SCRIssue issue;
        std::string pattern;
        std::string minVersion; // Each is empty when there is no such bound.
        std::string maxVersion;

        bool Matches(const OSComponent& inComponent) const;
    };

    std::vector<Entry> mEntries;
};

} // namespace toviksystemcompatibilityreport
