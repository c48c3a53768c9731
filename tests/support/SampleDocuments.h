#pragma once

#include "tests/support/Folders.h"

#include <string>

namespace nuvexatest {

// A folder with the documents of examples/ and the media that they name: a.mov, b.mov, still.png and music.wav, as
// examples/README.md describes them. Tests may add documents of their own.
class SampleFolder : public TemporaryFolder {
public:
    SampleFolder();

    // Answers the new file's path.
    Path Write(const Path& inName, const std::string& inText) const;
};

} // namespace nuvexatest
