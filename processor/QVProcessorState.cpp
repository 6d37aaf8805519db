/*
 * Saves, restores and compares the processor's state as XML, and handles preset files and host
 * programs. createStateXml builds the sound from the parameter tree plus the preset and sequencer
 * attributes. getStateInformation adds host-only attributes on top, and applyStateXml migrates old
 * XML before loading it into the tree. The modified flag comes from a baseline fingerprint, set by
 * markStateAsSaved or refreshModifiedState. After each load or save, syncProgramIndex maps the
 * preset to a host program, and notifyHostIfProgramChanged tells the host only when that index
 * moved.
 */
#include "processor/QVProcessor.h"

#include "processor/RealValue.h"
#include "processor/StateChunk.h"
#include "remote/QVRemoteClient.h"

using zantor::PresetSource;

namespace
{
const juce::String initPresetName { "Init" };
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> QVProcessor::createStateXml()
{
    // Returns null when the tree cannot produce XML; every caller treats that as failure.
    auto xml = parameters.copyState().createXml();
    if (xml == nullptr)
        return {};

    // The host-only attributes are written by getStateInformation alone, so presets
    // never carry a stale copy from the last restored chunk.
    for (const auto& name : zantor::getHostOnlyStateAttributes())
        xml->removeAttribute (name);

    {
        const juce::ScopedLock lock (presetLock);
        // Name and source are read under one lock, so the XML never pairs a name with another
        // preset's source.
        xml->setAttribute ("currentPresetName", currentPresetName);

        // Once the association is cleared, a source carried over from the last load must not come back.
        const auto source = zantor::presetSourceToString (currentPresetSource);
        if (source.isEmpty())
            xml->removeAttribute ("currentPresetSource");
        else
            xml->setAttribute ("currentPresetSource", source);
    }

    xml->setAttribute ("pageBInitialised", pageBInitialised ? "1" : "0");
    xml->setAttribute ("chainMode", chainMode ? "1" : "0");
    // The schema numbers let the migrate calls in applyStateXml recognise older XML on load.
    xml->setAttribute ("modDestinationSchema", zantor::currentModDestinationSchema);
    xml->setAttribute ("lfoDestinationSchema", zantor::currentLfoDestinationSchema);
    return xml;
}

void QVProcessor::applyStateXml (const juce::XmlElement& xml, const juce::String& presetName,
                                 PresetSource presetSource, const juce::String& presetFile)
{
    // Migrations work on a copy, so the caller's XML, still read below for name and flags, stays
    // unchanged.
    juce::XmlElement copy (xml);
    zantor::removePatchCables (copy);
    zantor::migrateModDestinationSchema (copy);
    zantor::migrateLfoDestinationSchema (copy);

    const auto treeType = parameters.state.getType().toString();
    // A different root tag skips the parameter load, but the preset name and flags below are still
    // taken from the XML.
    if (copy.getTagName().equalsIgnoreCase (treeType))
    {
        // The case-insensitive match is normalised to the tree's exact type before replaceState.
        copy.setTagName (treeType);
        zantor::removeTextElements (copy);

        // JUCE resets a parameter whose PARAM is missing to its default and takes any
        // text as a number: keep the current value instead, as presets (saved without
        // the transport switches) and older files rely on.
        for (auto* parameter : getParameters())
            if (auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                zantor::keepParamValueWhereUnusable (copy, withId->paramID, zantor::getRealValue (*withId));

        parameters.replaceState (juce::ValueTree::fromXml (copy));
    }

    // The name comes first from the caller, then from the XML, then defaults to Init; a host chunk
    // with neither becomes Init.
    const auto name = presetName.isNotEmpty() ? presetName : xml.getStringAttribute ("currentPresetName", initPresetName);
    const auto source = presetSource != PresetSource::None ? presetSource
                                                           : zantor::presetSourceFromString (xml.getStringAttribute ("currentPresetSource"));
    {
        const juce::ScopedLock lock (presetLock);
        currentPresetName = name;
        // Init is never tied to a source, whatever the XML says.
        currentPresetSource = name == initPresetName ? PresetSource::None : source;
        currentPresetFile = presetFile;
    }

    // Flags are read from the original XML, and an absent attribute reads as false.
    pageBInitialised.exchange (xml.getBoolAttribute ("pageBInitialised"));
    chainMode = xml.getBoolAttribute ("chainMode");
    pageChanged = true;

    // The host is not notified here; each caller decides whether the program change needs telling.
    syncProgramIndex();
}

juce::int64 QVProcessor::computeStateFingerprint()
{
    const auto xml = createStateXml();
    return xml != nullptr ? zantor::computeXmlFingerprint (*xml) : 0;
}

void QVProcessor::markStateAsSaved()
{
    baselineFingerprint = computeStateFingerprint();
    modified = false;
}

void QVProcessor::refreshModifiedState (const juce::String& presetName, PresetSource presetSource)
{
    std::unique_ptr<juce::XmlElement> saved;

    if (presetName.isNotEmpty() && presetName != initPresetName)
    {
        // A named preset is compared against its file; otherwise the comparison uses the Init
        // defaults.
        saved = zantor::readStateFile (zantor::getPresetFile (presetName, presetSource));
    }
    else if ((saved = defaultState.createXml()) != nullptr)
    {
        // The Init state as a fresh instance writes it.
        saved->setAttribute ("pageBInitialised", "0");
        saved->setAttribute ("chainMode", "0");
        saved->setAttribute ("modDestinationSchema", zantor::currentModDestinationSchema);
        saved->setAttribute ("lfoDestinationSchema", zantor::currentLfoDestinationSchema);
    }

    if (saved == nullptr)
    {
        // Nothing to compare against: the state stays modified until it is saved.
        baselineFingerprint = 0;
        modified = true;
        return;
    }

    // Compared as values, not as text: the tree rewrites the values it loads in the
    // digits of their parameters, so an untouched restore rarely matches its file to
    // the letter.
    const auto current = createStateXml();
    if (current != nullptr && zantor::isEquivalentState (*current, *saved))
    {
        markStateAsSaved();
    }
    else
    {
        // The file's fingerprint stays the baseline, so an undo back to the file's values can read
        // as saved again.
        baselineFingerprint = zantor::computeXmlFingerprint (*saved);
        modified = true;
    }
}

void QVProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = createStateXml();
    if (xml == nullptr)
        return;

    // Host-only attributes: the host chunk carries them, and createStateXml strips them again.
    xml->setAttribute ("hostProgram", currentProgram.load());
    xml->setAttribute ("valueReadout", valueReadout ? 1 : 0);

    if (remoteClient != nullptr)
    {
        xml->setAttribute ("remoteInstanceId", remoteClient->getInstanceId());
        xml->setAttribute ("remotePersistentIdentity", remoteClient->getPersistentIdentity());
    }

    if (editorWidth > 0 && editorHeight > 0)
    {
        xml->setAttribute ("editorWidth", editorWidth);
        xml->setAttribute ("editorHeight", editorHeight);
    }

    zantor::writeStateChunk (*xml, destData);
}

void QVProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = zantor::readStateChunk (data, sizeInBytes);
    if (xml == nullptr)
        return;

    // History is cleared before loading, because its steps describe the state being replaced.
    clearUndoHistory();
    applyStateXml (*xml, {}, PresetSource::None, {});

    valueReadout = xml->getBoolAttribute ("valueReadout");

    if (remoteClient != nullptr)
    {
        // Clamped to MaxInstanceId; 0, negative or missing IDs leave the client's ID alone.
        const auto savedId = juce::jmin (xml->getIntAttribute ("remoteInstanceId"), zantor::remote::MaxInstanceId);
        if (savedId > 0 && savedId != remoteClient->getInstanceId())
            remoteClient->restoreInstanceId (savedId);
        remoteClient->restoreIdentity (xml->getStringAttribute ("remotePersistentIdentity"));
    }

    // The preset name decides first; otherwise the saved index is clamped to the list, so a saved
    // 7 with 5 programs becomes 4.
    if (! syncProgramIndex())
        currentProgram = juce::jlimit (0, getNumPrograms() - 1, xml->getIntAttribute ("hostProgram"));

    const auto width = xml->getIntAttribute ("editorWidth");
    const auto height = xml->getIntAttribute ("editorHeight");
    if (width > 0 && height > 0)
        setEditorSize (width, height);

    // Compares the restored sound with its preset file or the Init defaults to set modified.
    refreshModifiedState (getCurrentPresetName(), getCurrentPresetSource());
}

//==============================================================================
juce::String QVProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetName;
}

PresetSource QVProcessor::getCurrentPresetSource() const
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetSource;
}

void QVProcessor::loadInitPreset()
{
    // Public loads notify the host; setCurrentProgram uses the apply methods directly because the
    // host chose the program itself.
    const auto programBefore = currentProgram.load();
    applyInitPreset();
    notifyHostIfProgramChanged (programBefore);
}

void QVProcessor::applyInitPreset()
{
    // A copy, so later edits never change defaultState itself.
    parameters.replaceState (defaultState.createCopy());

    pageBInitialised.exchange (false);
    currentPage = 0;
    chainMode = false;
    pageChanged = true;

    {
        const juce::ScopedLock lock (presetLock);
        currentPresetName = initPresetName;
        currentPresetSource = PresetSource::None;
        currentPresetFile.clear();
    }

    // The baseline is set before the program sync, so Init reads as unmodified.
    markStateAsSaved();
    syncProgramIndex();
}

bool QVProcessor::loadPresetItem (const zantor::PresetItem& item)
{
    const auto programBefore = currentProgram.load();
    if (! applyPresetItem (item))
        return false;

    notifyHostIfProgramChanged (programBefore);
    return true;
}

bool QVProcessor::applyPresetItem (const zantor::PresetItem& item)
{
    const auto name = zantor::sanitisePresetName (item.name);
    // The file must belong to the item's claimed source.
    if (name.isEmpty() || ! zantor::isPresetFileOf (item.file, item.source))
        return false;

    const auto xml = zantor::readStateFile (item.file);
    // The tag is checked before applying, so a foreign file fails instead of loading only its
    // name.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return false;

    applyStateXml (*xml, name, item.source, item.file.getFullPathName());

    // Each preset opens on page A.
    currentPage = 0;
    pageChanged = true;

    markStateAsSaved();
    return true;
}

void QVProcessor::notifyHostIfProgramChanged (int programBefore)
{
    // The parameters report their own new values to the host as they change; the host
    // only needs telling when the program it shows is no longer the current one. Every
    // other request would go to the host through JUCE's deferred restart, which can
    // still be on its way while the host deletes the instance.
    if (currentProgram.load() != programBefore)
        updateHostDisplay (juce::AudioProcessorListener::ChangeDetails{}.withProgramChanged (true));
}

bool QVProcessor::saveUserPreset (const juce::String& name, bool overwrite)
{
    const auto sanitised = zantor::sanitisePresetName (name);
    // The name Init is reserved and can never be saved as a user preset.
    if (sanitised.isEmpty() || zantor::isInitPresetName (sanitised))
        return false;

    const auto folder = zantor::getUserPresetFolder();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;

    const auto file = zantor::getUserPresetFile (sanitised);
    if (! overwrite && file.existsAsFile())
        return false;

    auto xml = createStateXml();
    if (xml == nullptr)
        return false;

    const auto programBefore = currentProgram.load();
    // Transport switches are not stored, so loading this preset keeps the running state.
    zantor::removeTransportParams (*xml);
    xml->setAttribute ("currentPresetName", sanitised);
    xml->setAttribute ("currentPresetSource", zantor::presetSourceToString (PresetSource::User));

    const auto text = xml->toString();
    // On a failed write the preset association stays as it was.
    if (! zantor::writeFileAtomically (file, text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return false;

    {
        const juce::ScopedLock lock (presetLock);
        currentPresetName = sanitised;
        currentPresetSource = PresetSource::User;
        currentPresetFile = file.getFullPathName();
    }

    markStateAsSaved();
    syncProgramIndex();
    notifyHostIfProgramChanged (programBefore);
    return true;
}

bool QVProcessor::saveCurrentUserPreset()
{
    const auto name = getCurrentPresetName();
    // Short-circuits so Init is never overwritten, and returns false.
    return name != initPresetName && saveUserPreset (name, true);
}

bool QVProcessor::deleteUserPreset (const juce::String& name)
{
    const auto sanitised = zantor::sanitisePresetName (name);
    if (sanitised.isEmpty() || zantor::isInitPresetName (sanitised))
        return false;

    const auto file = zantor::getUserPresetFile (sanitised);
    // A missing file or a failed delete returns false without touching state.
    if (! file.existsAsFile() || ! file.deleteFile())
        return false;

    forgetDeletedUserPreset (sanitised);
    return true;
}

bool QVProcessor::deletePresetItem (const zantor::PresetItem& item)
{
    const auto sanitised = zantor::sanitisePresetName (item.name);
    // Only user presets whose file lies where user presets live can be deleted.
    if (item.source != PresetSource::User || sanitised.isEmpty() || zantor::isInitPresetName (sanitised)
        || ! zantor::isPresetFileOf (item.file, PresetSource::User) || ! item.file.deleteFile())
        return false;

    forgetDeletedUserPreset (sanitised);
    return true;
}

void QVProcessor::forgetDeletedUserPreset (const juce::String& sanitisedName)
{
    // The file is gone, the sound stays: the state is no longer tied to a preset.
    const auto programBefore = currentProgram.load();
    if (getCurrentPresetSource() == PresetSource::User && getCurrentPresetName().equalsIgnoreCase (sanitisedName))
        clearPresetAssociation();

    notifyHostIfProgramChanged (programBefore);
}

bool QVProcessor::clearPresetAssociation()
{
    {
        const juce::ScopedLock lock (presetLock);
        currentPresetSource = PresetSource::None;
        currentPresetFile.clear();
    }

    // Without a baseline the state counts as modified until it is saved somewhere.
    baselineFingerprint = 0;
    modified = true;
    return syncProgramIndex();
}

//==============================================================================
int QVProcessor::getNumPrograms()
{
    // Index 0 is Init, so there is always at least one program.
    return hostProgramList.size() + 1;
}

int QVProcessor::getCurrentProgram()
{
    return currentProgram;
}

void QVProcessor::setCurrentProgram (int index)
{
    // Out-of-range indices and the current program are ignored, which also keeps the undo history.
    if (index < 0 || index >= getNumPrograms() || index == currentProgram)
        return;

    // The host chose this program itself, so it is not told about it again.
    if (index == 0)
    {
        if (getCurrentPresetName() != initPresetName)
            applyInitPreset();
        else
            currentProgram = 0;
    }
    else
    {
        const auto item = hostProgramList[index - 1];
        // The preset already loaded only moves the index, so its edits survive.
        if (item.name == getCurrentPresetName() && item.source == getCurrentPresetSource())
            currentProgram = index;
        else if (! applyPresetItem (item))
            return; // nothing changed, so the history still applies
    }

    // A program switch makes earlier undo steps meaningless.
    clearUndoHistory();
}

const juce::String QVProcessor::getProgramName (int index)
{
    if (index == 0)
        return initPresetName;

    // Valid indices run 1..size, mapping to list entries 0..size-1.
    if (juce::isPositiveAndNotGreaterThan (index, hostProgramList.size()))
        return hostProgramList.getReference (index - 1).name;

    return {};
}

// Program names come from presets, so renaming is ignored.
void QVProcessor::changeProgramName (int, const juce::String&)
{
}

bool QVProcessor::syncProgramIndex()
{
    const auto name = getCurrentPresetName();
    const auto source = getCurrentPresetSource();

    if (name == initPresetName)
    {
        currentProgram = 0;
        return true;
    }

    for (int i = 0; i < hostProgramList.size(); ++i)
    {
        const auto& item = hostProgramList.getReference (i);
        // A state with no source matches the first program of the same name, whatever that
        // program's source.
        if (item.name == name && (source == PresetSource::None || item.source == source))
        {
            currentProgram = i + 1;
            return true;
        }
    }

    // No match leaves currentProgram unchanged, and callers use false to fall back.
    return false;
}
