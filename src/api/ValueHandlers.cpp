/*
 * Serves ids and times, which are plain values: no handler here takes a handle, and results are
 * written through reference parameters while the call itself answers 0.
 */
#include "api/HandlerTable.h"
#include "engine/Conversions.h"
#include "engine/TimeArithmetic.h"

#include <cstring>

namespace NuvexaIF {

namespace {

using ArchiveText = char[kNXTime64ArchiveLength];

template <Time64 (*kOperation)(const Time64&, const Time64&)>
void ApplyToTime(Time64& ioLeft, const Time64& inRight)
{
    // The left operand is also the result: adding 1/4 to a record holding 1/2 leaves 3/4 in it.
    // The operation returns a new value before the assignment, so both arguments may be the same
    // record.
    ioLeft = kOperation(ioLeft, inRight);
}

void MakeID(_NXGUID& outId, const char (&inText)[kNXIDStringLength])
{
    // The text is read at its fixed length, so it needs no terminator.
    outId = ConvertToNXGUID(tovikcore::Guid(std::string_view(inText, sizeof inText)));
}

void GetIDString(const _NXGUID& inId, char (&outText)[kNXIDStringLength + 1])
{
    // The size includes the terminator, so this relies on the id's text being exactly
    // kNXIDStringLength characters long.
    std::memcpy(outText, ConvertFromNXGUID(inId).AsUTF8String().c_str(), sizeof outText);
}

} // namespace

void AddValueHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXMakeUniqueID, [](_NXGUID& outId) { outId = ConvertToNXGUID(tovikcore::Guid::CreateUnique()); });
    ioTable.Add(kNXMakeID, MakeID);
    ioTable.Add(kNXGetIDString, GetIDString);

    ioTable.Add(kNXTime64Add, ApplyToTime<AddTimes>);
    ioTable.Add(kNXTime64Subtract, ApplyToTime<SubtractTimes>);
    ioTable.Add(kNXTime64Multiply, ApplyToTime<MultiplyTimes>);
    ioTable.Add(kNXTime64Divide, ApplyToTime<DivideTimes>);
    ioTable.Add(kNXTime64Archive, [](ArchiveText& outText, const Time64& inTime) { ArchiveTime(inTime, outText); });
    ioTable.Add(kNXTime64Unarchive,
                [](Time64& outTime, const ArchiveText& inText) { outTime = UnarchiveTime(inText); });
}

} // namespace NuvexaIF
