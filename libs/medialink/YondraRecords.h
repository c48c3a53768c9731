/*
 * Plain value records, built up so that an asset request and a production request each pair the
 * same connection record with what they ask for. Equality is defaulted throughout, so it takes in
 * nested records and new fields without further code.
 */
#pragma once

#include <map>
#include <string>

// The records that name an asset of a shared production. The engine carries them and never connects to one.
namespace vantrel {

struct YondraServerConnectInfo {
    std::string mServerDiscoveryURL;
    std::string mKRXPort;
    std::string mUserName;
    std::string mAuthToken;
    std::string mAuthTokenType;
    // A name may occur more than once; its values keep their order of insertion, and that order
    // counts in comparisons.
    std::multimap<std::string, std::string> mHeaders;

    bool operator==(const YondraServerConnectInfo&) const = default;
};

struct YondraAssetInfo {
    std::string mProductionIdentifier;
    std::string mProductionRevision;
    std::string mAssetIdentifier;

    bool operator==(const YondraAssetInfo&) const = default;
};

struct YondraAssetRequestInfo {
    YondraServerConnectInfo mServerConnectInfo;
    YondraAssetInfo mAssetInfo;

    // Requests for the same asset differ when their connection details do.
    bool operator==(const YondraAssetRequestInfo&) const = default;
};

struct YondraProductionInfo {
    std::string mProductionIdentifier;
    std::string mRevision;
    std::u16string mDisplayName;

    bool operator==(const YondraProductionInfo&) const = default;
};

struct YondraProductionRequestInfo {
    YondraServerConnectInfo mServerConnectInfo;
    YondraProductionInfo mProductionInfo;
    bool mCreateNewProduction = false;

    bool operator==(const YondraProductionRequestInfo&) const = default;
};

} // namespace vantrel
