/*
 * Keeps the registry of instances, turns incoming control changes into remote messages, and runs
 * the hub thread's passes. Control changes arrive on an input thread, are assembled per source,
 * and either set atomic requests, queue replies, or deliver a finished transaction to the selected
 * client. Each pass on the hub thread consumes those atomics in a fixed order: selection, purge,
 * announcement, sync, names, then draining replies, focus status and the ring to the current
 * output. Locks guard the registry, assemblers, name queue and replies; the subscriber list is
 * touched only by the hub thread.
 */
#include "remote/Hub.h"

#include "remote/RemoteMessageBuilders.h"
#include "remote/RemoteMessageIndex.h"
#include "remote/RemotePortsFile.h"

#include <algorithm>

#include <sys/prctl.h>

namespace zantor::remote
{

namespace
{
int drawHubId()
{
    juce::Random random (juce::Time::getHighResolutionTicks());
    // nextInt gives 0 to MaxInstanceId - 2, so the id falls in 1 to MaxInstanceId - 1.
    return random.nextInt (MaxInstanceId - 1) + 1;
}

bool isIdentityText (const juce::String& identity)
{
    // Accepts exactly 32 lowercase hex digits; uppercase letters or dashes are refused.
    return identity.length() == 32 && identity.containsOnly ("0123456789abcdef");
}

juce::String makeIdentity()
{
    return juce::Uuid().toString();
}
} // namespace

void nameCurrentThreadForSystem (const juce::String& name)
{
    // Linux keeps 15 bytes of a thread's name and JUCE gives up on longer ones; the
    // first 15 still tell our threads apart in debuggers and process listings.
    prctl (PR_SET_NAME, name.substring (0, 15).toRawUTF8(), 0, 0, 0);
}

Hub::Environment Hub::Environment::system()
{
    return { createNativeMidiBackend, [] { return juce::Time::getMillisecondCounterHiRes(); }, getRemotePortsFile() };
}

Hub::Hub (Environment env)
    : juce::Thread ("ZANTOR-16 remote"),
      environment (std::move (env)),
      hubId (drawHubId())
{
    // The worker runs from construction so posted tasks work before start; port scanning waits for
    // markStarted.
    worker = std::make_unique<PortWorker> (*this);
    worker->startThread();
}

Hub::~Hub()
{
    // Set first so a late async update no longer wakes the worker.
    shuttingDown.store (true);
    cancelPendingUpdate();

    signalThreadShouldExit();
    notify();
    // The hub thread must be stopped before subscribers and reply jobs, which it uses without a
    // lock, are cleared.
    stopThread (-1);

    ring.releaseCurrentOutput();
    subscribers.clear();
    {
        const juce::ScopedLock sl (repliesLock);
        replyJobs.clear();
    }
    ring.clear();

    // Ports are closed on the worker, the thread that makes every backend call, before the worker
    // itself goes.
    worker->runAndWait ([this] { closeAllPorts(); });
    worker.reset();
}

void Hub::start()
{
    if (started.load() || shuttingDown.load())
        return;

    started.store (true);
    {
        // The file is read before taking configLock, so the lock is not held over file input.
        auto choice = readRemotePortsFile (environment.portsFile);
        const juce::ScopedLock sl (configLock);
        savedChoice = std::move (choice);
    }
    worker->markStarted();
    requestRescan();
    startThread();
}

void Hub::handleAsyncUpdate()
{
    if (started.load() && ! shuttingDown.load())
        worker->notify();
}

void Hub::setTokenAndRequestFullSync (int newToken) noexcept
{
    token.store (newToken);
    fullSyncRequested.store (true);
}

//==============================================================================
Hub::ClientEntry* Hub::findEntry (const Client& client)
{
    const auto it = std::find_if (registry.begin(), registry.end(), [&] (const ClientEntry& e) { return e.client == &client; });
    return it != registry.end() ? &*it : nullptr;
}

const Hub::ClientEntry* Hub::findEntry (const Client& client) const
{
    return const_cast<Hub*> (this)->findEntry (client);
}

Hub::ClientEntry* Hub::findEntry (int id)
{
    const auto it = std::find_if (registry.begin(), registry.end(), [id] (const ClientEntry& e) { return e.id == id; });
    return it != registry.end() ? &*it : nullptr;
}

int Hub::registerClient (Client& client)
{
    const juce::ScopedLock sl (registryLock);

    if (const auto* entry = findEntry (client))
        return entry->id;

    const int preferred = juce::jlimit (1, MaxInstanceId, client.preferredInstanceId());
    int id = preferred;

    // Probes upward and wraps: with preferred at MaxInstanceId taken, the next try is 1. When
    // every id is taken, the preferred id is given back even though it is in use.
    for (int tries = 0; findEntry (id) != nullptr; ++tries)
    {
        if (tries == MaxInstanceId - 1)
        {
            id = preferred;
            break;
        }
        id = id % MaxInstanceId + 1;
    }

    registry.push_back ({ &client, id, makeIdentity() });
    return id;
}

void Hub::unregisterClient (Client& client)
{
    int goneId = 0;
    {
        const juce::ScopedLock sl (registryLock);
        const auto it = std::find_if (registry.begin(), registry.end(), [&] (const ClientEntry& e) { return e.client == &client; });
        if (it == registry.end())
            return;

        const int id = it->id;
        registry.erase (it);
        // The focus tracker is guarded by the registry lock, so it is told here while the lock is
        // held.
        focus.forget (id, now());

        if (id == selectedId.load())
            goneId = id;
    }

    // The gone message is queued after the registry lock is released.
    if (goneId != 0)
    {
        selectedId.store (0);
        queueInstanceGone (goneId);
    }
}

void Hub::setClientIdentity (Client& client, const juce::String& identity)
{
    if (! isIdentityText (identity))
        return;

    const juce::ScopedLock sl (registryLock);

    // An identity already held by another client is refused, so identities stay distinct across
    // the registry.
    for (const auto& e : registry)
        if (e.client != &client && e.identity == identity)
            return;

    auto* entry = findEntry (client);
    if (entry == nullptr || entry->identity == identity)
        return;

    entry->identity = identity;

    // The remote knows instances by identity: this is a new one as far as it can tell.
    focus.noteIdentityChange (entry->id, now());

    // The remote knew the selected instance by its old identity: it is deselected, the token moves
    // on (MaxInstanceId wraps to 1) so transactions with the old token are refused, and an
    // announcement is requested.
    if (entry->id == selectedId.load())
    {
        selectedId.store (0);
        token.store (token.load() % MaxInstanceId + 1);
        client.setSelected (false);
        purgeRequested.store (true);
        announceRequest.store (0);
    }
}

juce::String Hub::getClientIdentity (Client& client) const
{
    const juce::ScopedLock sl (registryLock);
    const auto* entry = findEntry (client);
    return entry != nullptr ? entry->identity : juce::String();
}

void Hub::noteEditorFocus (Client& client, bool active, bool rootForeground, bool cameToFront)
{
    const juce::ScopedLock sl (registryLock);
    if (const auto* entry = findEntry (client))
        focus.noteFocus (entry->id, active, rootForeground, cameToFront, now());
}

void Hub::queueNameUpdate (int instanceId)
{
    const juce::ScopedLock sl (nameQueueLock);
    if ((int) nameQueue.size() < maxQueuedNames && std::find (nameQueue.begin(), nameQueue.end(), instanceId) == nameQueue.end())
        nameQueue.push_back (instanceId);
}

void Hub::requestNameUpdate (int instanceId) noexcept
{
    if (instanceId == 0)
        return;

    // Claims the first free slot by compare-exchange, or stops where the id already sits; two
    // slots can still hold the same id, which queueNameUpdate filters out.
    for (auto& slot : nameRequests)
    {
        int expected = 0;
        if (slot.compare_exchange_strong (expected, instanceId) || expected == instanceId)
            return;
    }
}

void Hub::takeNameRequests()
{
    // Exchanging with 0 empties the slot for the audio thread while taking its id.
    for (auto& slot : nameRequests)
        if (const int id = slot.exchange (0); id != 0)
            queueNameUpdate (id);
}

//==============================================================================
void Hub::handleControlChange (const Source& source, int channel, int controller, int value)
{
    // Only controllers 16 to 19 carry remote messages; everything else is ignored.
    if (controller < 16 || controller > 19)
        return;

    lastRemoteControlChange.store (now());

    RemoteMessage message;
    bool complete = false;
    {
        const juce::ScopedLock sl (assemblerLock);
        // One assembler per input identifier, so control changes from different inputs never mix.
        complete = assemblers[source.identifier].feed (channel, controller, value, message);
    }

    if (complete)
        handleRemoteMessage (source, channel, message);
}

void Hub::handleRemoteMessage (const Source& source, int channel, RemoteMessage message)
{
    if (! isAcceptedInput (source.identifier))
        return;

    const int index = message.index;
    const int value = message.value;
    const bool choosesTarget = index == RemoteMessageIndex::SelectInstance || index == RemoteMessageIndex::RequestFullSync;

    // Records the sender, named and not subscribing, as last heard; while the target is locked
    // only SelectInstance and RequestFullSync may do so.
    if (index != RemoteMessageIndex::SubscribeStatus && source.name.isNotEmpty() && (choosesTarget || ! targetLocked.load()))
    {
        {
            const juce::ScopedLock sl (lastHeardLock);
            lastHeard = source;
        }
        triggerAsyncUpdate();
    }

    switch (index)
    {
        case RemoteMessageIndex::SelectInstance:  selectionRequest.store (value); return;
        case RemoteMessageIndex::RequestFullSync: setTokenAndRequestFullSync (value); return;
        case RemoteMessageIndex::RequestAnnounce: queueReplyRequest (source.identifier, 0); return;
        case RemoteMessageIndex::RequestName:     queueReplyRequest (source.identifier, value); return;
        case RemoteMessageIndex::SubscribeStatus:
            // A subscription is stored as a negative request; a value of 0 or below is ignored, as
            // 0 would read as an announcement.
            if (value > 0)
                queueReplyRequest (source.identifier, -value);
            return;
        default: break;
    }

    RemoteTransaction transaction;
    {
        const juce::ScopedLock sl (assemblerLock);
        auto& open = transactions[source.identifier];
        // feed returns true once the transaction is complete; it is copied out so delivery runs
        // without the assembler lock.
        if (! open.feed (index, value, channel))
            return;
        transaction = open;
    }

    const int selected = selectedId.load();
    // Values reach only the selected instance, and only when the hub id and token both match this
    // hub.
    if (selected == 0 || transaction.getInstanceId() != selected || transaction.getHubId() != hubId
        || transaction.getToken() != token.load())
        return;

    const juce::ScopedLock sl (registryLock);
    if (auto* entry = findEntry (selected))
        for (int i = 0; i < transaction.getPayloadCount(); ++i)
            entry->client->handleRemoteValue (transaction.getPayload (i).index, transaction.getPayload (i).value);
}

void Hub::queueReplyRequest (const juce::String& source, int request)
{
    {
        const juce::ScopedLock sl (repliesLock);

        // An identical request from the same source is dropped; a new subscription replaces the
        // echo of the one pending.
        for (auto& pending : pendingReplies)
        {
            if (pending.source != source)
                continue;

            if (pending.request == request)
                return;

            if (pending.request < 0 && request < 0)
            {
                pending.request = request;
                return;
            }
        }

        if ((int) pendingReplies.size() >= maxPendingReplies)
            return;

        pendingReplies.push_back ({ source, request });
    }
    // Woken outside repliesLock; handleAsyncUpdate passes this on to the port worker.
    triggerAsyncUpdate();
}

//==============================================================================
std::vector<RemoteMessage> Hub::buildAnnouncement()
{
    std::vector<RemoteMessage> batch;
    const juce::ScopedLock sl (registryLock);
    for (const auto& e : registry)
        appendAnnouncementGroup (batch, e.id, hubId, e.identity, e.client->displayName());
    return batch;
}

std::vector<RemoteMessage> Hub::buildNameMessage (int instanceId)
{
    const juce::ScopedLock sl (registryLock);
    if (auto* entry = findEntry (instanceId))
        return zantor::remote::buildNameMessage (instanceId, hubId, entry->identity, entry->client->displayName());
    return {};
}

void Hub::run()
{
    nameCurrentThreadForSystem (getThreadName());

    while (! threadShouldExit())
    {
        runPass();
        // A pass runs about every 10 ms, sooner when the thread is notified.
        wait (10);
    }

    ring.releaseCurrentOutput();
}

void Hub::runPass()
{
    // Selection comes first so the purge, sync and status of this same pass already follow it.
    applySelectionRequest();

    if (purgeRequested.exchange (false))
        ring.purgeDefaultRoute();

    // exchange resets the request to -1; a batch that does not fit asks for a full sync instead.
    if (announceRequest.exchange (-1) >= 0)
        if (! send (buildAnnouncement()))
            fullSyncRequested.store (true);

    syncSelectedClient();
    takeNameRequests();
    sendNextQueuedName();
    drainOutgoing();
}

void Hub::applySelectionRequest()
{
    const int requested = selectionRequest.exchange (-1);
    if (requested < 0 || requested == selectedId.load())
        return;

    selectedId.store (requested);
    purgeRequested.store (true);

    const juce::ScopedLock sl (registryLock);
    for (const auto& e : registry)
        e.client->setSelected (e.id == requested);
}

void Hub::syncSelectedClient()
{
    const int selected = selectedId.load();
    const bool full = fullSyncRequested.exchange (false);

    if (! full)
    {
        // Without a full sync request, incremental syncs run on every third pass only.
        if (++incrementalSyncCounter < 3)
            return;
        incrementalSyncCounter = 0;

        // While its last batch still waits, the client keeps its changes for the next
        // one: the ring never fills with values the remote would see late.
        if (selected == 0 || ring.isBatchQueued (selected))
            return;
    }

    const juce::ScopedLock sl (registryLock);
    // A full sync can be requested while nothing is selected; the id check keeps id 0 from
    // reaching a client.
    if (auto* entry = findEntry (selected); entry != nullptr && selected != 0)
    {
        // While set, batches the client sends from sync are owned by it, which isBatchQueued
        // checks on later passes.
        syncingId = selected;
        entry->client->sync (full, token.load());
        syncingId = 0;
    }
}

bool Hub::send (const std::vector<RemoteMessage>& messages, std::shared_ptr<OutputPort> target)
{
    // Only the hub thread's sends carry an owner; sends from other threads have none.
    const int owner = juce::Thread::getCurrentThread() == this ? syncingId : 0;
    return ring.send (messages, std::move (target), owner);
}

void Hub::queueInstanceGone (int instanceId)
{
    ring.send ({ buildInstanceGoneMessage (instanceId) });
}

void Hub::drainOutgoing()
{
    // One reply job per pass keeps replies from crowding out the client's batches.
    serviceNextReplyJob();
    sendFocusStatus();

    std::shared_ptr<OutputPort> current;
    {
        const juce::ScopedLock sl (portsLock);
        current = currentOutput;
    }

    const auto result = ring.drain (current);
    if (result.fullSyncNeeded)
        fullSyncRequested.store (true);
    if (result.rescanNeeded)
        requestRescan();
}

void Hub::sendNextQueuedName()
{
    // The longest name message is 133 entries; keep room for a client's batch as well.
    constexpr int roomNeeded = 308;
    // Names wait while fewer than 308 free entries remain in the ring.
    if (OutgoingRing::capacity - 1 - ring.getNumQueued() < roomNeeded)
        return;

    int id = 0;
    {
        const juce::ScopedLock sl (nameQueueLock);
        if (nameQueue.empty())
            return;
        id = nameQueue.front();
        nameQueue.pop_front();
    }

    if (! send (buildNameMessage (id)))
        fullSyncRequested.store (true);
}

void Hub::serviceNextReplyJob()
{
    ReplyJob job;
    {
        const juce::ScopedLock sl (repliesLock);
        if (replyJobs.empty())
            return;
        job = std::move (replyJobs.front());
        replyJobs.pop_front();
    }

    if (job.request < 0)
    {
        const double expiry = now() + subscriptionLife;
        const auto it = std::find_if (subscribers.begin(), subscribers.end(),
                                      [&] (const StatusSubscriber& s) { return s.port->identifier == job.port->identifier; });
        if (it != subscribers.end())
        {
            it->port = job.port;
            it->echo = -job.request;
            it->expiry = expiry;
            // Forced, so the next status goes out even if the timestamp has not changed.
            it->force = true;
        }
        else if ((int) subscribers.size() < maxSubscribers)
        {
            subscribers.push_back ({ job.port, -job.request, 0, expiry, true });
        }
        return;
    }

    // Request 0 sends the announcement, a positive one that instance's name, both to the asking
    // port.
    send (job.request == 0 ? buildAnnouncement() : buildNameMessage (job.request), job.port);
}

void Hub::sendFocusStatus()
{
    FocusStatus status;
    status.hubId = hubId;
    {
        const juce::ScopedLock sl (registryLock);
        // Evaluated every pass, even without subscribers, so the decision and timestamp stay
        // current.
        focus.evaluate (now());
        if (const auto* entry = findEntry (focus.getFocusedId()))
        {
            status.focusedInstanceId = entry->id;
            status.identityChunks = computeIdentityChunks (entry->identity);
        }
        status.timestamp = focus.getTimestamp();
    }

    if (subscribers.empty())
        return;

    const double time = now();
    // Expired subscribers and those whose port is no longer usable are dropped before sending.
    subscribers.erase (std::remove_if (subscribers.begin(), subscribers.end(),
                                       [time] (const StatusSubscriber& s) { return s.expiry <= time || ! s.port->isUsable(); }),
                       subscribers.end());

    for (auto& subscriber : subscribers)
    {
        // Sent only on a new timestamp or when forced; a failed send leaves both unchanged, so the
        // next pass tries again.
        if (! subscriber.force && subscriber.lastSentTimestamp == status.timestamp)
            continue;

        status.echo = subscriber.echo;
        if (send (buildFocusStatusMessage (status), subscriber.port))
        {
            subscriber.lastSentTimestamp = status.timestamp;
            subscriber.force = false;
        }
    }
}

} // namespace zantor::remote
