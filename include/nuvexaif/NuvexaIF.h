// The interface of the Nuvexa media engine, for C11 and C++20. Start reading at Selectors.h.
#pragma once

#include <nuvexaif/Base.h>
#include <nuvexaif/Clips.h>
#include <nuvexaif/Export.h>
#include <nuvexaif/Frames.h>
#include <nuvexaif/Host.h>
#include <nuvexaif/Players.h>
#include <nuvexaif/Selectors.h>
#include <nuvexaif/Status.h>

#ifdef __cplusplus
#include <nuvexaif/Wrappers.h>
#endif
