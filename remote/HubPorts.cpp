/*
 * Keeps the hub's MIDI ports in step with the saved port choice, with the port work done on one
 * worker thread. The worker runs posted tasks. While the hub is started, it also rescans ports,
 * follows the last heard source to its return output and turns queued reply requests into reply
 * jobs on each pass. A shared port generation counter, bumped by setPreferredPorts, makes inputs
 * and outputs opened before a change unusable and makes their callbacks ignored. configLock guards
 * the lists and choice, portsLock the open ports, assemblerLock the assemblers and repliesLock the
 * reply queues; rescanPorts, resolveReplyRequests and closeAllPorts close the ports they remove
 * only after releasing portsLock.
 */
#include "remote/Hub.h"

#include "remote/RemotePortsFile.h"

namespace zantor::remote
{

bool Hub::OutputPort::isUsable()
{
    const juce::ScopedLock sl (lock);
    // A preference change bumps the shared generation, so a port opened earlier turns unusable
    // here without having been closed.
    return ! closed && generation->load() == openGeneration && output != nullptr && output->isOpen();
}

bool Hub::OutputPort::write (const std::uint32_t* words, std::size_t numWords)
{
    // The check and the send share one lock, so close cannot release the native output partway
    // through a send; an unusable port returns false and sends nothing.
    const juce::ScopedLock sl (lock);
    return ! closed && generation->load() == openGeneration && output != nullptr && output->isOpen()
        && output->send (words, numWords);
}

void Hub::OutputPort::close()
{
    // Declared before the lock, so it is destroyed after the lock is released: the native output's
    // destructor, which closes it, runs unlocked.
    std::unique_ptr<NativeMidiOutput> closing;
    const juce::ScopedLock sl (lock);
    closed = true;
    closing = std::move (output);
}

//==============================================================================
Hub::PortWorker::PortWorker (Hub& owner)
    : juce::Thread ("ZANTOR-16 MIDI ports"), hub (owner)
{
}

Hub::PortWorker::~PortWorker()
{
    // Waking the wait lets run drain the remaining tasks, free the backend and return; stopThread
    // (-1) then waits with no timeout.
    signalThreadShouldExit();
    notify();
    stopThread (-1);
}

// Queues a task and wakes the worker; once run has set finished, the task runs at once on the
// caller's thread instead.
void Hub::PortWorker::post (std::function<void()> task)
{
    {
        const juce::ScopedLock sl (lock);
        if (! finished)
        {
            tasks.push_back (std::move (task));
            notify();
            return;
        }
    }

    // The worker has ended: nothing is left to run it on.
    task();
}

void Hub::PortWorker::runAndWait (std::function<void()> task)
{
    // On the worker itself, waiting would block the only thread able to run the task, so it runs
    // inline; it also runs inline when the thread is not running.
    if (juce::Thread::getCurrentThread() == this || ! isThreadRunning())
    {
        task();
        return;
    }

    // task and done are captured by reference; they stay valid because this call does not return
    // until done is signalled.
    juce::WaitableEvent done;
    post ([&task, &done]
          {
              task();
              done.signal();
          });
    done.wait (-1);
}

void Hub::PortWorker::runPostedTasks()
{
    std::vector<std::function<void()>> taken;
    {
        const juce::ScopedLock sl (lock);
        // Swapping empties the queue under the lock, so the tasks run unlocked and may post more,
        // which run on the next pass.
        taken.swap (tasks);
    }

    for (auto& task : taken)
        task();
}

void Hub::PortWorker::run()
{
    nameCurrentThreadForSystem (getThreadName());

    for (;;)
    {
        runPostedTasks();

        // After exit is signalled the loop keeps draining until it finds the queue empty, then
        // sets finished under the lock post uses, so no task can be queued after the last drain.
        if (threadShouldExit())
        {
            const juce::ScopedLock sl (lock);
            if (tasks.empty())
            {
                finished = true;
                break;
            }
            continue;
        }

        // A rescan happens on request or once rescanInterval has passed since lastRescan; the
        // target and reply requests are updated on every pass.
        if (isStarted.load() && ! hub.shuttingDown.load())
        {
            const double time = hub.now();
            if (hub.rescanRequested.exchange (false) || time - hub.lastRescan >= rescanInterval)
            {
                hub.lastRescan = time;
                hub.rescanPorts();
            }
            hub.updateOutputTarget();
            hub.resolveReplyRequests();
        }

        // notify ends this wait early, so posted tasks and rescan requests do not wait the full 50
        // ms.
        wait (50);
    }

    // The backend was made on this thread and must end here.
    hub.backend.reset();
}

//==============================================================================
void Hub::requestRescan()
{
    if (shuttingDown.load())
        return;

    rescanRequested.store (true);
    triggerAsyncUpdate();
    worker->notify();
}

void Hub::setPreferredPorts (const PortChoice& choice)
{
    {
        const juce::ScopedLock sl (configLock);
        savedChoice = choice;
        savedMatch = savedChoice.matchStatus (ports.inputs, ports.outputs);
        // Bumping the generation makes rescanPorts close inputs opened under the old choice and
        // makes older outputs fail isUsable.
        portGeneration->fetch_add (1);
    }

    // The file is written outside configLock; only its result is stored under the lock.
    const bool written = writeRemotePortsFile (environment.portsFile, choice);
    {
        const juce::ScopedLock sl (configLock);
        portsFileWritable = written;
    }

    purgeRequested.store (true);
    requestRescan();
}

PortState Hub::getPortState() const
{
    const juce::ScopedLock sl (configLock);
    return { ports.inputs, ports.outputs,
             savedChoice.inputName, savedChoice.input, savedChoice.outputName, savedChoice.output,
             savedMatch, portsFileWritable };
}

bool Hub::isAcceptedInput (const juce::String& identifier) const
{
    const juce::ScopedLock sl (configLock);
    // Both halves of the choice must be set and still matched by the listed ports; the identifier
    // must equal the saved input.
    return savedChoice.input.isNotEmpty() && savedChoice.output.isNotEmpty()
        && identifier == savedChoice.input && savedMatch == PortMatch::Matched;
}

juce::String Hub::findReturnOutput (const juce::String& inputIdentifier) const
{
    const juce::ScopedLock sl (configLock);
    // Gives the saved output only for the saved, matched input; otherwise an empty string.
    if (inputIdentifier == savedChoice.input && savedMatch == PortMatch::Matched)
        return savedChoice.output;
    return {};
}

bool Hub::containsEnabled (const std::vector<PortInfo>& list, const juce::String& identifier)
{
    for (const auto& port : list)
        if (port.identifier == identifier && port.enabled)
            return true;
    return false;
}

PortLists Hub::copyPortLists() const
{
    const juce::ScopedLock sl (configLock);
    return ports;
}

void Hub::dropCurrentOutput()
{
    // Callers shown hold portsLock. This only releases the reference; the port is closed by an
    // explicit close or when its last reference goes.
    currentOutput.reset();
    answeredSource = {};
    targetLocked.store (false);
    purgeRequested.store (true);
}

//==============================================================================
void Hub::rescanPorts()
{
    // The backend is created lazily on the worker and is retried on every rescan while it is null.
    if (backend == nullptr && environment.createBackend != nullptr)
        backend = environment.createBackend();

    PortLists listed;
    if (backend != nullptr)
        listed = backend->listPorts();

    Source wantedInput, wantedOutput;
    {
        const juce::ScopedLock sl (configLock);
        ports = std::move (listed);
        // wantedInput and wantedOutput stay empty unless the choice is Matched, so every open port
        // below is then closed.
        savedMatch = savedChoice.matchStatus (ports.inputs, ports.outputs);

        if (savedMatch == PortMatch::Matched)
        {
            wantedInput = { savedChoice.inputName, savedChoice.input };
            wantedOutput = { savedChoice.outputName, savedChoice.output };
        }
    }

    const double time = now();
    // Inputs opened under an older generation than this snapshot are closed below.
    const int generation = portGeneration->load();
    std::vector<std::shared_ptr<OutputPort>> outputsToClose;
    std::vector<std::unique_ptr<InputPort>> inputsToClose;
    bool inputIsOpen = false;
    {
        const juce::ScopedLock sl (portsLock);

        // A remote that restarted keeps sending to an input we no longer hear: after
        // 10 s of silence the ports are opened afresh.
        const bool stale = ! openInputs.empty() && time - lastRemoteControlChange.load() >= silenceLimit;

        if (currentOutput != nullptr)
        {
            // When dropping, targetSource goes back to the answered source and the attempt time to
            // now, with the retry delay cleared, so updateOutputTarget reopens at once.
            const bool keep = wantedOutput.identifier.isNotEmpty() && currentOutput->identifier == wantedOutput.identifier
                           && answeredSource.identifier == wantedInput.identifier && currentOutput->isUsable() && ! stale;
            if (! keep)
            {
                targetSource = answeredSource;
                nextTargetAttempt = time;
                outputRetry.erase (currentOutput->identifier);
                outputsToClose.push_back (currentOutput);
                dropCurrentOutput();
            }
        }

        for (auto it = openInputs.begin(); it != openInputs.end();)
        {
            auto& port = **it;
            const bool keep = wantedInput.identifier.isNotEmpty() && port.source.identifier == wantedInput.identifier
                           && port.generation == generation && port.input->isOpen() && ! stale;
            if (keep)
            {
                ++it;
                continue;
            }

            {
                // Partial assemblies and transactions of a closed input are discarded with it.
                const juce::ScopedLock al (assemblerLock);
                assemblers.erase (port.source.identifier);
                transactions.erase (port.source.identifier);
            }
            inputRetry.erase (port.source.identifier);
            inputsToClose.push_back (std::move (*it));
            it = openInputs.erase (it);
        }

        // Closed reply outputs stay in replyOutputs; resolveReplyRequests removes them on its next
        // pass because isUsable is then false.
        if (stale)
            for (auto& [identifier, port] : replyOutputs)
                outputsToClose.push_back (port);

        for (const auto& port : openInputs)
            inputIsOpen = inputIsOpen || port->source.identifier == wantedInput.identifier;
    }

    for (auto& port : outputsToClose)
        port->close();

    for (auto& port : inputsToClose)
        port->input->close();
    // Clearing destroys the closed ports so the vector can collect a duplicate opened below.
    inputsToClose.clear();

    if (wantedInput.identifier.isNotEmpty() && ! inputIsOpen)
    {
        // The input is opened without portsLock, so presence is checked again under it; a
        // duplicate is closed instead of kept.
        if (auto opened = openInputPort (wantedInput.name, wantedInput.identifier))
        {
            const juce::ScopedLock sl (portsLock);
            bool present = false;
            for (const auto& port : openInputs)
                present = present || port->source.identifier == opened->source.identifier;

            if (present)
                inputsToClose.push_back (std::move (opened));
            else
                openInputs.push_back (std::move (opened));
        }

        for (auto& port : inputsToClose)
            port->input->close();
    }

    // Drops assembly state of every source except the wanted input; with nothing wanted, only an
    // entry under an empty key survives.
    const juce::ScopedLock al (assemblerLock);
    for (auto it = assemblers.begin(); it != assemblers.end();)
        it = it->first == wantedInput.identifier ? std::next (it) : assemblers.erase (it);
    for (auto it = transactions.begin(); it != transactions.end();)
        it = it->first == wantedInput.identifier ? std::next (it) : transactions.erase (it);
}

std::unique_ptr<Hub::InputPort> Hub::openInputPort (const juce::String& name, const juce::String& identifier)
{
    if (backend == nullptr)
        return {};

    // After an attempt at time t, the identifier is skipped until t + retryInterval.
    if (const auto retry = inputRetry.find (identifier); retry != inputRetry.end() && now() < retry->second)
        return {};

    // A success erases the deadline; a failure sets it again after the attempt.
    inputRetry[identifier] = now() + retryInterval;

    auto port = std::make_unique<InputPort>();
    port->source = { name, identifier };
    port->generation = portGeneration->load();
    // The callback carries its source and generation by value, so each message is checked against
    // the generation current when it arrives.
    port->input = backend->openInput (identifier,
                                      [this, source = port->source, generation = port->generation] (int channel, int controller, int value)
                                      { onNativeInputMessage (source, generation, channel, controller, value); });

    // A port is discarded even when open if the generation changed while it was opening.
    if (port->generation == portGeneration->load() && port->input != nullptr && port->input->isOpen())
    {
        inputRetry.erase (identifier);
        // Opening counts as activity, so the silence limit is measured from here.
        lastRemoteControlChange.store (now());
        return port;
    }

    inputRetry[identifier] = now() + retryInterval;
    if (port->input != nullptr)
        port->input->close();
    return {};
}

void Hub::onNativeInputMessage (const Source& source, int generation, int channel, int controller, int value)
{
    if (portGeneration->load() == generation && isAcceptedInput (source.identifier))
        handleControlChange (source, channel, controller, value);
}

std::shared_ptr<Hub::OutputPort> Hub::openOutputPort (const juce::String& identifier)
{
    if (backend == nullptr)
        return {};

    if (const auto retry = outputRetry.find (identifier); retry != outputRetry.end() && now() < retry->second)
        return {};

    outputRetry[identifier] = now() + retryInterval;

    auto* worker_ = worker.get();
    // The deleter posts the delete to the worker, so the native output is destroyed there
    // whichever thread drops the last reference; after the worker has finished, post runs it
    // inline.
    std::shared_ptr<OutputPort> port (new OutputPort(), [worker_] (OutputPort* p) { worker_->post ([p] { delete p; }); });
    port->identifier = identifier;
    port->generation = portGeneration;
    port->openGeneration = portGeneration->load();
    port->createLock();
    port->output = backend->openOutput (identifier);

    if (port->isUsable())
    {
        outputRetry.erase (identifier);
        return port;
    }

    outputRetry[identifier] = now() + retryInterval;
    return {};
}

void Hub::updateOutputTarget()
{
    Source heard;
    {
        const juce::ScopedLock sl (lastHeardLock);
        // Taking and clearing lastHeard handles each heard source once.
        heard = std::exchange (lastHeard, {});
    }

    const double time = now();
    juce::String returnOutput;
    Source target;
    {
        const juce::ScopedLock sl (portsLock);

        if (heard.identifier.isNotEmpty())
        {
            // A newly heard source is tried at once; the same source keeps its retry delay.
            if (heard.identifier != targetSource.identifier)
                nextTargetAttempt = time;
            targetSource = heard;
        }

        // An output that answers some other source is dropped as soon as a different target
        // appears.
        if (currentOutput != nullptr && targetSource.identifier.isNotEmpty()
            && targetSource.identifier != answeredSource.identifier)
            dropCurrentOutput();

        if (targetSource.identifier.isEmpty() || time < nextTargetAttempt)
            return;

        // At most one attempt per retryInterval for the current target.
        nextTargetAttempt = time + retryInterval;

        // configLock is taken here while portsLock is held, which fixes the order of these two
        // locks.
        const auto lists = copyPortLists();
        if (containsEnabled (lists.inputs, targetSource.identifier))
            returnOutput = findReturnOutput (targetSource.identifier);

        if (returnOutput.isEmpty() || ! containsEnabled (lists.outputs, returnOutput))
        {
            if (currentOutput != nullptr)
                dropCurrentOutput();
            return;
        }

        // Already answering this source on a usable port: the target is cleared and nothing
        // changes.
        if (currentOutput != nullptr && currentOutput->identifier == returnOutput
            && answeredSource.identifier == targetSource.identifier && currentOutput->isUsable())
        {
            targetSource = {};
            return;
        }

        target = targetSource;
    }

    std::shared_ptr<OutputPort> port;
    {
        const juce::ScopedLock sl (portsLock);
        // A usable cached reply output is reused; otherwise a new one is opened after the lock is
        // released.
        if (const auto cached = replyOutputs.find (returnOutput); cached != replyOutputs.end() && cached->second->isUsable())
            port = cached->second;
    }

    if (port == nullptr)
        port = openOutputPort (returnOutput);

    if (port == nullptr)
        return;

    {
        const juce::ScopedLock sl (portsLock);
        currentOutput = port;
        answeredSource = target;
        targetSource = {};
    }

    // The remote hears everything again on its new output.
    targetLocked.store (true);
    purgeRequested.store (true);
    announceRequest.store (0);
    fullSyncRequested.store (true);
}

void Hub::resolveReplyRequests()
{
    std::vector<ReplyRequest> requests;
    {
        const juce::ScopedLock sl (repliesLock);
        // Swapping takes every queued request at once; new ones wait for the next pass.
        requests.swap (pendingReplies);
    }

    const auto lists = copyPortLists();
    std::vector<std::shared_ptr<OutputPort>> toClose;
    {
        const juce::ScopedLock sl (portsLock);
        // Cached reply outputs that are no longer listed as enabled, or are unusable, are removed
        // here and closed after the lock is released.
        for (auto it = replyOutputs.begin(); it != replyOutputs.end();)
        {
            if (containsEnabled (lists.outputs, it->first) && it->second->isUsable())
            {
                ++it;
                continue;
            }
            toClose.push_back (it->second);
            it = replyOutputs.erase (it);
        }
    }

    for (auto& port : toClose)
        port->close();

    for (const auto& request : requests)
    {
        if (! containsEnabled (lists.inputs, request.source) || ! isAcceptedInput (request.source))
            continue;

        const auto returnOutput = findReturnOutput (request.source);
        if (returnOutput.isEmpty() || ! containsEnabled (lists.outputs, returnOutput))
            continue;

        std::shared_ptr<OutputPort> port;
        bool mayOpen = false;
        {
            const juce::ScopedLock sl (portsLock);
            // The current output is preferred, then a cached one; a new one is opened only while
            // the cache is below maxCachedReplyOutputs, otherwise the request is skipped.
            if (currentOutput != nullptr && currentOutput->identifier == returnOutput && currentOutput->isUsable())
                port = currentOutput;
            else if (const auto cached = replyOutputs.find (returnOutput); cached != replyOutputs.end())
                port = cached->second;
            else
                mayOpen = (int) replyOutputs.size() < maxCachedReplyOutputs;
        }

        if (mayOpen)
        {
            port = openOutputPort (returnOutput);
            if (port != nullptr)
            {
                const juce::ScopedLock sl (portsLock);
                replyOutputs[returnOutput] = port;
            }
        }

        if (port == nullptr)
            continue;

        const juce::ScopedLock sl (repliesLock);
        // Requests beyond maxReplyJobs queued jobs are dropped.
        if ((int) replyJobs.size() < maxReplyJobs)
            replyJobs.push_back ({ std::move (port), request.request });
    }
}

void Hub::closeAllPorts()
{
    // Everything is swapped out under portsLock and closed after it is released.
    std::vector<std::unique_ptr<InputPort>> inputs;
    std::shared_ptr<OutputPort> current;
    std::map<juce::String, std::shared_ptr<OutputPort>> cached;
    {
        const juce::ScopedLock sl (portsLock);
        inputs.swap (openInputs);
        current = std::exchange (currentOutput, {});
        cached.swap (replyOutputs);
    }

    for (auto& port : inputs)
        port->input->close();

    if (current != nullptr)
        current->close();

    for (auto& [identifier, port] : cached)
        port->close();
}

} // namespace zantor::remote
