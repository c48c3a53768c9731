/*
 * Groups float constants in neighbouring registers into variables, and finds the variable that
 * covers a given register. Sorting comes first, because a run can only be seen when its registers
 * follow one another.
 */
#include "shadertranslator/bytecode/ConstantArrays.h"

#include <utility>

namespace NuvexaIF::shader {

void DetermineConstantArrays(TranslatorContext& ioContext)
{
    if (std::exchange(ioContext.constantArraysDetermined, true))
        return;

    std::ranges::sort(ioContext.constants, [](const DefinedConstant& inLeft, const DefinedConstant& inRight) {
        // The orders are swapped between the sides, so equal registers come with the higher order
        // first.
        return std::pair(inLeft.value.index, inRight.order) < std::pair(inRight.value.index, inLeft.order);
    });

    ConstantVariable run{};
    const auto closeRun = [&] {
        if (run.count >= 2)
            Append(ioContext.workPool, ioContext.variables, run);
    };
    for (size_t i = 0; i < ioContext.constants.count; ++i) {
        const ShaderConstant& constant = ioContext.constants.storage[i].value;
        // Skipped without ending the run, so an integer constant sorted between c0 and c1 does not
        // part them.
        if (constant.type != DataType::kFloat)
            continue;
        // Registers 0, 1, 2 and 5 give one variable with base 0 and count 3, while 5 alone is
        // dropped. A repeated register also starts a new run.
        if (run.count == 0 || constant.index != run.base + run.count) {
            closeRun();
            // The last field is a position in the sorted list, so the list must keep its order
            // afterwards.
            run = {DataType::kFloat, constant.index, 0, i};
        }
        ++run.count;
    }
    // The last run has no successor to close it.
    closeRun();
}

ConstantVariable* FindFloatVariable(const TranslatorContext& inContext, int inNumber, VariableFilter inFilter)
{
    for (size_t i = inContext.variables.count; i-- > 0;) {
        ConstantVariable& variable = inContext.variables.storage[i];
        const bool holds =
            variable.type == DataType::kFloat && inNumber >= variable.base && inNumber < variable.base + variable.count;
        if (holds && (variable.used || inFilter == VariableFilter::kAny))
            return &variable;
    }
    return nullptr;
}

} // namespace NuvexaIF::shader
