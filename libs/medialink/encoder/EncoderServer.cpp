/*
 * Drives the encoder program from one executor thread: public calls post their work there, and
 * replies and progress, which arrive on the connection's thread, are relayed to it. Connecting
 * starts the program and stores its description, which later answers questions about formats and
 * presets. An export passes through a group to an output item, which the queue holds weakly until
 * StartQueue sends its job. Processes are numbered, so that late news of a dead one is not taken
 * for news of its successor.
 */
#include "libs/medialink/encoder/EncoderServer.h"

#include "libs/core/Trace.h"
#include "libs/core/WeakBind.h"
#include "libs/medialink/LinkError.h"
#include "libs/medialink/encoder/EncoderProcess.h"
#include "libs/medialink/protocol/EncoderProtocol.h"

namespace vantrel {

using tovikcore::Guid;
using tovikmarshal::BuildCall;
using tovikmarshal::Reply;

namespace {

constexpr std::chrono::seconds kConnectTimeout(30);

template <typename T>
std::optional<T> TryGetValue(const Reply& inReply)
{
    try {
        return inReply.GetValue<T>();
    } catch (const std::bad_any_cast&) {
        return std::nullopt;
    }
}

} // namespace

EncoderServer::EncoderServer(EncoderSettings inSettings)
    : mExecutor(tovikcore::CreateAsyncThreadedExecutor("encoder client")), mSettings(std::move(inSettings))
{}

EncoderServer::~EncoderServer()
{
    Disconnect();
}

// Needs a shared_ptr that owns the server, as shared_from_this throws without one.
void EncoderServer::Post(tovikcore::Task inTask)
{
    mExecutor->Post([self = shared_from_this(), task = std::move(inTask)] { task(); });
}

template <typename Member, typename... Bound>
auto EncoderServer::Relay(Member inMember, Bound... inBound)
{
    // The server is bound weakly, because the process that it owns holds these functions, and a
    // strong pointer would keep both alive for good. The executor is shared, so that posting still
    // works when the server has gone.
    return
        [executor = mExecutor, call = tovikcore::WeakBind(inMember, weak_from_this(), inBound...)](auto... inValues) {
            // Shared, because a task must be copyable and a reply is not.
            const auto values = std::make_shared<std::tuple<decltype(inValues)...>>(std::move(inValues)...);
            executor->Post([call, values] { std::apply(call, *values); });
        };
}

void EncoderServer::Connect(Completion inCompletion)
{
    Post([this, inCompletion] {
        // Until it has answered, nobody else holds the server.
        mOnConnected = [self = shared_from_this(), inCompletion](ConnectionStatus inStatus) {
            inCompletion(inStatus, inStatus == ConnectionStatus::kConnected ? self : nullptr);
        };
        try {
            GetRunningProcess().GetClient().SendRequest(BuildCall(kMessageDescribe),
                                                        Relay(&EncoderServer::OnDescribed));
            // This is not called off when an answer comes; FinishConnecting then finds no
            // completion left and does nothing.
            mExecutor->PostAfter(kConnectTimeout, tovikcore::WeakBind(&EncoderServer::FinishConnecting,
                                                                      weak_from_this(), ConnectionStatus::kOffline));
        } catch (const LinkError& error) {
            TOVIK_TRACE("Encoder", 1, "EncoderServer::Connect ", error.what());
            FinishConnecting(ConnectionStatus::kOffline);
        }
    });
}

void EncoderServer::OnDescribed(const Reply& inReply)
{
    auto description = TryGetValue<EncoderDescription>(inReply);
    // Its version still tells an encoder of another kind from one that cannot answer at all.
    const auto version = description ? std::nullopt : TryGetValue<EncoderVersion>(inReply);
    // Such an encoder counts as connected, with no formats; the flag set below makes
    // GetExportFormats throw instead of returning the empty list.
    if (version)
        description = EncoderDescription{version->protocolVersion, {}};
    // A description that comes after the timeout is dropped, as the host has been told kOffline by
    // then.
    if (description && mOnConnected) {
        mDescription = *description;
        mFormatsUnreadable = version.has_value();
    }
    FinishConnecting(description ? ConnectionStatus::kConnected : ConnectionStatus::kOffline);
}

const std::vector<ExportFormat>& EncoderServer::GetExportFormats() const
{
    if (mFormatsUnreadable)
        throw LinkError("The encoder's formats cannot be read.");
    return mDescription.formats;
}

void EncoderServer::FinishConnecting(ConnectionStatus inStatus)
{
    // Emptied before the call, so that of an answer, a timeout, a failed start and a disconnection
    // only the first is reported. This also lets go of the pointer by which the server held
    // itself.
    if (const auto completion = std::exchange(mOnConnected, nullptr))
        completion(inStatus);
}

void EncoderServer::Disconnect()
{
    // Captures plain this and does not use Post, because the destructor comes here too, when
    // shared_from_this would throw.
    mExecutor->PostAndWait([this] {
        // From here on GetRunningProcess throws, so a StartQueue that is still waiting cannot
        // bring the program back.
        mDisconnected = true;
        mCallbacks = {};
        StopProcess();
        FinishConnecting(ConnectionStatus::kOffline);
    });
}

EncoderProcess& EncoderServer::GetRunningProcess()
{
    if (mDisconnected)
        throw LinkError("The encoder is not connected.");
    // The number goes up even if the start then fails, and Start reports the failure under that
    // new number.
    if (!mProcess)
        mProcess = std::make_unique<EncoderProcess>(mSettings, Relay(&EncoderServer::OnProgress),
                                                    Relay(&EncoderServer::OnProcessEnded, ++mProcessNumber));
    return *mProcess;
}

void EncoderServer::StopProcess()
{
    // The process goes first, so that it cannot write to the files while they are removed. The
    // entries stay in mRunning until OnJobEnded erases them.
    mProcess.reset();
    for (const auto& [job, temporaryFile] : mRunning)
        ::unlink(temporaryFile.UTF8Path().c_str());
}

void EncoderServer::OnProcessEnded(int inProcessNumber)
{
    // If process 1 has died and process 2 has taken over, a late notice bound to 1 must not stop
    // 2.
    if (inProcessNumber == mProcessNumber)
        StopProcess();
}

// An unknown type gives nullopt, which becomes a null item in Enqueue and kOffline in GetPresets;
// a known format without presets gives an empty map.
std::optional<PresetMap> EncoderServer::FindPresets(const EncoderType& inType) const
{
    const auto format = std::ranges::find(mDescription.formats, inType, &ExportFormat::type);
    if (format == mDescription.formats.end())
        return std::nullopt;
    PresetMap presets;
    for (const PresetInfo& preset : format->presets)
        presets.emplace(preset.id, preset);
    return presets;
}

void EncoderServer::GetPresets(PresetsCompletion inCompletion, const EncoderType& inType)
{
    Post([inCompletion, presets = FindPresets(inType)] {
        inCompletion(presets ? ConnectionStatus::kConnected : ConnectionStatus::kOffline,
                     presets.value_or(PresetMap()));
    });
}

void EncoderServer::SetJobCallbacks(JobCallbacks inCallbacks)
{
    Post([this, inCallbacks] { mCallbacks = inCallbacks; });
}

void EncoderServer::QueueExport(GroupCompletion inCompletion, const ExportOrigin& inOrigin)
{
    QueueExportWithSourceInfo(std::move(inCompletion), inOrigin, std::nullopt);
}

void EncoderServer::QueueExportWithSourceInfo(GroupCompletion inCompletion, const ExportOrigin& inOrigin,
                                              std::optional<SourceInfo> inSourceInfo)
{
    const auto group = std::make_shared<EncoderGroup>(weak_from_this(), inOrigin, std::move(inSourceInfo));
    // Nothing is sent to the program yet; the group only carries the origin and source information
    // to the jobs made from it.
    Post([this, inCompletion, group] {
        mDisconnected ? inCompletion(ConnectionStatus::kOffline, nullptr)
                      : inCompletion(ConnectionStatus::kConnected, group);
    });
}

void EncoderServer::Enqueue(EncodeJob inJob, EncoderGroup::ItemCompletion inCompletion)
{
    Post([this, job = std::move(inJob), inCompletion] {
        std::shared_ptr<EncoderOutputItem> item;
        if (auto presets = FindPresets(job.type)) {
            item = std::make_shared<EncoderOutputItem>(job, std::move(*presets));
            // Only a weak pointer is queued, so after this task the item lives on only if the
            // completion has kept it.
            mQueue.push_back(item);
        }
        inCompletion(ConnectionStatus::kConnected, item);
    });
}

void EncoderServer::StartQueue()
{
    Post([this] {
        // Taking the whole queue means that an item is started once at most; those that were let
        // go no longer lock and are skipped.
        for (const auto& entry : std::exchange(mQueue, {})) {
            if (const auto item = entry.lock())
                Start(item->GetJob());
        }
    });
}

void EncoderServer::Start(const EncodeJob& inJob)
{
    // Entered before the request, so that StopProcess finds the temporary file if the program is
    // lost.
    mRunning.emplace(inJob.id, inJob.temporaryFile);
    try {
        // GetRunningProcess is evaluated before the arguments, so mProcessNumber is already that
        // of a process started here.
        GetRunningProcess().GetClient().SendRequest(BuildCall(kMessageEncode, inJob),
                                                    Relay(&EncoderServer::OnJobEnded, inJob.id, mProcessNumber));
    } catch (const LinkError& error) {
        TOVIK_TRACE("Encoder", 1, "EncoderServer::Start ", error.what());
        OnJobEnded(inJob.id, mProcessNumber, {});
    }
}

void EncoderServer::OnProgress(const Guid& inJob, double inProgress)
{
    // Copied, because a callback that disconnects the server clears mCallbacks while it is still
    // running.
    if (const auto callback = mCallbacks.progress)
        callback(inJob, inProgress);
}

void EncoderServer::OnJobEnded(const Guid& inJob, int inProcessNumber, const Reply& inReply)
{
    const auto state = TryGetValue<JobState>(inReply);
    // Clear up first: the host may look at the folder, or export again, as soon as it hears.
    if (!state)
        OnProcessEnded(inProcessNumber);
    mRunning.erase(inJob);

    // A copy, because a callback may disconnect this server.
    const JobCallbacks callbacks = mCallbacks;
    // A missing state is not equal to kDone, so a lost job takes the status branch. It gets no
    // entry in mStopped, and a query from the callback therefore answers kOffline.
    if (state == JobState::kDone) {
        if (callbacks.complete)
            callbacks.complete(inJob);
    } else if (callbacks.status) {
        if (state)
            mStopped.emplace(inJob, *state);
        callbacks.status(inJob, kStatusJobStopped);
        // After the query that the callback may have made.
        Post([this, inJob] { mStopped.erase(inJob); });
    }
}

void EncoderServer::QueryJobState(const Guid& inJob, JobStateCompletion inCompletion)
{
    // A running job answers kConnected with kUnfinished. One that still waits in the queue, is
    // done or is unknown answers kOffline, as does a stopped one once its entry has been erased.
    Post([this, inJob, inCompletion] {
        if (const auto stopped = mStopped.find(inJob); stopped != mStopped.end())
            inCompletion(ConnectionStatus::kConnected, stopped->second);
        else
            inCompletion(mRunning.contains(inJob) ? ConnectionStatus::kConnected : ConnectionStatus::kOffline,
                         JobState::kUnfinished);
    });
}

void EncoderServer::CancelJob(const Guid& inJob)
{
    Post([this, inJob] {
        // A queued job is dropped without a callback, and expired entries go with it.
        std::erase_if(mQueue, [&](const auto& inEntry) {
            const auto item = inEntry.lock();
            return !item || item->GetGuid() == inJob;
        });
        // A running job is only asked to stop: it stays in mRunning until its reply reaches
        // OnJobEnded.
        if (mProcess && mRunning.contains(inJob))
            mProcess->GetClient().SendNotification(BuildCall(kMessageCancel, inJob));
    });
}

} // namespace vantrel
