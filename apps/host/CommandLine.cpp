#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace nuvexahost {

// The parser builds a refusal as "NAME: " and the check's text, so each text here reads on from "NAME needs".
CLI::Validator Seconds(double inLongest)
{
    char longest[32];
    std::snprintf(longest, sizeof longest, "%.0f", inLongest);
    const std::string need = std::string("a number of seconds from 0 to ") + longest;
    return {[=](const std::string& inText) -> std::string {
                double seconds = 0;
                const char* end = inText.data() + inText.size();
                const auto [last, error] = std::from_chars(inText.data(), end, seconds);
                const bool isNumber = error == std::errc() && last == end;
                if (isNumber && std::isfinite(seconds) && seconds >= 0 && seconds <= inLongest)
                    return {};
                // The parser takes the option after it for the value, as it may be a negative number.
                if (inText.empty() || (!isNumber && inText.starts_with('-') && inText.size() > 1 &&
                                       (inText[1] == '-' || std::isalpha(static_cast<unsigned char>(inText[1])))))
                    return "a value";
                return need + ", not " + inText;
            },
            ""};
}

std::string ListWords(const std::vector<std::string>& inWords, const char* inLastJoin)
{
    std::string result;
    for (size_t i = 0; i < inWords.size(); ++i)
        result += (i == 0 ? "" : i + 1 == inWords.size() ? inLastJoin : ", ") + inWords[i];
    return result;
}

CLI::Validator OneOf(const std::vector<std::string>& inWords)
{
    const std::string need = "one of " + ListWords(inWords, " or ");
    std::string listed = "{";
    for (size_t i = 0; i < inWords.size(); ++i)
        listed += (i == 0 ? "" : ",") + inWords[i];
    return {[=](const std::string& inText) -> std::string {
                return std::ranges::find(inWords, inText) != inWords.end() ? "" : need + ", not " + inText;
            },
            listed + "}"};
}

std::string DescribeParseError(const CLI::App& inApp, const CLI::ParseError& inError)
{
    const auto see = [](const std::string& inCommand) { return "; see `" + inCommand + " --help`."; };
    const std::string program = inApp.get_name();

    // The first word that fitted nowhere says more than what it left missing.
    if (const std::vector<std::string> extras = inApp.remaining(); !extras.empty())
        return extras.front() + (extras.front().starts_with('-') ? " is not an option" : " is not a command") +
               see(program);
    const std::vector<CLI::App*> commands = inApp.get_subcommands();
    // Among the requirements of the program itself, only that of a command.
    if (commands.empty())
        return (dynamic_cast<const CLI::RequiredError*>(&inError) ? "Name a command" : inError.what()) + see(program);

    // An option without its value leaves the words after it over, which are then no fault of their own.
    const std::string command = program + " " + commands.front()->get_name();
    const std::string what = inError.what();
    if (const size_t colon = what.find(": "); colon != std::string::npos) {
        const std::string name = what.substr(0, colon);
        if (dynamic_cast<const CLI::ValidationError*>(&inError))
            return name + " needs " + what.substr(colon + 2) + see(command);
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&inError))
            return name + (what.ends_with(" missing") ? " needs a value" : " is given more than once") + see(command);
    }
    if (const std::vector<std::string> extras = commands.front()->remaining(); !extras.empty()) {
        const std::string& word = extras.front();
        return word + (word.starts_with('-') ? " is not an option of " : " is one argument too many for ") + command +
               see(command);
    }
    return what + see(command);
}

} // namespace nuvexahost
