// What a host tells the library about itself.
#pragma once

#include <nuvexaif/Base.h>

typedef struct NXServerParam {
    const char* key;
    const char* value;
} NXServerParam;

// Allocate room for `count` pairs. A later pair replaces an earlier one with the same key.
typedef struct NXServerParams {
    uint64_t count;
    NXServerParam pairs[1];
} NXServerParams;
NX_ASSERT_SIZE(NXServerParam, 16);
NX_ASSERT_OFFSET(NXServerParams, pairs, 8);

// Read during the call only. Narrow texts are ASCII. The first four are required, and the three
// version texts must begin with a number.
typedef struct NXHostInfo {
    const char* applicationName;
    const char* version;
    const char* internalVersion;
    const char* buildNumber;
    const char* serverName;             // With at least one parameter, starts the link server,
    const NXServerParams* serverParams; // which export needs.
    uint32_t mediaServerParameter;
    uint32_t reserved[3];
    const char16_t* linkManagerFolder;    // May be null.
    const char16_t* mediaAcceleratorPath; // The media cache folder; may be null.
    const char* locale;                   // Null means "en_US".
} NXHostInfo;
NX_ASSERT_SIZE(NXHostInfo, 88);
NX_ASSERT_OFFSET(NXHostInfo, serverName, 32);
NX_ASSERT_OFFSET(NXHostInfo, mediaServerParameter, 48);
NX_ASSERT_OFFSET(NXHostInfo, linkManagerFolder, 64);
NX_ASSERT_OFFSET(NXHostInfo, locale, 80);

// Told how many bytes the host may use, on a thread of the memory balancer.
typedef void (*NXMemoryCallback)(uint64_t inAmount);

// The host's memory needs, in bytes.
typedef struct NXApplicationState {
    uint64_t minimumMemory;
    uint64_t maximumMemory;
    uint64_t currentMemory;
    uint32_t priority;
} NXApplicationState;
NX_ASSERT_SIZE(NXApplicationState, 32);
NX_ASSERT_OFFSET(NXApplicationState, priority, 24);

// Told of each check of a self-test; `inResult` is 1 when the check passed.
typedef int64_t (*NXUnitTestReport)(int32_t inResult, const char* inMessage);

// One self-test. `run` answers what its last report answered. An entry of nulls ends the table.
typedef struct NXUnitTest {
    const char* name;
    int64_t (*run)(NXUnitTestReport inReport);
} NXUnitTest;
NX_ASSERT_SIZE(NXUnitTest, 16);
