/*
 * Has the library look for cut points in a clip's sound, waits for the answer, and prints the time
 * in each record of its payload.
 */
#include "Clip.h"
#include "Commands.h"
#include "Engine.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace nuvexahost {

void RunTransitions(const TransitionsArguments& inArguments)
{
    const Engine engine;
    const Clip clip(inArguments.file, Clip::Use::kMediaOnly);
    if (!clip.GetSourceInfo().hasAudio)
        throw std::runtime_error(inArguments.file + " has no sound.");

    // The request borrows the characters of the caller's string, which stays alive through the
    // wait below.
    const NXTransitionRequest request{.preset = inArguments.pace.c_str()};
    Inbox inbox;
    NXRarivuroTransitions(clip.GetHandle(), &request, Inbox::Receive, &inbox, nullptr);
    const Notice answer = inbox.Take();
    if (answer.result.status != kNXTransitionPoints)
        throw std::runtime_error("No beat was found in " + inArguments.file + ".");

    std::printf("Moments for a cut in %s, in seconds from its start, one a line; the last is its end, to within half a "
                "beat:\n",
                inArguments.file.c_str());
    for (size_t offset = 0; offset < answer.payload.size(); offset += sizeof(TransitionRecord)) {
        TransitionRecord record;
        // The payload is records laid end to end in a string, which promises no alignment for
        // them, so each is copied out before use.
        std::memcpy(&record, answer.payload.data() + offset, sizeof(record));
        std::printf("%.3f\n", record.point);
    }
}

} // namespace nuvexahost
