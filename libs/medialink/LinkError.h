#pragma once

#include <stdexcept>

namespace vantrel {

// The one exception of this library. Its text is a plain sentence, fit to show to a user.
class LinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vantrel
