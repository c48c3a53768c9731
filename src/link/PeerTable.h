#pragma once

#include "libs/core/Guid.h"
#include "libs/marshal/Responder.h"

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace NuvexaIF {

using tovikmarshal::Responder;

// What peers have asked for, by identifier. Whoever takes an entry out is the only one to act on it, which is what
// makes completion and cancellation exclusive. Safe on any thread; no entry is destroyed under the lock.
template <typename Value>
class PeerTable {
public:
    // Enters a value for the connection that inAsker answers. False when the identifier is in use, or the peer gone.
    bool Add(const tovikcore::Guid& inID, const Responder& inAsker, const Value& inValue)
    {
        const auto peer = inAsker.GetSession();
        const std::lock_guard lock(mMutex);
        if (!peer)
            return false;
        return mEntries.try_emplace(inID, peer.get(), inValue).second;
    }

    std::optional<Value> Find(const tovikcore::Guid& inID) const
    {
        const std::lock_guard lock(mMutex);
        const auto entry = mEntries.find(inID);
        return entry == mEntries.end() ? std::nullopt : std::optional(entry->second.second);
    }

    std::optional<Value> Take(const tovikcore::Guid& inID)
    {
        const std::lock_guard lock(mMutex);
        auto entry = mEntries.extract(inID);
        return entry ? std::optional(std::move(entry.mapped().second)) : std::nullopt;
    }

    size_t Count() const
    {
        const std::lock_guard lock(mMutex);
        return mEntries.size();
    }

    // The identifiers of one peer's entries, or of all.
    std::vector<tovikcore::Guid> List(const toviktransport::Session* inPeer = nullptr) const
    {
        const std::lock_guard lock(mMutex);
        std::vector<tovikcore::Guid> ids;
        for (const auto& [id, entry] : mEntries) {
            if (!inPeer || entry.first == inPeer)
                ids.push_back(id);
        }
        return ids;
    }

private:
    mutable std::mutex mMutex;
    std::map<tovikcore::Guid, std::pair<const toviktransport::Session*, Value>> mEntries;
};

} // namespace NuvexaIF
