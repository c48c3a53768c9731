#pragma once

#include <boost/property_tree/ptree.hpp>

#include <locale>
#include <optional>
#include <string>
#include <string_view>

// The JSON tree of a document, and the conversions that all its readers share.
namespace NuvexaIF {

using DocumentTree = boost::property_tree::ptree;

// The parser and the layer reader both recurse, so deeper texts are refused before they can exhaust the stack.
inline constexpr int kMaxDocumentNesting = 256;

// Throws boost::property_tree::json_parser_error.
DocumentTree ParseDocument(std::string_view inText);

// The member at a dotted path, or null.
const DocumentTree* FindMember(const DocumentTree& inNode, const std::string& inPath);
// The member at a dotted path, or an empty node.
const DocumentTree& GetMember(const DocumentTree& inNode, const std::string& inPath);

// Empty for a missing member, an object or an array.
inline const std::string& GetText(const DocumentTree& inNode, const std::string& inPath)
{
    return GetMember(inNode, inPath).data();
}

// The node's own text as a number or truth value, whichever locale the host has made global.
template <typename T>
std::optional<T> ConvertNode(const DocumentTree& inNode)
{
    if (inNode.data().empty())
        return std::nullopt;
    using Translator = typename boost::property_tree::translator_between<std::string, T>::type;
    const auto value = inNode.get_value_optional<T>(Translator(std::locale::classic()));
    return value ? std::optional<T>(*value) : std::nullopt;
}

// The default stands in for a member that is missing or does not convert.
template <typename T>
T GetValue(const DocumentTree& inNode, const std::string& inPath, T inDefault)
{
    return ConvertNode<T>(GetMember(inNode, inPath)).value_or(inDefault);
}

} // namespace NuvexaIF
