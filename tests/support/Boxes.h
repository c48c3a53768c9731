#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nuvexatest {

// A box of an MP4 or MOV file: where it starts, its type, and the size that it states, with its head.
struct Box {
    size_t position;
    std::string type;
    size_t size;
};

uint32_t ReadBig32(const std::string& inBytes, size_t inAt);

// Those from inFrom to inTo, which must follow each other there; a box that reaches beyond inTo ends them.
std::vector<Box> ListBoxes(const std::string& inBytes, size_t inFrom, size_t inTo);

} // namespace nuvexatest
