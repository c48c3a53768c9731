// minimal-host INPUT OUTPUT.mp4: exports a media file or a sequence document.
#include <nuvexaif/NuvexaIF.h>

#include <filesystem>
#include <semaphore>

// Counts the answers not yet taken, so one that arrives before Await is not lost.
std::counting_semaphore<> answered(0);
// There is room for one answer only, so each request must be awaited before the next. It is
// written before the release and read after the acquire, which makes it visible across threads.
_NXResult answer;
BindingHeader* engine;

void Answer(_NXResult inResult)
{
    answer = inResult;
    answered.release();
}

void OnResult(_NXResult* inResult, NXStatusEnum inStatus)
{
    // These two statuses do not answer a request, and would wake Await too early.
    if (inStatus != kNXStatusText && inStatus != kNXCodecQuestion)
        Answer(*inResult);
}

_NXResult Await(NXStatusEnum inExpected)
{
    answered.acquire();
    if (answer.status != inExpected) {
        NXShutDownNuvexa(engine); // Which also removes its sockets.
        // Leaves without running the destructors of static objects, with the unexpected status as
        // the exit code.
        std::quick_exit(answer.status);
    }
    return answer;
}

int main(int argc, char** argv)
{
    gNuvexaFunction = GetNuvexaFunction();
    const NXServerParams sourceTypes{1, {{"json", "Sequence document"}}};
    const NXHostInfo host{"minimal-host", "1", "1", "0", "minimal-host", &sourceTypes};
    engine = argc == 3 ? NXInitNuvexaIF(&host, OnResult, nullptr) : nullptr;
    if (!engine)
        return 1;
    // Starting the engine is itself a request that is answered through OnResult.
    Await(kNXSuccess);

    // The session's parameters hold bare pointers into these two strings, so they must outlive the
    // calls that use them.
    const std::u16string input = std::filesystem::path(argv[1]).u16string();
    const std::u16string output = std::filesystem::path(argv[2]).u16string();
    BindingHeader* clip = NXOpenClip(input.c_str(), OnResult, nullptr);
    Await(kNXSuccess);

    NXGetZorbFormatNames(OnResult, nullptr);
    const auto* list = static_cast<const NXExportFormatList*>(Await(kNXEncoderFormats).payload);
    NXRenderSessionParams params{.format = list->formats[0].identifier, // "H.264"
                                 .videoSource = clip,
                                 .audioSource = clip,
                                 .sourcePath = input.c_str(),
                                 .outputPath = output.c_str()};
    NXGetSourceInfo(clip, &params.sourceInfo);
    // These three turn the session's callbacks into the same kind of answer, so that Await serves
    // them too. They capture nothing, which lets them pass as plain function pointers.
    const auto done = [](const _NXGUID*, void*) { Answer({kNXSuccess}); };
    const auto failed = [](const _NXGUID*, NXStatusEnum inError, void*) { Answer({inError}); };
    const auto made = [](NXStatusEnum inStatus, BindingHeader* inNew, void*) { Answer({inStatus, {}, inNew}); };
    NXNewRenderSession(&params, nullptr, done, failed, nullptr, nullptr, nullptr, made);
    const BindingHeader* session = Await(kNXSuccess).object;
    NXRunRenderSession(session);
    Await(kNXSuccess);

    // The session goes before the clip that it draws on, and the engine goes last.
    NXFreeRenderSession(session);
    NXCloseClip(clip);
    NXShutDownNuvexa(engine);
}
