#pragma once

#include "libs/medialink/ConnectionStatus.h"
#include "libs/medialink/encoder/EncoderOutputItem.h"

#include <functional>
#include <memory>

namespace vantrel {

class EncoderServer;

// A source that has been handed to the encoder, and from which output files can be made.
class EncoderGroup {
public:
    using ItemCompletion = std::function<void(ConnectionStatus, std::shared_ptr<EncoderOutputItem>)>;

    EncoderGroup(std::weak_ptr<EncoderServer> inServer, ExportOrigin inOrigin, std::optional<SourceInfo> inSourceInfo);

    // The item is null for a format that the encoder does not have. Raises LinkError when the server is gone.
    void CreateOutputItem(ItemCompletion inCompletion, const EncoderType& inType,
                          const tovikcore::File& inOutput) const;

private:
    const std::weak_ptr<EncoderServer> mServer;
    const ExportOrigin mOrigin;
    const std::optional<SourceInfo> mSourceInfo;
};

} // namespace vantrel
