#pragma once

#include <stdexcept>

namespace vantrel {

// The one exception of this library. Its text is a plain sentence, fit to show to a user.
class LinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised where media that a file held when it was opened is no longer there, as when the file has been cut short
// since. A render that meets it ends with kResultDataMissing.
class DataMissingError : public LinkError {
public:
    using LinkError::LinkError;
};

} // namespace vantrel
