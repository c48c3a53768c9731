/*
 * Exports a media file or sequence document to the format that the output's extension names.
 * RunExport rejects bad paths first, then starts the engine, loads the encoder's formats, settles
 * the preset, opens the source and runs a render session. RunToEnd takes the session's notices
 * from the engine's inbox, draws progress, and returns the status that ended it, which RunExport
 * turns into an exception unless it is success.
 */
#include "Clip.h"
#include "CommandLine.h"
#include "Commands.h"
#include "Document.h"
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

// Atomic, as the signal handler sets it while RunToEnd polls it. Nothing here sets it back to
// false.
std::atomic<bool> gInterrupted;

// Draws on one line of a terminal, and nowhere else.
class ProgressBar {
public:
    // Ends the progress line however RunToEnd is left, so that a later message starts on a line of
    // its own.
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
        // Progress runs from 0 to 1, and a negative value must not reach the cast. At 0.5 the bar
        // has 20 of its 40 places filled and reads 50%; the format pads the rest, so the closing
        // bracket stays put.
        const std::string filled(static_cast<size_t>(inProgress * kWidth), '#');
        std::fprintf(stderr, "\r[%-*s] %3.0f%%", kWidth, filled.c_str(), inProgress * 100);
        mIsShown = true;
    }

private:
    bool mIsShown = false;
};

ExportFormat ChooseFormat(const std::vector<ExportFormat>& inFormats, const fs::path& inOutput)
{
    // The path's extension includes its dot, and case is ignored, so "film.MP4" fits a format
    // whose extension is "mp4". The first format that fits wins.
    for (const ExportFormat& format : inFormats) {
        if (strcasecmp(inOutput.extension().c_str(), ("." + format.extension).c_str()) == 0)
            return format;
    }
    throw std::runtime_error("No format is written as " + inOutput.filename().string() + "; see `nuvexa formats`.");
}

std::string DescribeFailure(NXStatusEnum inError, const ExportArguments& inArguments)
{
    // Success and cancelling do not get here, as RunExport deals with both beforehand. A status
    // without a sentence of its own falls to the general one.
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

// A preset that is none of the format's must be a file, which is checked here: the encoder would say only that it
// failed.
void RequirePresetFile(const ExportFormat& inFormat, const std::string& inPreset)
{
    std::vector<std::string> names;
    for (const ExportPreset& preset : inFormat.presets)
        names.push_back(preset.name);
    const std::string listed = ListWords(names, " and ");
    if (inPreset.empty())
        throw std::runtime_error("--preset needs a value: a preset of " + inFormat.name + " (" + listed +
                                 ") or a preset file; see `nuvexa export --help`.");
    // A name with no folder and no extension is taken for a preset's, unless a file has it.
    std::error_code error;
    const fs::path path(inPreset);
    if (!fs::exists(path, error)) {
        // If neither exists, "Draft" is reported as an unknown preset, but "draft.json" and
        // "sets/Draft" as missing files.
        if (path.has_parent_path() || path.has_extension())
            throw std::runtime_error("There is no preset file named " + inPreset + ".");
        throw std::runtime_error(inFormat.name + " has no preset named " + inPreset + ", only " + listed + ".");
    }
    if (!fs::is_regular_file(path, error))
        throw std::runtime_error(inPreset + " is a folder, not a preset file.");
    CheckPresetFile(inPreset);
}

// Answers kNXCancelled after Ctrl-C.
NXStatusEnum RunToEnd(Engine& ioEngine, const RenderSession& inSession)
{
    constexpr std::chrono::milliseconds kInterruptPoll(50);
    // From here on Ctrl-C no longer ends the process by itself; it takes effect when the loop
    // below next tests the flag.
    std::signal(SIGINT, [](int) { gInterrupted = true; });
    NXRunRenderSession(inSession.GetHandle());

    ProgressBar bar;
    while (!gInterrupted) {
        // Waiting in short turns lets the loop notice an interrupt even while the engine sends
        // nothing. After a true answer, Take returns without blocking.
        if (!ioEngine.GetInbox().Wait(kInterruptPoll))
            continue;
        const _NXResult result = ioEngine.GetInbox().Take().result;
        if (result.status == kNXNextFrame)
            bar.Show(result.value);
        else if (result.status != kNXStatusText && result.status != kNXCodecQuestion)
            return result.status;
    }
    // Returns without waiting for the session's last notice.
    NXCancelRenderSession(inSession.GetHandle());
    return kNXCancelled;
}

} // namespace

void RunExport(const ExportArguments& inArguments)
{
    // Compares the files themselves and not their spelling, so links and relative paths are
    // caught. An output that does not exist yet gives an error and false, and passes.
    if (std::error_code error; fs::equivalent(inArguments.input, inArguments.output, error))
        throw std::runtime_error("The output would replace the input.");
    CheckOutputPath(inArguments.output);

    Engine engine(Engine::DescribeExportingHost());
    const ExportFormat format = ChooseFormat(LoadExportFormats(engine), inArguments.output);

    // The parameters hold bare pointers into these strings, which therefore have to live until the
    // session has ended.
    const std::u16string input = fs::path(inArguments.input).u16string();
    const std::u16string output = fs::path(inArguments.output).u16string();
    const std::u16string presetFile = fs::path(inArguments.preset).u16string();
    NXRenderSessionParams params{
        .format = format.identifier, .sourcePath = input.c_str(), .outputPath = output.c_str()};
    // The format's own presets come first, so a file of the same name is not considered.
    if (const auto preset = std::ranges::find(format.presets, inArguments.preset, &ExportPreset::name);
        preset != format.presets.end())
        params.preset = preset->identifier;
    else {
        RequirePresetFile(format, inArguments.preset);
        params.presetPath = presetFile.c_str();
    }

    const Clip source(inArguments.input);
    if (!IsDocument(inArguments.input) && IsStill(source.GetSourceInfo()))
        throw std::runtime_error(inArguments.input +
                                 " is a still image, and stills export only through a sequence document; see "
                                 "docs/sequence-documents.md.");
    // The temporary session lives until RunToEnd has returned, and is gone before the source and
    // the engine are.
    const NXStatusEnum status = RunToEnd(engine, RenderSession(engine, source, params));
    if (status == kNXCancelled)
        throw std::runtime_error("The export was cancelled.");
    if (status != kNXSuccess)
        throw std::runtime_error(DescribeFailure(status, inArguments));
}

} // namespace nuvexahost
