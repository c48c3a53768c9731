#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tovikcore::config {

// Turns key texts into texts for people. A process has at most one, which stays.
class Localizer {
public:
    Localizer() = default;
    Localizer(const Localizer&) = delete;
    Localizer& operator=(const Localizer&) = delete;
    virtual ~Localizer() = default;

    virtual std::u16string Localize(std::string_view inKey) const = 0;
    // Nothing in the libraries calls it.
    virtual void NoOp() const = 0;

    // Does nothing when there is one already.
    static void Set(const std::shared_ptr<const Localizer>& inLocalizer);
    // Null until then.
    static std::shared_ptr<const Localizer> Get();
};

} // namespace tovikcore::config
