#pragma once

#include <string>

// A command takes its arguments from main.cpp, prints what it found, and fails by throwing an exception whose text is
// one plain sentence.
namespace nuvexahost {

struct InfoArguments {
    std::string file;
    bool xmp = false;
};
void RunInfo(const InfoArguments& inArguments);

struct FrameArguments {
    std::string file;
    double seconds = 0;
    std::string output;
};
void RunFrame(const FrameArguments& inArguments);

struct PlayArguments {
    std::string file;
    std::string device = "opengl";
    bool loop = false;
};
void RunPlay(const PlayArguments& inArguments);

struct TransitionsArguments {
    std::string file;
    std::string pace = "medium";
};
void RunTransitions(const TransitionsArguments& inArguments);

struct FormatsArguments {};
void RunFormats(const FormatsArguments& inArguments);

struct ExportArguments {
    std::string input;
    std::string output;
    std::string preset = "Standard";
};
void RunExport(const ExportArguments& inArguments);

struct ReportArguments {
    std::string device = "opengl";
};
void RunReport(const ReportArguments& inArguments);

} // namespace nuvexahost
