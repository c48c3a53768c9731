#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace nuvexatest {

// Sets an environment variable, or with a null value removes it, until the scope ends.
class ScopedVariable {
public:
    ScopedVariable(const char* inName, const char* inValue) : mName(inName)
    {
        if (const char* previous = std::getenv(inName))
            mPrevious = previous;
        Set(inValue);
    }
    ~ScopedVariable() { Set(mPrevious ? mPrevious->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const char* inValue) const { inValue ? setenv(mName, inValue, true) : unsetenv(mName); }

    const char* const mName;
    std::optional<std::string> mPrevious;
};

} // namespace nuvexatest
