#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds token streams. It shares nothing with the translator, and checks nothing, so that it can build faulty ones.
namespace nuvexatest {

using Tokens = std::vector<uint32_t>;

// Assembly text, with statements between line ends or semicolons. The end token is added. Beyond the usual:
// - "ctab c4 3" is a constant table that names three registers from c4;
// - "raw 0x1 0x2" is those tokens, and an operand "0x1" is that token;
// - the suffix "_ctl7" sets the instruction's controls to 7.
Tokens Assemble(const std::string& inText);

// A comment token, the four-character code, and the content.
Tokens Comment(const std::string& inCode, const Tokens& inContent);

// The content of a constant table whose one symbol, "var", is a structure with the one member "mem".
Tokens ConstantTable(uint32_t inVersion, uint32_t inRegisterSet, uint32_t inFirstRegister, uint32_t inRegisterCount);

// The "raw" statement for the tokens.
std::string Raw(const Tokens& inTokens);

Tokens Join(std::initializer_list<Tokens> inPieces);

} // namespace nuvexatest
