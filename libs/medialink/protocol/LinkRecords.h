#pragma once

#include "libs/core/File.h"
#include "libs/core/Guid.h"
#include "libs/medialink/MissingAssets.h"
#include "libs/medialink/YondraRecords.h"

// The records that exist only as arguments and answers of link messages.
namespace vantrel {

// The full name of a link message.
inline std::string LinkMessage(std::string_view inName)
{
    return "com.orvane.vantrel." + std::string(inName);
}

inline std::u16string GetVantrelProtocolVersion()
{
    return u"1.0";
}

// How a peer introduces itself to a server.
struct ClientInfo {
    std::u16string name;
    std::u16string appVersion;
    std::u16string protoVersion;
};

// How a server introduces itself to a peer.
struct ServerDescription {
    std::u16string serverName;
    int32_t serverAPIVersion = 0;
    std::u16string serverAppVersion;
    std::map<std::u16string, std::u16string> sourceTypes;
    bool supportsRemoteLinking = false;
};

// Where a server listens. The address of a Unix socket is its path, and its port is 0.
struct ServerConnection {
    std::string address;
    uint16_t port = 0;
};

// How a server introduces itself to the link manager.
struct RegistrationClientInfo {
    std::u16string name;
    std::u16string appName;
    std::u16string appVersion;
    std::u16string protoVersion;
    bool headless = false;
    bool headlessOnly = false;
    bool selflinkOnly = false;
};

// One entry of the link manager's list.
struct RegisteredServer {
    std::u16string name;
    ServerConnection connection;
};

// Something that a server has open: a project file, or an asset of a shared production.
struct GenericAssetInfo {
    tovikcore::File mProjectFile;
    tovikcore::Guid mProjectFileSourceID;
    YondraAssetInfo mYondraAssetInfo;
};

struct OpenGenericAssetList {
    std::vector<GenericAssetInfo> mOpenAssets;
};

struct OpenProjectList {
    std::vector<tovikcore::File> projects;
};

// A block that a peer offers to have a frame rendered into.
struct BinaryReferenceDescription {
    int32_t result = 0;
    std::string filename;
    uint64_t size = 0;
};

struct ProjectDescription {
    std::u16string name;
    tovikcore::File file;
    MissingAssets missing;
    YondraProductionInfo productionInfo;
};

enum class ItemType : int32_t { kItem = 0, kContainer = 1 };

struct ItemInfo {
    std::u16string name;
    tovikcore::Guid id;
    ItemType type = ItemType::kItem;
};

struct ContainerListing {
    ItemInfo container;
    std::vector<ItemInfo> items;
};

struct CaptionSelectionData {
    static constexpr int32_t kNoTrack = -1;

    int32_t mVersion = 1;
    int32_t mSelectedTrackForBurnIn = kNoTrack;
    std::vector<int32_t> mSelectedTracksForEmbedding;
};

} // namespace vantrel
