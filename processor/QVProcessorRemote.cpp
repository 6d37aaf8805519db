/*
 * Connects the processor to its remote client. It forwards track names and editor focus, and
 * exchanges whole-sound snapshots. An outgoing snapshot holds every parameter as a remote value
 * plus two flag bits. An incoming snapshot is written into a copy of the current state XML and
 * applied under the callback lock as a single undo step. The fingerprint hashes a snapshot with
 * transport switches zeroed, so a preset name from the remote is accepted only while the sound it
 * named is still current.
 */
#include "processor/QVProcessor.h"

#include "remote/QVRemoteClient.h"
#include "remote/RemoteValues.h"

namespace
{
bool isTransportParameter (const juce::String& id)
{
    // These two switch transport, not sound, so snapshots skip them when applied and zero them
    // when fingerprinted.
    return id == "seqRun" || id == "seqResetOnStart";
}

juce::String paramIdOf (juce::AudioProcessorParameter* parameter)
{
    // A parameter without an ID yields an empty string, which matches no transport ID.
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        return withId->paramID;
    return {};
}
} // namespace

void QVProcessor::updateTrackProperties (const TrackProperties& properties)
{
    if (remoteClient != nullptr)
        remoteClient->setTrackName (properties.name);
}

void QVProcessor::noteEditorFocus (bool active, bool rootForeground, bool cameToFront)
{
    if (remoteClient != nullptr)
        remoteClient->noteEditorFocus (active, rootForeground, cameToFront);
}

std::uint64_t QVProcessor::getRemoteValueStamp (int index) const noexcept
{
    return remoteClient != nullptr ? remoteClient->getRemoteValueStamp (index) : 0;
}

void QVProcessor::connectRemoteHub (std::shared_ptr<zantor::remote::Hub> hub, std::function<double()> clock)
{
    // The old client is destroyed before the new one registers with the given hub.
    resetRemoteClient();
    remoteClient = std::make_unique<QVRemoteClient> (*this, std::move (hub), std::move (clock));
}

void QVProcessor::resetRemoteClient()
{
    // Out of the member first: nothing reaches the client while it unregisters.
    std::unique_ptr<QVRemoteClient> client;
    // After the swap the member is null, so calls made while the old client unregisters find no
    // client; it is deleted at the end of this scope.
    std::swap (client, remoteClient);
}

//==============================================================================
bool QVProcessor::applyRemoteSnapshot (const zantor::remote::RemoteSnapshot& snapshot)
{
    const auto& all = getParameters();
    // A snapshot must cover exactly this instance's parameter count and carry a name of
    // 1..maxNameBytes bytes; anything else is refused untouched.
    if (snapshot.count != all.size() || snapshot.nameLength < 1 || snapshot.nameLength > zantor::remote::RemoteSnapshot::maxNameBytes)
        return false;

    // The name becomes the preset name, shown, saved and used for files: it passes the
    // same check as every other preset name.
    const auto name = zantor::sanitisePresetName (zantor::remote::decodeRemoteName (snapshot.name.data(), snapshot.nameLength));
    if (name.isEmpty())
        return false;

    // Starting from the current state keeps every value the snapshot does not set, such as the
    // transport switches.
    auto xml = createStateXml();
    if (xml == nullptr)
        return false;

    for (int i = 0; i < snapshot.count; ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        if (parameter == nullptr)
            return false;

        if (isTransportParameter (parameter->paramID))
            continue;

        // Clamped, converted to a real value, then snapped: for example, on a 0..3 range with step
        // 1, normalised 0.4 becomes 1.2 and then 1.
        const auto normalised = juce::jlimit (0.0f, 1.0f, zantor::remote::remoteValueToNormalised (*parameter, snapshot.values[(size_t) i]));
        const auto& range = parameter->getNormalisableRange();
        const auto value = range.snapToLegalValue (range.convertFrom0to1 (normalised));

        // Each parameter scans all PARAM children for its ID, and every match receives the value.
        for (auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") == parameter->paramID)
                child->setAttribute ("value", value);
    }

    xml->setAttribute ("currentPresetName", name);
    // Removing the source leaves applyStateXml, called with PresetSource::None, nothing to
    // restore, so the sound is tied to no preset file.
    xml->removeAttribute ("currentPresetSource");
    // Bit 0 carries pageBInitialised and bit 1 carries chainMode, as buildRemoteSnapshot packs
    // them.
    xml->setAttribute ("pageBInitialised", (snapshot.flags & 1) != 0 ? "1" : "0");
    xml->setAttribute ("chainMode", (snapshot.flags & 2) != 0 ? "1" : "0");

    const auto programBefore = currentProgram.load();
    {
        // The audio callback is held off while the whole state is swapped, and the swap becomes
        // one undo step with no parameter ID list.
        const juce::ScopedLock sl (getCallbackLock());
        beginUndoStep ({});
        applyStateXml (*xml, name, zantor::PresetSource::None, {});
        // The sound came from no file, so it is marked modified without a baseline change.
        modified = true;
        commitUndoStep();
    }
    // Called after the lock is released, so the host is told only about a program change.
    notifyHostIfProgramChanged (programBefore);
    return true;
}

bool QVProcessor::acceptRemotePresetName (const juce::String& name, int fingerprint)
{
    const auto sanitised = zantor::sanitisePresetName (name);
    // A name sent for a state that has since changed fails the fingerprint check and is refused.
    if (sanitised.isEmpty() || fingerprint != remoteStateFingerprint())
        return false;

    bool changed = false;
    {
        const juce::ScopedLock lock (presetLock);
        if (sanitised != currentPresetName)
        {
            currentPresetName = sanitised;
            currentPresetSource = zantor::PresetSource::None;
            currentPresetFile.clear();
            changed = true;
        }
    }

    if (changed)
    {
        const auto programBefore = currentProgram.load();
        // The named sound becomes the saved baseline, so it reads as unmodified; the result is
        // true even when the name was already current.
        markStateAsSaved();
        syncProgramIndex();
        notifyHostIfProgramChanged (programBefore);
    }
    return true;
}

zantor::remote::RemoteSnapshot QVProcessor::buildRemoteSnapshot()
{
    zantor::remote::RemoteSnapshot snapshot;
    const auto& all = getParameters();
    // The count is capped at maxValues, the snapshot's capacity.
    snapshot.count = juce::jmin (all.size(), zantor::remote::RemoteSnapshot::maxValues);

    for (int i = 0; i < snapshot.count; ++i)
        snapshot.values[(size_t) i] = zantor::remote::parameterToRemoteValue (*all[i]);

    // For example, chain mode on and page B initialised give flags 3.
    snapshot.flags = (chainMode.load() ? 2 : 0) + (pageBInitialised.load() ? 1 : 0);
    return snapshot;
}

int QVProcessor::remoteStateFingerprint()
{
    auto snapshot = buildRemoteSnapshot();
    const auto& all = getParameters();

    // The transport switches are not part of the sound the remote names.
    for (int i = 0; i < snapshot.count && i < all.size(); ++i)
        if (isTransportParameter (paramIdOf (all[i])))
            snapshot.values[(size_t) i] = 0;

    // Each 32-bit word is xored into the hash and then multiplied, so order and every value
    // matter.
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash] (std::int32_t word) { hash = (hash ^ (std::uint32_t) word) * 16777619u; };

    mix (snapshot.count);
    mix (snapshot.flags);
    for (int i = 0; i < snapshot.count; ++i)
        mix (snapshot.values[(size_t) i]);

    // Keeps the low 28 bits, so the result is always non-negative and fits an int.
    return (int) (hash & 0x0fffffff);
}
