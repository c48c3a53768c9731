#pragma once

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace fonttool {

// The whole of a font tool's main function: turns the font file on the command line into the output file.
inline int RunFontTool(int inCount, char** inWords, std::string (*inMakeFont)(const std::string& inFontFile))
try {
    if (inCount != 3)
        throw std::runtime_error(std::string("Usage: ") + inWords[0] + " <font file> <output file>");
    const std::string font = inMakeFont(inWords[1]);
    if (!(std::ofstream(inWords[2], std::ios::binary) << font << std::flush))
        throw std::runtime_error(std::string("Cannot write ") + inWords[2]);
    return 0;
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}

} // namespace fonttool
