#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace tovikcore::config {

enum class ErrorKind { kError = 0, kWarning = 1 };

// How the application wants errors raised and contained. This class is the default: it raises std::runtime_error.
class ErrorManager {
public:
    static constexpr int kFailed = 1;

    ErrorManager() = default;
    ErrorManager(const ErrorManager&) = delete;
    ErrorManager& operator=(const ErrorManager&) = delete;
    virtual ~ErrorManager() = default;

    // An application's manager may answer true; nothing in the libraries asks.
    virtual bool AlwaysFalse() const { return false; }

    // Nested: errors are to be shown lazily from the first increment until the matching last decrement. The libraries
    // show no error themselves; the count is kept for whoever does.
    virtual void IncrementLazilyDisplayErrors() const { ++mLazyDisplayDepth; }
    virtual void DecrementLazilyDisplayErrors() const { --mLazyDisplayDepth; }
    bool IsDisplayingErrorsLazily() const { return mLazyDisplayDepth > 0; }

    // Answers what the function does, or kFailed when it throws.
    virtual int RunAndRecordErrors(const std::function<int()>& inFunction) const;

    // inKey is a key text, "@@@/Name=The text to show".
    [[noreturn]] virtual void ThrowLocalizedError(ErrorKind inKind, const char* inKey, bool inSilent) const;

private:
    mutable std::atomic<int> mLazyDisplayDepth = 0;
};

// Never null.
std::shared_ptr<const ErrorManager> GetErrorManager();
void SetErrorManager(std::shared_ptr<const ErrorManager> inManager);
void ResetToDefaultErrorManager();

// Raises an error through the manager in force.
[[noreturn]] void ThrowError(const char* inKey);

} // namespace tovikcore::config
