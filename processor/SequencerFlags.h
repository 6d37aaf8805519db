#pragma once

#include <atomic>

namespace zantor
{

/** Requests and status shared between the audio thread and the editor, the remote
    and the host's threads. Writers other than the audio thread only store; the
    render consumes the one-shot requests with an exchange. */
struct SequencerFlags
{
    std::atomic<bool> triggerRequested { false };
    std::atomic<bool> resetRequested { false };
    std::atomic<bool> startRequested { false };
    std::atomic<bool> restartInternalClock { false };
    std::atomic<bool> pageChanged { false };
    std::atomic<bool> pageBInitialised { false };
    std::atomic<int> currentPage { 0 };
    std::atomic<bool> chainMode { false };
    std::atomic<bool> internalRunning { false };
    std::atomic<bool> stoppedByUser { false };
    std::atomic<bool> joinPending { false };
    std::atomic<long long> joinTargetStep { -1 };
    std::atomic<bool> hostPlaying { false };
    std::atomic<bool> hostPositionValid { false };
    std::atomic<int> hostTempoTimes10 { 0 };
    std::atomic<int> lastMidiNote { -1 };
    std::atomic<int> midiNoteCounter { 0 };
    std::atomic<bool> resyncRequested { false };
};

} // namespace zantor
