/*
 * Gives the host a single C function that serves all selectors. It looks the selector up, traces
 * it and passes the five raw arguments to a handler from a table built on first use. An exception
 * from a handler does not reach the host: it is traced and becomes the failure answer kept in the
 * selector's info, while a selector without an info gets -1.
 */
#include "api/HandlerTable.h"
#include "api/SelectorInfo.h"
#include "engine/Handles.h"
#include "engine/NuvexaIFException.h"
#include "libs/core/Immortal.h"
#include "libs/core/Trace.h"

#include <nuvexaif/Base.h>

#include <exception>

namespace NuvexaIF {

namespace {

constexpr int64_t kUnknownSelectorAnswer = -1;

// Declared early because MakeHandlers passes its address on before the body appears.
int64_t NuvexaFunctionImpl(int32_t inSelector, void* a1, void* a2, void* a3, void* a4, void* a5);

HandlerTable MakeHandlers()
{
    SetEntryPoint(NuvexaFunctionImpl);
    HandlerTable table;
    for (const auto add : {AddEngineHandlers, AddValueHandlers, AddMachineHandlers, AddMemoryHandlers, AddFrameHandlers,
                           AddClipHandlers, AddSequenceHandlers, AddPlayerHandlers, AddExportHandlers})
        add(table);
    return table;
}

const HandlerTable& GetHandlers()
{
    // Built once, even when several threads make the first call together. If building throws, the
    // static stays unset, that call fails, and the next one tries again.
    static const tovikcore::Immortal<HandlerTable> sHandlers(MakeHandlers());
    return *sHandlers;
}

void TraceEntry(const SelectorInfo& inInfo)
{
    if (inInfo.verbose) {
        TOVIK_TRACE("NuvexaIF", 7, inInfo.entryLine);
    } else if (inInfo.entryLine) {
        TOVIK_TRACE("NuvexaIF", 6, inInfo.entryLine);
    }
}

int64_t Fail(const SelectorInfo& inInfo, std::string_view inReason)
{
    TOVIK_TRACE("NuvexaIF", 5, "selector ", inInfo.selector, " failed: ", inReason);
    return static_cast<int64_t>(inInfo.failure);
}

int64_t NuvexaFunctionImpl(int32_t inSelector, void* a1, void* a2, void* a3, void* a4, void* a5)
{
    const SelectorInfo* info = FindSelectorInfo(inSelector);
    if (!info) {
        TOVIK_TRACE("NuvexaIF", 6, "unknown command: ", inSelector);
        return kUnknownSelectorAnswer;
    }
    try {
        TraceEntry(*info);
        const HandlerTable::Handler& handler = GetHandlers().Get(info->selector);
        // An empty handler means that the selector is known but the table holds nothing for it.
        return handler ? handler({a1, a2, a3, a4, a5}) : Fail(*info, "it is not available");
    } catch (const NuvexaIFException& error) {
        // This message is UTF-16, while Fail takes narrow text.
        return Fail(*info, tovikcore::UTF16to8(error.GetInfo().message));
    } catch (const std::exception& error) {
        return Fail(*info, error.what());
    } catch (...) {
        return Fail(*info, "unknown error");
    }
}

} // namespace

} // namespace NuvexaIF

extern "C" __attribute__((visibility("default"))) NuvexaFunction GetNuvexaFunction()
{
    return NuvexaIF::NuvexaFunctionImpl;
}
