#pragma once

#include "libs/medialink/ConnectionStatus.h"

#include <functional>
#include <memory>
#include <string>

namespace vantrel {

class FileServer;

// The root of the media layer, which decodes in the caller's process. Each completion runs exactly once, later, on a
// thread of this library.
class VantrelMediaServer {
public:
    using CreateCompletion = std::function<void(ConnectionStatus, std::shared_ptr<VantrelMediaServer>)>;
    using FileServerCompletion = std::function<void(ConnectionStatus, std::shared_ptr<FileServer>)>;

    // inParameter is the host's own word; it is only traced.
    static void CreateVantrelServer(CreateCompletion inCompletion, uint64_t inParameter);

    void RequestFileServer(FileServerCompletion inCompletion, const std::u16string& inMediaAcceleratorPath);
};

} // namespace vantrel
