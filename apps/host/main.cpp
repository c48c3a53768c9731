// nuvexa: an example of a host. It knows the library by its public headers alone.
#include "CommandLine.h"
#include "Commands.h"

#include <cstdlib>
#include <iostream>
#include <memory>

namespace nuvexahost {
namespace {

// Owns neither object. The subcommand belongs to the app and the arguments to the callback stored
// in it, so both references hold as long as the app does.
template <typename Arguments>
struct Command {
    CLI::App& options;
    Arguments& arguments;
};

// The command runs once the whole line has been parsed into its arguments.
template <typename Arguments>
Command<Arguments> AddCommand(CLI::App& ioApp, const char* inName, const char* inPurpose,
                              void (*inRun)(const Arguments&))
{
    // Shared because the options write into the arguments during parsing, long after this function
    // has returned. The copy captured by the callback keeps them alive.
    const auto arguments = std::make_shared<Arguments>();
    return {*ioApp.add_subcommand(inName, inPurpose)->callback([=] { inRun(*arguments); }), *arguments};
}

void AddInfo(CLI::App& ioApp)
{
    // The names are bound to references, so the options below fill the very object that the
    // callback will read.
    auto [options, arguments] = AddCommand(ioApp, "info", "Describe a media file or a sequence document", RunInfo);
    options.add_option("FILE", arguments.file)->required();
    options.add_flag("--xmp", arguments.xmp, "Print the file's XMP packet instead");
}

void AddFrame(CLI::App& ioApp)
{
    // About 116 days.
    constexpr double kLongestSeconds = 1e7;
    auto [options, arguments] =
        AddCommand(ioApp, "frame", "Save one frame of a media file or a sequence document", RunFrame);
    options.add_option("FILE", arguments.file)->required();
    options.add_option("--at", arguments.seconds, "The frame's time in seconds")
        ->type_name("SECONDS")
        ->check(Seconds(kLongestSeconds));
    options.add_option("-o,--output", arguments.output, "The PNG or JPEG file to write, as its extension says")
        ->required();
}

void AddPlay(CLI::App& ioApp)
{
    auto [options, arguments] = AddCommand(ioApp, "play", "Play a media file or a sequence document", RunPlay);
    options.footer("Keys: space pauses and plays on; left and right pause and step one frame back or on; down and up "
                   "seek five seconds back or on; q, or closing the window, quits. Without --loop, playing ends at the "
                   "end of the media.");
    options.add_option("FILE", arguments.file)->required();
    // RunPlay compares these words: d2d turns acceleration off, d3d11 selects Direct3D 11, and
    // opengl is whatever remains. A word added here alone would behave as opengl.
    options.add_option("--device", arguments.device, "What draws the pictures")
        ->check(OneOf({"opengl", "d3d11", "d2d"}))
        ->capture_default_str();
    options.add_flag("--loop", arguments.loop, "Start again at the end, and go on until q");
}

void AddTransitions(CLI::App& ioApp)
{
    auto [options, arguments] =
        AddCommand(ioApp, "transitions", "List the good moments for a cut in a piece of music", RunTransitions);
    options.footer("After a line that says so, one time a line, in seconds from the start of the music. The last is "
                   "where the music ends, or a moment within half a beat before that end.");
    options.add_option("FILE", arguments.file)->required();
    // RunTransitions passes the chosen word to the library unchanged, as the preset of its
    // request.
    options.add_option("--pace", arguments.pace, "How often to cut")
        ->check(OneOf({"slow", "medium", "fast", "veryFast", "veryVeryFast"}))
        ->capture_default_str();
}

void AddExport(CLI::App& ioApp)
{
    // There are no options to add, so the returned references are dropped; the app keeps the
    // subcommand.
    AddCommand(ioApp, "formats", "List what can be opened and what can be exported", RunFormats);

    auto [options, arguments] =
        AddCommand(ioApp, "export", "Write a media file or a sequence document as a film", RunExport);
    options.add_option("INPUT", arguments.input)->required();
    options.add_option("-o,--output", arguments.output, "The file to write; its extension chooses the format")
        ->required();
    options.add_option("--preset", arguments.preset, "The name of a preset, or a preset file")->capture_default_str();
}

void AddReport(CLI::App& ioApp)
{
    auto [options, arguments] =
        AddCommand(ioApp, "report", "Describe this machine's sound and graphics as XML", RunReport);
    // RunReport tests only for d3d11, so any other word accepted here would describe the same
    // interface as opengl.
    options.add_option("--device", arguments.device, "Which graphics interface to describe")
        ->check(OneOf({"opengl", "d3d11"}))
        ->capture_default_str();
}

} // namespace
} // namespace nuvexahost

int main(int inCount, char** inWords)
{
    using namespace nuvexahost;

    CLI::App app("Opens, plays and exports media with the Nuvexa engine.", "nuvexa");
    // Exactly one command is needed, so a bare nuvexa ends as a parse error.
    app.require_subcommand(1);
    AddInfo(app);
    AddFrame(app);
    AddPlay(app);
    AddTransitions(app);
    AddExport(app);
    AddReport(app);

    try {
        // Parsing also runs the chosen command through its callback, so what a command throws
        // arrives in the handlers below too.
        app.parse(inCount, inWords);
        return EXIT_SUCCESS;
    } catch (const CLI::Success& help) {
        // A request for help is thrown as well. Its type derives from ParseError, so it has to be
        // caught first, or it would be reported as a mistake. Exit prints the text and gives the
        // code for success.
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "nuvexa: " << DescribeParseError(app, error) << '\n';
        return EXIT_FAILURE;
    } catch (const std::exception& error) {
        // By now the command's locals have been destroyed, so its engine and clip are already
        // released when the message appears.
        std::cerr << "nuvexa: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
