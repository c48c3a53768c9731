/*
 * Lists, for each link record, the JSON keys and the members behind them. One DescribeRecord
 * overload serves both directions: io decides whether a field is written or read, and RecordOf
 * admits the record as const or not. Nested records and vectors of them are passed to Field in the
 * same way as plain values, which leads on to their own overloads. These sit in the namespace of
 * the records, where argument-dependent lookup finds them.
 */
#pragma once

#include "libs/core/JSONRecord.h"
#include "libs/medialink/protocol/LinkRecords.h"

// The JSON forms of the records that say who talks to whom and what is open.
namespace tovikcore::serialization {

// Headers may repeat a name, so they travel as an array of [name, value].
template <>
struct JSONConvert<std::multimap<std::string, std::string>> {
    static JSONValue ToJSON(const std::multimap<std::string, std::string>& inHeaders);
    static std::multimap<std::string, std::string> FromJSON(const JSONValue& inValue);
};

} // namespace tovikcore::serialization

namespace vantrel {

using tovikcore::serialization::RecordOf;

// The same list is used for reading and writing, so the two directions cannot drift apart; a new
// member travels only once it is added here.
void DescribeRecord(auto& io, RecordOf<ClientInfo> auto& ioRecord)
{
    io.Field("name", ioRecord.name);
    io.Field("appVersion", ioRecord.appVersion);
    io.Field("protoVersion", ioRecord.protoVersion);
}

void DescribeRecord(auto& io, RecordOf<ServerDescription> auto& ioRecord)
{
    io.Field("servername", ioRecord.serverName);
    io.Field("serverapiversion", ioRecord.serverAPIVersion);
    io.Field("serverappversion", ioRecord.serverAppVersion);
    io.Field("sourcetypes", ioRecord.sourceTypes);
    io.Field("supportsremotelinking", ioRecord.supportsRemoteLinking);
}

// Registrations, the manager's list and an encode job's origin all contain this record, so a
// changed key here affects all of them.
void DescribeRecord(auto& io, RecordOf<ServerConnection> auto& ioRecord)
{
    io.Field("address", ioRecord.address);
    io.Field("port", ioRecord.port);
}

void DescribeRecord(auto& io, RecordOf<RegistrationClientInfo> auto& ioRecord)
{
    io.Field("name", ioRecord.name);
    io.Field("appName", ioRecord.appName);
    io.Field("appVersion", ioRecord.appVersion);
    io.Field("protoVersion", ioRecord.protoVersion);
    io.Field("headless", ioRecord.headless);
    io.Field("headlessOnly", ioRecord.headlessOnly);
    io.Field("selflinkOnly", ioRecord.selflinkOnly);
}

void DescribeRecord(auto& io, RecordOf<RegisteredServer> auto& ioRecord)
{
    io.Field("name", ioRecord.name);
    io.Field("connection", ioRecord.connection);
}

// The fields given to OptionalField are the ones that a record may lack; the port, user name and
// token are ordinary fields.
void DescribeRecord(auto& io, RecordOf<YondraServerConnectInfo> auto& ioRecord)
{
    io.OptionalField("mServerDiscoveryURL", ioRecord.mServerDiscoveryURL);
    io.Field("mKRXPort", ioRecord.mKRXPort);
    io.Field("mUserName", ioRecord.mUserName);
    io.Field("mAuthToken", ioRecord.mAuthToken);
    io.OptionalField("mAuthTokenType", ioRecord.mAuthTokenType);
    io.OptionalField("mHeaders", ioRecord.mHeaders);
}

// The keys here repeat the member names, prefix included. They are still separate strings, so
// renaming a member must not be carried over to its key.
void DescribeRecord(auto& io, RecordOf<YondraAssetInfo> auto& ioRecord)
{
    io.Field("mProductionIdentifier", ioRecord.mProductionIdentifier);
    io.Field("mProductionRevision", ioRecord.mProductionRevision);
    io.Field("mAssetIdentifier", ioRecord.mAssetIdentifier);
}

// The connect info is nested under its own key rather than merged, and YondraProductionRequestInfo
// embeds the same record.
void DescribeRecord(auto& io, RecordOf<YondraAssetRequestInfo> auto& ioRecord)
{
    io.Field("mServerConnectInfo", ioRecord.mServerConnectInfo);
    io.Field("mAssetInfo", ioRecord.mAssetInfo);
}

// The revision has the key mRevision here but mProductionRevision in YondraAssetInfo, so the two
// records cannot be read as one another.
void DescribeRecord(auto& io, RecordOf<YondraProductionInfo> auto& ioRecord)
{
    io.Field("mProductionIdentifier", ioRecord.mProductionIdentifier);
    io.Field("mRevision", ioRecord.mRevision);
    io.Field("mDisplayName", ioRecord.mDisplayName);
}

void DescribeRecord(auto& io, RecordOf<YondraProductionRequestInfo> auto& ioRecord)
{
    io.Field("mServerConnectInfo", ioRecord.mServerConnectInfo);
    io.Field("mProductionInfo", ioRecord.mProductionInfo);
    io.OptionalField("mCreateNewProduction", ioRecord.mCreateNewProduction);
}

void DescribeRecord(auto& io, RecordOf<GenericAssetInfo> auto& ioRecord)
{
    io.Field("mProjectFile", ioRecord.mProjectFile);
    io.Field("mProjectFileSourceID", ioRecord.mProjectFileSourceID);
    io.Field("mYondraAssetInfo", ioRecord.mYondraAssetInfo);
}

void DescribeRecord(auto& io, RecordOf<OpenGenericAssetList> auto& ioRecord)
{
    io.Field("mOpenAssets", ioRecord.mOpenAssets);
}

// The key differs from the member's name: the vector called projects travels as projectlist.
void DescribeRecord(auto& io, RecordOf<OpenProjectList> auto& ioRecord)
{
    io.Field("projectlist", ioRecord.projects);
}

void DescribeRecord(auto& io, RecordOf<BinaryReferenceDescription> auto& ioRecord)
{
    io.Field("result", ioRecord.result);
    io.Field("filename", ioRecord.filename);
    io.Field("size", ioRecord.size);
}

void DescribeRecord(auto& io, RecordOf<MissingFont> auto& ioRecord)
{
    io.Field("missAssetPropFontFamily", ioRecord.family);
    io.Field("missAssetPropFontStyle", ioRecord.style);
    io.Field("missAssetPropFontPostScript", ioRecord.postScriptName);
    io.Field("missAssetPropFontFullName", ioRecord.fullName);
    // The type crosses as a 64-bit unsigned number, whatever type the member itself has.
    io.template FieldAs<uint64_t>("missAssetPropFontType", ioRecord.type);
}

void DescribeRecord(auto& io, RecordOf<MissingPlugin> auto& ioRecord)
{
    io.Field("missAssetPropPluginMatchName", ioRecord.matchName);
}

void DescribeRecord(auto& io, RecordOf<MissingFootage> auto& ioRecord)
{
    io.Field("missAssetPropFootagePath", ioRecord.path);
}

// Each of the three lists holds records with overloads of their own above, so details of a font,
// plugin or footage item are added there and not here.
void DescribeRecord(auto& io, RecordOf<MissingAssets> auto& ioRecord)
{
    io.Field("missAssetsPropMissingFonts", ioRecord.fonts);
    io.Field("missAssetsPropMissingPlugins", ioRecord.plugins);
    io.Field("missAssetsPropMissingFootage", ioRecord.footage);
}

void DescribeRecord(auto& io, RecordOf<ProjectDescription> auto& ioRecord)
{
    io.Field("name", ioRecord.name);
    io.Field("file", ioRecord.file);
    io.Field("missing", ioRecord.missing);
    io.Field("yondraProductionInfo", ioRecord.productionInfo);
}

void DescribeRecord(auto& io, RecordOf<ItemInfo> auto& ioRecord)
{
    io.Field("name", ioRecord.name);
    io.Field("id", ioRecord.id);
    io.Field("type", ioRecord.type);
}

// A listing is one level deep. An item that is itself a container appears with its name, id and
// type, but without its contents, because ItemInfo has no place for them.
void DescribeRecord(auto& io, RecordOf<ContainerListing> auto& ioRecord)
{
    io.Field("iteminfo", ioRecord.container);
    io.Field("containeditems", ioRecord.items);
}

void DescribeRecord(auto& io, RecordOf<CaptionSelectionData> auto& ioRecord)
{
    io.Field("mVersion", ioRecord.mVersion);
    // The constant passed along is the one that initialises the member, so both places have to
    // keep using kNoTrack.
    io.Field("mSelectedTrackForBurnIn", ioRecord.mSelectedTrackForBurnIn, CaptionSelectionData::kNoTrack);
    io.Field("mSelectedTracksForEmbedding", ioRecord.mSelectedTracksForEmbedding);
}

} // namespace vantrel
