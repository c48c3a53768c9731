#pragma once

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace tovikcore {

// A map that many threads share. A value leaves it whole, so that nothing it held is destroyed under its lock.
template <class Key, class Value>
class SharedMap {
public:
    void Put(const Key& inKey, Value inValue)
    {
        const std::lock_guard lock(mMutex);
        mEntries.insert_or_assign(inKey, std::move(inValue));
    }

    // What inRead makes of the value under the key, under the lock; a default result when there is none.
    template <class Reader>
    auto Read(const Key& inKey, const Reader& inRead) const
    {
        const std::lock_guard lock(mMutex);
        const auto found = mEntries.find(inKey);
        return found == mEntries.end() ? decltype(inRead(found->second)){} : inRead(found->second);
    }

    // The value under the key, taken out; a default one when there is none.
    Value Take(const Key& inKey)
    {
        const std::lock_guard lock(mMutex);
        auto node = mEntries.extract(inKey);
        return node ? std::move(node.mapped()) : Value{};
    }

    // Every value that inChosen picks, taken out.
    template <class Chooser>
    std::vector<Value> TakeIf(const Chooser& inChosen)
    {
        std::vector<Value> taken;
        const std::lock_guard lock(mMutex);
        std::erase_if(mEntries, [&](auto& ioEntry) {
            if (!inChosen(ioEntry.second))
                return false;
            taken.push_back(std::move(ioEntry.second));
            return true;
        });
        return taken;
    }

private:
    mutable std::mutex mMutex;
    std::map<Key, Value> mEntries;
};

} // namespace tovikcore
