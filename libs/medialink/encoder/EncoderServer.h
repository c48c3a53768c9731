#pragma once

#include "libs/core/Executor.h"
#include "libs/medialink/encoder/EncoderGroup.h"
#include "libs/medialink/protocol/EncoderArguments.h"

namespace tovikmarshal {
struct Reply;
}

namespace vantrel {

class EncoderProcess;

// The engine's side of the encoder program. Jobs run one after another, and a program that has died is started anew
// for the next job. Safe on any thread: all work, every completion and every callback is on one thread of its own.
class EncoderServer : public std::enable_shared_from_this<EncoderServer> {
public:
    using Completion = std::function<void(ConnectionStatus, std::shared_ptr<EncoderServer>)>;
    using GroupCompletion = std::function<void(ConnectionStatus, std::shared_ptr<EncoderGroup>)>;
    using PresetsCompletion = std::function<void(ConnectionStatus, const PresetMap&)>;
    // Offline when the job was lost with the program that ran it.
    using JobStateCompletion = std::function<void(ConnectionStatus, JobState)>;

    struct JobCallbacks {
        std::function<void(const tovikcore::Guid& inJob, int inStatus)> status;
        std::function<void(const tovikcore::Guid& inJob, double inProgress)> progress;
        std::function<void(const tovikcore::Guid& inJob)> complete;
    };

    // The status of a job that has ended without a file. From inside the callback, QueryJobState says why.
    static constexpr int kStatusJobStopped = 9102;

    // Every program that the server starts is told inSettings.
    explicit EncoderServer(EncoderSettings inSettings);
    ~EncoderServer();

    // Starts the program and asks what it can do. Nothing else is of use before inCompletion has said kConnected.
    void Connect(Completion inCompletion);

    // Ends the program and its jobs for good. Waits for a callback that is running on another thread.
    void Disconnect();

    int32_t GetProtocolVersion() const { return mDescription.protocolVersion; }
    // Raises LinkError when the encoder described its formats in a form that cannot be read.
    const std::vector<ExportFormat>& GetExportFormats() const;
    void GetPresets(PresetsCompletion inCompletion, const EncoderType& inType);

    void SetJobCallbacks(JobCallbacks inCallbacks);

    void QueueExport(GroupCompletion inCompletion, const ExportOrigin& inOrigin);
    void QueueExportWithSourceInfo(GroupCompletion inCompletion, const ExportOrigin& inOrigin,
                                   std::optional<SourceInfo> inSourceInfo);

    // Starts every output item that has been made and not started.
    void StartQueue();
    void QueryJobState(const tovikcore::Guid& inJob, JobStateCompletion inCompletion);
    void CancelJob(const tovikcore::Guid& inJob);

private:
    friend class EncoderGroup;

    void Enqueue(EncodeJob inJob, EncoderGroup::ItemCompletion inCompletion);
    std::optional<PresetMap> FindPresets(const EncoderType& inType) const;

    // Runs a task on the server's thread, keeping the server alive until it has run.
    void Post(tovikcore::Task inTask);
    // A function for the connection's thread that passes its arguments on to a member, on the server's thread.
    template <typename Member, typename... Bound>
    auto Relay(Member inMember, Bound... inBound);

    EncoderProcess& GetRunningProcess();
    void StopProcess();
    void Start(const EncodeJob& inJob);
    void OnDescribed(const tovikmarshal::Reply& inReply);
    void FinishConnecting(ConnectionStatus inStatus);
    void OnProgress(const tovikcore::Guid& inJob, double inProgress);
    void OnJobEnded(const tovikcore::Guid& inJob, int inProcessNumber, const tovikmarshal::Reply& inReply);
    void OnProcessEnded(int inProcessNumber);

    const std::shared_ptr<tovikcore::Executor> mExecutor;
    const EncoderSettings mSettings;
    EncoderDescription mDescription;
    bool mFormatsUnreadable = false;
    std::function<void(ConnectionStatus)> mOnConnected;
    JobCallbacks mCallbacks;
    bool mDisconnected = false;

    std::unique_ptr<EncoderProcess> mProcess;
    int mProcessNumber = 0;

    std::vector<std::weak_ptr<EncoderOutputItem>> mQueue;
    std::map<tovikcore::Guid, tovikcore::File> mRunning; // with their temporary files
    std::map<tovikcore::Guid, JobState> mStopped;
};

} // namespace vantrel
