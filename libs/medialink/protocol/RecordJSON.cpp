/*
 * Converts a header multimap to an array of pairs and back, keeping repeated names and the order
 * among them.
 */
#include "libs/medialink/protocol/RecordJSON.h"

namespace tovikcore::serialization {

using Headers = std::multimap<std::string, std::string>;

JSONValue JSONConvert<Headers>::ToJSON(const Headers& inHeaders)
{
    JSONArray array;
    for (const auto& [name, value] : inHeaders)
        array.push_back(JSONArray{name, value});
    return array;
}

Headers JSONConvert<Headers>::FromJSON(const JSONValue& inValue)
{
    Headers headers;
    for (const JSONValue& element : std::any_cast<const JSONArray&>(inValue)) {
        const auto& pair = std::any_cast<const JSONArray&>(element);
        // A short pair raises the same exception as a value of the wrong type. Elements after the
        // second are ignored.
        if (pair.size() < 2)
            throw std::bad_any_cast();
        headers.emplace(ReadStringValue(pair[0]), ReadStringValue(pair[1]));
    }
    return headers;
}

} // namespace tovikcore::serialization
