/*
 * Declares how times, render options and source descriptions become JSON. The bodies are in the
 * source file, so a changed field list does not recompile the code that includes this header.
 */
#pragma once

#include "libs/medialink/AudioRenderOptions.h"
#include "libs/medialink/SourceInfo.h"
#include "libs/medialink/VideoRenderOptions.h"
#include "libs/medialink/protocol/RecordJSON.h"

// The JSON forms of the records that describe media.
namespace tovikcore::serialization {

// Reading raises boost::bad_rational for a scale that is not positive.
template <>
struct JSONConvert<tovikmediatypes::RatioTime> {
    static JSONValue ToJSON(const tovikmediatypes::RatioTime& inValue);
    static tovikmediatypes::RatioTime FromJSON(const JSONValue& inValue);
};

// Code that converts this type must see the declaration first; otherwise the general JSONConvert
// could be chosen for it.
template <>
struct JSONConvert<vantrel::VideoRenderOptions> {
    static JSONValue ToJSON(const vantrel::VideoRenderOptions& inValue);
    static vantrel::VideoRenderOptions FromJSON(const JSONValue& inValue);
};

template <>
struct JSONConvert<vantrel::AudioRenderOptions> {
    static JSONValue ToJSON(const vantrel::AudioRenderOptions& inValue);
    static vantrel::AudioRenderOptions FromJSON(const JSONValue& inValue);
};

// EncodeJob carries this record as an optional field, so a changed form also changes what the
// engine and the encoder exchange.
template <>
struct JSONConvert<vantrel::SourceInfo> {
    static JSONValue ToJSON(const vantrel::SourceInfo& inValue);
    static vantrel::SourceInfo FromJSON(const JSONValue& inValue);
};

} // namespace tovikcore::serialization
