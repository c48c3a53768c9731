#include "Clip.h"
#include "Commands.h"
#include "ExportFormat.h"
#include "OutputPath.h"
#include "RenderSession.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace nuvexahost {
namespace {

namespace fs = std::filesystem;

std::atomic<bool> gInterrupted;

// Draws on one line of a terminal, and nowhere else.
class ProgressBar {
public:
    ~ProgressBar()
    {
        if (mIsShown)
            std::fputc('\n', stderr);
    }

    void Show(double inProgress)
    {
        constexpr int kWidth = 40;
        if (!isatty(STDERR_FILENO))
            return;
        const std::string filled(static_cast<size_t>(inProgress * kWidth), '#');
        std::fprintf(stderr, "\r[%-*s] %3.0f%%", kWidth, filled.c_str(), inProgress * 100);
        mIsShown = true;
    }

private:
    bool mIsShown = false;
};

ExportFormat ChooseFormat(const std::vector<ExportFormat>& inFormats, const fs::path& inOutput)
{
    for (const ExportFormat& format : inFormats) {
        if (strcasecmp(inOutput.extension().c_str(), ("." + format.extension).c_str()) == 0)
            return format;
    }
    throw std::runtime_error("No format is written as " + inOutput.filename().string() + "; see `nuvexa formats`.");
}

std::string DescribeFailure(NXStatusEnum inError, const ExportArguments& inArguments)
{
    switch (inError) {
    case kNXExportSourceError:
        return "Cannot render " + inArguments.input + ", or a file that it names.";
    case kNXExportOutputError:
        return "Cannot write " + inArguments.output + ".";
    case kNXExportDiskFull:
        return "There is no room for " + inArguments.output + ".";
    case kNXOffline:
        return "The encoder ended unexpectedly.";
    default:
        return "The export failed.";
    }
}

// Answers kNXCancelled after Ctrl-C.
NXStatusEnum RunToEnd(Engine& ioEngine, const RenderSession& inSession)
{
    constexpr std::chrono::milliseconds kInterruptPoll(50);
    std::signal(SIGINT, [](int) { gInterrupted = true; });
    NXRunRenderSession(inSession.GetHandle());

    ProgressBar bar;
    while (!gInterrupted) {
        if (!ioEngine.GetInbox().Wait(kInterruptPoll))
            continue;
        const _NXResult result = ioEngine.GetInbox().Take().result;
        if (result.status == kNXNextFrame)
            bar.Show(result.value);
        else if (result.status != kNXStatusText && result.status != kNXCodecQuestion)
            return result.status;
    }
    NXCancelRenderSession(inSession.GetHandle());
    return kNXCancelled;
}

} // namespace

void RunExport(const ExportArguments& inArguments)
{
    if (std::error_code error; fs::equivalent(inArguments.input, inArguments.output, error))
        throw std::runtime_error("The output would replace the input.");
    CheckOutputPath(inArguments.output);

    Engine engine(Engine::DescribeExportingHost());
    const ExportFormat format = ChooseFormat(LoadExportFormats(engine), inArguments.output);

    const std::u16string input = fs::path(inArguments.input).u16string();
    const std::u16string output = fs::path(inArguments.output).u16string();
    const std::u16string presetFile = fs::path(inArguments.preset).u16string();
    NXRenderSessionParams params{
        .format = format.identifier, .sourcePath = input.c_str(), .outputPath = output.c_str()};
    if (const auto preset = std::ranges::find(format.presets, inArguments.preset, &ExportPreset::name);
        preset != format.presets.end())
        params.preset = preset->identifier;
    else if (fs::is_regular_file(inArguments.preset))
        params.presetPath = presetFile.c_str();
    else
        throw std::runtime_error(format.name + " has no preset named " + inArguments.preset + ".");

    const Clip source(inArguments.input);
    if (!IsDocument(inArguments.input) && IsStill(source.GetSourceInfo()))
        throw std::runtime_error(inArguments.input +
                                 " is a still image, and stills export only through a sequence document; see "
                                 "docs/sequence-documents.md.");
    const NXStatusEnum status = RunToEnd(engine, RenderSession(engine, source, params));
    if (status == kNXCancelled)
        throw std::runtime_error("The export was cancelled.");
    if (status != kNXSuccess)
        throw std::runtime_error(DescribeFailure(status, inArguments));
}

} // namespace nuvexahost
