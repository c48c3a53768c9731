#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

// What main.cpp needs beyond the command-line parser itself: checks whose refusals read well after the option's name,
// and one sentence for whatever the parser could not make sense of.
namespace nuvexahost {

// A finite number from 0 to the longest, as text that the parser reads in full.
CLI::Validator Seconds(double inLongest);

// The words as a list, "a, b" and the last join, such as " or ", and "c".
std::string ListWords(const std::vector<std::string>& inWords, const char* inLastJoin);

// One of the words, as it stands.
CLI::Validator OneOf(const std::vector<std::string>& inWords);

// Names what was not understood, and which help to read.
std::string DescribeParseError(const CLI::App& inApp, const CLI::ParseError& inError);

} // namespace nuvexahost
