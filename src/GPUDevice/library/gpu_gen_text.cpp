#include "GPUDevice/library/gpu_gen_text.h"

#include "libs/core/File.h"

#include <algorithm>
#include <sys/stat.h>

namespace NuvexaIF {
namespace {

std::string_view Take(std::string_view& text, size_t count)
{
    const std::string_view taken = text.substr(0, count);
    text.remove_prefix(taken.size());
    return taken;
}

} // namespace

std::string_view TakeLine(std::string_view& text)
{
    return Take(text, std::min(text.find('\n'), text.size()) + 1);
}

std::string_view TakeWord(std::string_view& text)
{
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    Take(text, text.find_first_not_of(kSpace));
    return Take(text, text.find_first_of(kSpace));
}

std::optional<gpu_tag> FindTaggedValue(std::string_view text, std::string_view key)
{
    const size_t position = text.find(key);
    if (position == std::string_view::npos)
        return std::nullopt;
    Take(text, position + key.size() + 1);
    return gpu_tag(std::string(TakeWord(text)));
}

bool ReadFileText(const char* path, std::string& out)
{
    auto contents = tovikcore::File(path).ReadContents();
    if (contents)
        out = std::move(*contents);
    return contents.has_value();
}

bool IsWriteableFile(const char* path)
{
    struct stat status;
    return stat(path, &status) != 0 || (status.st_mode & S_IWUSR) != 0;
}

} // namespace NuvexaIF
