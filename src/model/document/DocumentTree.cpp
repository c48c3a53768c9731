/*
 * Parses JSON text into a property tree and finds members in it by dotted path, with a nesting
 * check ahead of the recursive parser.
 */
#include "model/document/DocumentTree.h"

// Silences a note about Boost.Bind that the parser brings on itself.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>

#include <sstream>

namespace NuvexaIF {

namespace {

// Counts braces and brackets together outside strings: 256 open levels pass, the 257th throws. In
// a string a backslash skips the next character, so an escaped quote does not end it. Mismatched
// brackets are left to the parser.
void CheckNesting(std::string_view inText)
{
    int depth = 0;
    unsigned long line = 1;
    bool inString = false;
    for (std::size_t i = 0; i < inText.size(); ++i) {
        const char c = inText[i];
        if (c == '"')
            inString = !inString;
        else if (inString)
            i += c == '\\';
        else if (c == '\n')
            ++line;
        else if (c == '}' || c == ']')
            --depth;
        else if ((c == '{' || c == '[') && ++depth > kMaxDocumentNesting)
            throw boost::property_tree::json_parser_error("nested too deeply", "", line);
    }
}

} // namespace

DocumentTree ParseDocument(std::string_view inText)
{
    CheckNesting(inText);
    std::istringstream stream{std::string(inText)};
    DocumentTree tree;
    boost::property_tree::read_json(stream, tree);
    return tree;
}

const DocumentTree* FindMember(const DocumentTree& inNode, const std::string& inPath)
{
    return inNode.get_child_optional(inPath).get_ptr();
}

const DocumentTree& GetMember(const DocumentTree& inNode, const std::string& inPath)
{
    // Static, so that the returned reference outlives the call.
    static const DocumentTree kEmpty;
    const DocumentTree* member = FindMember(inNode, inPath);
    return member ? *member : kEmpty;
}

} // namespace NuvexaIF
