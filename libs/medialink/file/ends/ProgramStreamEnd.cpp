#include "libs/medialink/file/ends/Kinds.h"

#include <string_view>

namespace vantrel::ends {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kEndCode = "\0\0\1\xB9"sv;
constexpr int64_t kPackSize = 2048;

// A program stream puts pictures together from pieces that say nothing of their size.
class ProgramStreamEnd : public ContainerEnd {
public:
    explicit ProgramStreamEnd(const LocalFile& inFile) : mFile(inFile) {}

    // The code that closes the stream, which its writer adds last.
    bool ProvesWriterFinished() const override
    {
        const int64_t size = mFile.GetSize();
        if (size < std::ssize(kEndCode))
            return false;
        const Bytes end = ReadExactly(mFile, size - std::ssize(kEndCode), std::ssize(kEndCode));
        return std::string_view(reinterpret_cast<const char*>(end.data()), end.size()) == kEndCode;
    }

    // With a whole pack, or the end code.
    bool EndsCleanly() const override { return mFile.GetSize() % kPackSize == 0 || ProvesWriterFinished(); }

private:
    const LocalFile& mFile;
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeProgramStreamEnd(const LocalFile& inFile)
{
    return std::make_unique<ProgramStreamEnd>(inFile);
}

} // namespace vantrel::ends
