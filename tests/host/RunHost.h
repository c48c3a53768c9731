#pragma once

#include "tests/support/Commands.h"

namespace nuvexatest {

// The output holds standard error too. The environment, such as "env -u DISPLAY", goes before the host.
inline CommandResult RunHost(const std::string& inArguments, const std::string& inEnvironment = "")
{
    return RunCommand(inEnvironment + " " + Quote(BuildFolder() / "bin/nuvexa") + " " + inArguments + " 2>&1");
}

} // namespace nuvexatest
