#include "libs/marshal/MessageHandler.h"

#include "libs/core/Text.h"

namespace tovikmarshal {
namespace {

// The names by which peers know the kinds of JSON value.
std::string NameKind(const JSONValue& inValue)
{
    const std::string text = "class std::basic_string<unsigned char,struct std::char_traits<unsigned char>,"
                             "struct tovikcore::allocator::STLAllocator<unsigned char> >";
    const std::string value = "class std::shared_ptr<class std::any>";
    const std::string allocator = "struct tovikcore::allocator::STLAllocator<";
    const std::pair<const std::type_info&, std::string> kinds[] = {
        {typeid(std::string), text},
        {typeid(JSONObject), "class std::map<" + text + "," + value + ",struct std::less<void>," + allocator +
                                 "struct std::pair<" + text + " const ," + value + " > > >"},
        {typeid(JSONArray), "class std::vector<" + value + "," + allocator + value + " > >"},
        {typeid(int64_t), "__int64"},
        {typeid(uint64_t), "unsigned __int64"},
        {typeid(double), "double"},
        {typeid(bool), "bool"},
        {typeid(int), "int"},
    };
    for (const auto& [type, name] : kinds) {
        if (inValue.type() == type)
            return name;
    }
    return "void";
}

} // namespace

void SendArgumentError(const Responder& inResponder, size_t inIndex, const char* inExpected, const JSONValue& inFound)
{
    inResponder.SendError(kErrorInvalidArgument,
                          tovikcore::UTF8to16(tovikcore::Concat("Argument ", inIndex + 1, " expected convertible to ",
                                                                inExpected, " found ", NameKind(inFound))));
}

} // namespace tovikmarshal
