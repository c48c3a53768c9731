#include "libs/medialink/file/ends/Kinds.h"

namespace vantrel::ends {
namespace {

// Each chunk's header states its size.
class AVIEnd : public ContainerEnd {
public:
    bool KnowsCutPackets() const override { return true; }
};

} // namespace

std::unique_ptr<const ContainerEnd> MakeAVIEnd()
{
    return std::make_unique<AVIEnd>();
}

} // namespace vantrel::ends
