#pragma once

#include "tests/support/Commands.h"

namespace nuvexatest {

// The output holds standard error too.
inline CommandResult RunHost(const std::string& inArguments)
{
    return RunCommand(Quote(BuildFolder() / "bin/nuvexa") + " " + inArguments + " 2>&1");
}

} // namespace nuvexatest
