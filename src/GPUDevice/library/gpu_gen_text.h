#pragma once

#include "GPUDevice/base/gpu_tags.h"

#include <optional>
#include <string_view>

namespace NuvexaIF {

// Takes the first line, with its line end, off the text.
std::string_view TakeLine(std::string_view& text);
// Takes the first word, and the white space before it, off the text.
std::string_view TakeWord(std::string_view& text);

// The word that starts one character after the key's first occurrence, as "Foo" in "name=Foo".
std::optional<gpu_tag> FindTaggedValue(std::string_view text, std::string_view key);

bool ReadFileText(const char* path, std::string& out);
// True when the file does not exist or its owner may write it.
bool IsWriteableFile(const char* path);

} // namespace NuvexaIF
