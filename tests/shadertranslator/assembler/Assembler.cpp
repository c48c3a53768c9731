/*
 * Turns shader assembly text into 32-bit tokens. Assemble cuts the text into statements; the first
 * becomes the version token, which is handed to every later statement because the layout of
 * declarations, indexed operands and token counts depends on it. Names become codes by their
 * position in word lists, so those lists are the encoding tables. Operands are taken apart by
 * cutting marked pieces off their text, and the results are put together with shifts and Join.
 */
#include "tests/shadertranslator/assembler/Assembler.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

namespace nuvexatest {
namespace {

using Words = std::vector<std::string>;

// Turns each separator into a line end and reads lines, so a line end separates too. Empty or
// blank pieces vanish: "mov r0, c1" split at " ," gives mov, r0 and c1, with nothing for the gap
// after the comma.
Words Split(std::string inText, std::string_view inSeparators)
{
    std::ranges::replace_if(
        inText, [&](char inCharacter) { return inSeparators.find(inCharacter) != std::string::npos; }, '\n');
    Words words;
    std::istringstream lines(inText);
    for (std::string word; std::getline(lines, word);) {
        if (word.find_first_not_of(' ') != std::string::npos)
            words.push_back(word);
    }
    return words;
}

// Each list is in the order of its codes.
const Words kOpcodes = Split(
    "nop mov add sub mad mul rcp rsq dp3 dp4 min max slt sge exp log lit dst lrp frc m4x4 m4x3 m3x4 m3x3 m3x2 call "
    "callnz loop ret endloop label dcl pow crs sgn abs nrm sincos rep endrep if ifc else endif break breakc mova defb "
    "defi . . . . . . . . . . . . . . . texcrd texkill texld texbem texbeml texreg2ar texreg2gb texm3x2pad texm3x2tex "
    "texm3x3pad texm3x3tex . texm3x3spec texm3x3vspec expp logp cnd def texreg2rgb texdp3tex texm3x2depth texdp3 "
    "texm3x3 texdepth cmp bem dp2add dsx dsy texldd setp texldl breakp",
    " ");
// Used for membership alone: the first operand of these is encoded as a source, not as a
// destination.
const Words kWithoutDestination = Split("call callnz loop label rep if break breakp", " ");
const Words kComparisons = Split(". gt eq ge lt ne le", " ");
// The place is a signed four-bit exponent: x4 is 2, while d2, d4 and d8 are 15, 14 and 13, which
// stand for -1, -2 and -3.
const Words kShifts = Split(". x2 x4 x8 . . . . . . . . . d8 d4 d2", " ");
// The place is an offset from bit 20 of the destination token.
const Words kResultModifiers = Split("sat pp centroid", " ");
const Words kTextureTypes = Split(". . 2d cube volume", " ");
const Words kUsages = Split("position blendweight blendindices normal psize texcoord tangent binormal tessfactor "
                            "positiont color fog depth sample",
                            " ");
// Each entry joins what stands before the register to the suffix behind it: "-r0_abs" looks up
// "-_abs", code 12.
const Words kSourceModifiers = Split(". - _bias -_bias _bx2 -_bx2 1- _x2 -_x2 _dz _dw _abs -_abs !", " ");

struct RegisterName {
    uint32_t type;
    uint32_t number;
};

const std::map<std::string, RegisterName> kRegisters = {
    {"r", {0}},         {"v", {1}},       {"c", {2}},  {"a", {3}},  {"t", {3}},   {"oPos", {4, 0}},
    {"oFog", {4, 1}},   {"oPts", {4, 2}}, {"oD", {5}}, {"oT", {6}}, {"o", {6}},   {"i", {7}},
    {"oC", {8}},        {"oDepth", {9}},  {"s", {10}}, {"b", {14}}, {"aL", {15}}, {"vPos", {17, 0}},
    {"vFace", {17, 1}}, {"l", {18}},      {"p", {19}},
};

// The names that stand for another opcode with these controls.
const std::map<std::string, std::pair<std::string, uint32_t>> kAliases = {
    {"tex", {"texld", 0}}, {"texldp", {"texld", 1}}, {"texldb", {"texld", 2}}, {"texcoord", {"texcrd", 0}}};

constexpr uint32_t kHighBit = 1u << 31;

// 0 for a word that is not in the list.
uint32_t CodeOf(const Words& inList, const std::string& inWord)
{
    // For a missing word the search stops at the end, and size % size is 0.
    return (std::ranges::find(inList, inWord) - inList.begin()) % inList.size();
}

// Needed beside CodeOf, whose 0 means either a missing word or the first of the list, such as sat
// or position.
bool Has(const Words& inList, const std::string& inWord)
{
    return std::ranges::count(inList, inWord) > 0;
}

// Splits "color1" into its name and its number.
std::pair<std::string, uint32_t> Numbered(const std::string& inWord)
{
    // Without digits the split falls at the end, where atoi reads an empty text and gives 0.
    const size_t digits = std::min(inWord.find_first_of("0123456789"), inWord.size());
    return {inWord.substr(0, digits), std::atoi(inWord.c_str() + digits)};
}

// Removes what lies from the mark up to the end mark, if any, and answers it without the marks.
std::string Cut(std::string& ioText, char inMark, char inEndMark = '\0')
{
    const size_t start = ioText.find(inMark);
    if (start == std::string::npos)
        return "";
    // The default end mark is not found in ordinary text, so the cut then runs to the end.
    const size_t end = std::min(ioText.find(inEndMark, start), ioText.size());
    const std::string piece = ioText.substr(start + 1, end - start - 1);
    ioText.erase(start, end - start + 1);
    return piece;
}

uint32_t RegisterToken(const std::string& inName)
{
    const auto [name, number] = Numbered(inName);
    // An unknown register name throws here.
    RegisterName found = kRegisters.at(name);
    // Each further block of 2048 has a type of its own: c2049 becomes type 11, number 1.
    if (number >= 2048)
        found.type = 10 + number / 2048;
    // The type is split, with its low three bits from bit 28 and the rest from bit 11. Type 11
    // with number 1 gives 0xB0000801.
    return kHighBit | (found.type & 7) << 28 | found.type >> 3 << 11 | (found.number + number % 2048);
}

uint32_t Component(char inLetter)
{
    return std::string_view("xyzw").find(inLetter);
}

uint32_t DestinationToken(std::string inText)
{
    const std::string letters = Cut(inText, '.');
    // No letters means all four components; "r0.xz" gives mask 5 and the token 0x80050000.
    uint32_t mask = letters.empty() ? 15 : 0;
    for (const char letter : letters)
        mask |= 1 << Component(letter);
    return RegisterToken(inText) | mask << 16;
}

Tokens SourceTokens(std::string inText, bool inHasIndexToken)
{
    // The index must come off first, or the dot inside "c[a0.x].y" would be taken for the
    // register's own.
    const std::string index = Cut(inText, '[', ']');
    std::string letters = Cut(inText, '.');
    // The last letter fills a short swizzle: "xy" becomes "xyyy".
    letters = letters.empty() ? "xyzw" : letters + std::string(4 - letters.size(), letters.back());
    // The cut at the dot took everything behind it, so a suffix has to stand before the swizzle,
    // as in "r0_abs.x".
    const std::string suffix = Cut(inText, '_');
    const size_t start = inText.find_first_not_of("1-!");

    uint32_t token = RegisterToken(inText.substr(start)) | !index.empty() << 13;
    token |= CodeOf(kSourceModifiers, inText.substr(0, start) + (suffix.empty() ? "" : "_" + suffix)) << 24;
    for (int component = 0; component < 4; ++component)
        token |= Component(letters[component]) << (16 + 2 * component);
    // Without an index token only bit 13 tells of the index. The inner call passes false, so an
    // index yields exactly one token.
    return index.empty() || !inHasIndexToken ? Tokens{token} : Tokens{token, SourceTokens(index, false)[0]};
}

uint32_t ValueToken(const std::string& inOperation, const std::string& inText)
{
    // The float's bits are kept unchanged: "1.0" gives 0x3F800000.
    if (inOperation == "def")
        return std::bit_cast<uint32_t>(std::strtof(inText.c_str(), nullptr));
    return inOperation == "defi" ? std::stoi(inText) : inText == "true";
}

Tokens InstructionTokens(std::string inStatement, uint32_t inVersion)
{
    const bool countsTokens = (inVersion & 0xFFFF) >= 0x200;
    // The predicate goes first, so that the operation is the first word left.
    const std::string predicate = Cut(inStatement, '(', ')');
    const Words operands = Split(inStatement, " ,");
    const Words suffixes = Split(operands[0], "_+");

    auto [name, controls] = kAliases.contains(suffixes[0]) ? kAliases.at(suffixes[0]) : std::pair(suffixes[0], 0u);
    uint32_t destinationBits = 0;
    // For example, "dcl_texcoord3" in a vertex shader gives 0x80030005: usage 5, with index 3 from
    // bit 16.
    uint32_t declaration = kHighBit;
    // Every suffix is tried against every list, and a miss adds 0, so their order is free:
    // "add_sat_x2" sets destination bits 0x01100000.
    for (const std::string& suffix : suffixes) {
        const auto [word, number] = Numbered(suffix);
        controls |= word == "ctl" ? number : CodeOf(kComparisons, suffix);
        destinationBits |= CodeOf(kShifts, suffix) << 24;
        destinationBits |= Has(kResultModifiers, suffix) << (20 + CodeOf(kResultModifiers, suffix));
        declaration |= CodeOf(kTextureTypes, suffix) << 27;
        // Pixel shaders before version 3.0 have no usages in their tokens.
        if (Has(kUsages, word) && (inVersion < 0xFFFF0000 || inVersion >= 0xFFFF0300))
            declaration |= CodeOf(kUsages, word) | number << 16;
    }
    // Without this check an unknown name would get code 0 and pass for nop.
    if (!Has(kOpcodes, name))
        throw std::invalid_argument("no such operation: " + name);

    Tokens tokens = name == "dcl" ? Tokens{declaration} : Tokens{};
    for (size_t i = 1; i < operands.size(); ++i) {
        // A literal token is tested for first, so it can replace even the destination and takes no
        // suffix bits.
        if (operands[i].starts_with("0x"))
            tokens.push_back(std::stoul(operands[i], nullptr, 16));
        else if (i == 1 && !Has(kWithoutDestination, name))
            tokens.push_back(DestinationToken(operands[i]) | destinationBits);
        else if (name.starts_with("def"))
            tokens.push_back(ValueToken(name, operands[i]));
        else
            tokens = Join({tokens, SourceTokens(operands[i], countsTokens)});
    }
    if (!predicate.empty())
        tokens = Join({tokens, SourceTokens(predicate, true)});

    // "if_gt r0, r1" has three words and becomes ifc; "if b0" has two and stays if.
    const bool compares = (name == "if" || name == "break") && operands.size() == 3;
    // The count leaves out the instruction token itself and has four bits below the predicate
    // flag, so it reaches 15 at most. "add r0, r1, c2" in version 3.0 starts with 0x03000002.
    const uint32_t count = countsTokens ? tokens.size() : 0;
    const uint32_t flags = !predicate.empty() << 28 | operands[0].starts_with('+') << 30;
    return Join({{CodeOf(kOpcodes, compares ? name + "c" : name) | controls << 16 | count << 24 | flags}, tokens});
}

uint32_t VersionToken(const std::string& inStatement)
{
    const Words parts = Split(inStatement, "_ \r");
    // So "ps_2_x" gives 0xFFFF0201 and "vs_3_sw" gives 0xFFFE03FF.
    const uint32_t minor = parts[2] == "sw" ? 255 : parts[2] == "x" ? 1 : std::stoi(parts[2]);
    return (parts[0] == "ps" ? 0xFFFF0000 : 0xFFFE0000) | std::stoi(parts[1]) << 8 | minor;
}

uint32_t FourCharacters(const std::string& inText)
{
    uint32_t token = 0;
    // A shorter text leaves zero bytes behind it, which also end "var" and "mem" as strings in the
    // constant table.
    std::memcpy(&token, inText.data(), std::min(inText.size(), sizeof token));
    return token;
}

Tokens StatementTokens(const std::string& inStatement, uint32_t inVersion)
{
    const Words words = Split(inStatement, " ");
    if (words[0] == "phase")
        return {0xFFFD};
    if (words[0] == "ctab") {
        // The register set is the letter's place in "bics": "c4" gives set 2 and first register 4.
        const auto [letter, first] = Numbered(words[1]);
        return Comment("CTAB",
                       ConstantTable(inVersion, std::string_view("bics").find(letter), first, std::stoi(words[2])));
    }
    if (words[0] != "raw")
        return InstructionTokens(inStatement, inVersion);
    Tokens tokens;
    // Base 0 reads both the hexadecimal that people write and the decimal that Raw writes.
    for (size_t i = 1; i < words.size(); ++i)
        tokens.push_back(std::stoul(words[i], nullptr, 0));
    return tokens;
}

} // namespace

Tokens Assemble(const std::string& inText)
{
    Tokens tokens;
    for (const std::string& statement : Split(inText, ";")) {
        // The first statement yields exactly one token, so tokens[0] is the version from then on.
        const Tokens more = tokens.empty() ? Tokens{VersionToken(statement)} : StatementTokens(statement, tokens[0]);
        tokens.insert(tokens.end(), more.begin(), more.end());
    }
    tokens.push_back(0xFFFF);
    return tokens;
}

Tokens Comment(const std::string& inCode, const Tokens& inContent)
{
    // The length counts the code and the content but not the comment token: 24 content tokens give
    // 0x0019FFFE.
    return Join({{static_cast<uint32_t>(inContent.size() + 1) << 16 | 0xFFFE, FourCharacters(inCode)}, inContent});
}

Tokens ConstantTable(uint32_t inVersion, uint32_t inRegisterSet, uint32_t inFirstRegister, uint32_t inRegisterCount)
{
    // Byte offsets from the start of the table. They must match the pieces below: 7 tokens put the
    // constant at 28, 5 more put the structure at 48, and so on. A changed piece moves every later
    // offset.
    enum Offset : uint32_t { kConstant = 28, kStructure = 48, kMember = 64, kVector = 72, kVar = 88, kMem = 92 };
    return Join({
        {28, kVar, inVersion, 1, kConstant, 0, kVar},
        {kVar, inRegisterSet | inFirstRegister << 16, inRegisterCount, kStructure, 0},
        {5, 1 | 4 << 16, inRegisterCount | 1 << 16, kMember},
        {kMem, kVector},
        {1 | 3 << 16, 1 | 4 << 16, 1, 0},
        {FourCharacters("var"), FourCharacters("mem")},
    });
}

std::string Raw(const Tokens& inTokens)
{
    std::string statement = "raw";
    for (const uint32_t token : inTokens)
        statement += " " + std::to_string(token);
    return statement;
}

Tokens Join(std::initializer_list<Tokens> inPieces)
{
    Tokens joined;
    for (const Tokens& piece : inPieces)
        joined.insert(joined.end(), piece.begin(), piece.end());
    return joined;
}

} // namespace nuvexatest
