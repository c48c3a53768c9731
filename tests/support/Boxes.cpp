/*
 * Walks the boxes in a byte string, reading each big-endian size and stepping by it to the next
 * head.
 */
#include "tests/support/Boxes.h"

namespace nuvexatest {

uint32_t ReadBig32(const std::string& inBytes, size_t inAt)
{
    uint32_t value = 0;
    for (size_t index = 0; index < 4; ++index)
        value = value << 8 | static_cast<uint8_t>(inBytes[inAt + index]);
    return value;
}

std::vector<Box> ListBoxes(const std::string& inBytes, size_t inFrom, size_t inTo)
{
    std::vector<Box> boxes;
    for (size_t at = inFrom; at + 8 <= inTo;) {
        boxes.push_back({at, inBytes.substr(at + 4, 4), ReadBig32(inBytes, at)});
        // The box that fails is still listed, as the last one. A size below 8 could stall the
        // walk.
        if (boxes.back().size < 8 || boxes.back().size > inTo - at)
            break;
        at += boxes.back().size;
    }
    return boxes;
}

} // namespace nuvexatest
