/*
 * Declares the plug-in processor, which answers the host through juce::AudioProcessor, listens to
 * its own parameter tree and inherits the atomic sequencer flags that it shares with its renderer.
 * Parameter values live in the tree. The preset name, source and file are guarded by presetLock. A
 * 'modified' flag is derived by comparing state fingerprints against baselineFingerprint.
 * currentProgram indexes the host's program list, where 0 is Init and i + 1 is hostProgramList[i].
 * State, undo, MIDI control and the remote each change these shared members, so most public calls
 * end by re-syncing the program index and telling the host only when it moved.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ControllerMap.h"
#include "processor/DrumRenderer.h"
#include "processor/PresetLibrary.h"
#include "processor/SequencerFlags.h"
#include "processor/UndoHistory.h"

namespace zantor::remote
{
class Hub;
struct RemoteSnapshot;
}

class QVRemoteClient;

/** The plug-in: one per instance. It owns the parameter tree and answers the host;
    the sound, the sequencer and the state logic live in plain classes it owns. */
class QVProcessor final : public juce::AudioProcessor,
                          public zantor::SequencerFlags,
                          private juce::AudioProcessorValueTreeState::Listener
{
public:
    QVProcessor();
    ~QVProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Editors and helpers reach the parameters through this reference; the processor keeps
    // ownership.
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }

    // Stays { 0, 0 } until setEditorSize or a restored chunk gives both sides.
    std::pair<int, int> getEditorSize() const noexcept { return { editorWidth, editorHeight }; }
    void setEditorSize (int width, int height) noexcept;

    // Atomic, so the editor can poll it from any thread while state calls set it.
    bool isStateModified() const noexcept { return modified.load(); }

    const zantor::SequencerState& getSequencer() const noexcept { return renderer.sequencer; }

    // Written to and read from the host chunk as the attribute "valueReadout"; presets do not
    // carry it.
    bool valueReadout = false;

    // State, presets and host programs: QVProcessorState.cpp
    std::unique_ptr<juce::XmlElement> createStateXml();
    // An empty presetName makes the name come from the XML's own "currentPresetName", falling back
    // to Init.
    void applyStateXml (const juce::XmlElement& xml, const juce::String& presetName,
                        zantor::PresetSource presetSource, const juce::String& presetFile);
    // Returns 0 when the state XML cannot be built, the same value that means "no baseline".
    juce::int64 computeStateFingerprint();
    void markStateAsSaved();
    // Returns false when no host program matches the current name, leaving currentProgram
    // unchanged.
    bool syncProgramIndex();

    void loadInitPreset();
    bool loadPresetItem (const zantor::PresetItem& item);
    bool saveUserPreset (const juce::String& name, bool overwrite);
    bool saveCurrentUserPreset();
    bool deleteUserPreset (const juce::String& name);
    bool deletePresetItem (const zantor::PresetItem& item);
    bool clearPresetAssociation();

    juce::String getCurrentPresetName() const;
    zantor::PresetSource getCurrentPresetSource() const;

    // Undo history and step clipboard: QVProcessorUndo.cpp
    void beginUndoStep (const juce::StringArray& paramIDs);
    void commitUndoStep();
    void commitUndoStepFor (const juce::String& paramID);
    // Wraps action in beginUndoStep and commitUndoStep, so its changes become one undo entry.
    void performUndoableEdit (const juce::StringArray& paramIDs, std::function<void()> action);
    bool undo();
    void clearUndoHistory();
    zantor::UndoSnapshot captureUndoSnapshot();
    bool copyStepValue (const juce::String& paramID);
    bool pasteStepValue (const juce::String& paramID);

    // MIDI controllers and sequencer control: QVProcessorMidi.cpp
    void handleMidiController (int controller, int value, int channel);
    void requestSequencerStart();
    void setSequencerRunning (bool run, bool updateParameter);
    void cancelPendingStart() noexcept;
    bool setChainMode (bool on) noexcept;
    void setSequencerPage (int page);
    void initialisePageB();

    // The remote control: QVProcessorRemote.cpp
    void updateTrackProperties (const TrackProperties& properties) override;
    void noteEditorFocus (bool active, bool rootForeground, bool cameToFront);
    // Returns 0 when no remote client exists.
    std::uint64_t getRemoteValueStamp (int index) const noexcept;
    QVRemoteClient* getRemoteClient() const noexcept { return remoteClient.get(); }

    /** Moves this instance to another hub and clock (tests and benchmarks use their own). */
    void connectRemoteHub (std::shared_ptr<zantor::remote::Hub> hub, std::function<double()> clock);
    void resetRemoteClient();

    bool applyRemoteSnapshot (const zantor::remote::RemoteSnapshot& snapshot);
    bool acceptRemotePresetName (const juce::String& name, int fingerprint);
    zantor::remote::RemoteSnapshot buildRemoteSnapshot();
    // Hashes the parameter values and flags, with transport switches zeroed, into a non-negative
    // 28-bit int.
    int remoteStateFingerprint();

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    void buildCcMap();
    void refreshModifiedState (const juce::String& presetName, zantor::PresetSource presetSource);
    void forgetDeletedUserPreset (const juce::String& sanitisedName);
    void applyInitPreset();
    bool applyPresetItem (const zantor::PresetItem& item);
    void notifyHostIfProgramChanged (int programBefore);

    juce::AudioProcessorValueTreeState parameters;
    // Members initialise in declaration order: the renderer and parameterReader are built after
    // parameters, and parameterReader also after renderParameters, which they use.
    zantor::DrumRenderer renderer { *this };
    zantor::RenderParameters renderParameters;
    zantor::RenderParameterReader parameterReader { parameters, renderParameters };
    // The Init state: applyInitPreset loads a copy of it, and refreshModifiedState compares
    // against it.
    juce::ValueTree defaultState;

    std::atomic<bool> modified { false };
    // 0 means no saved state to match, so the state counts as modified until it is saved.
    juce::int64 baselineFingerprint = 0;

    // Guards the three fields below, which the editor and remote may read while presets load.
    juce::CriticalSection presetLock;
    juce::String currentPresetName { "Init" };
    zantor::PresetSource currentPresetSource = zantor::PresetSource::None;
    juce::String currentPresetFile;

    // The host's programs: "Init", then the factory presets as listed at construction.
    zantor::PresetItemList hostProgramList;
    // Atomic: the host can query it from its own thread.
    std::atomic<int> currentProgram { 0 };

    // 0 means no size chosen; the host chunk stores the size only when both sides are positive.
    int editorWidth = 0, editorHeight = 0;

    zantor::UndoHistory undoHistory;
    // An empty ID means nothing has been copied; clearUndoHistory empties it.
    juce::String stepClipboardId;
    float stepClipboardValue = 0.0f;

    // Resolved once in the constructor: the audio thread never looks a parameter up by name.
    zantor::ControllerMap ccMap;
    // Null when the layout has no "seqRun" parameter; every use checks it.
    juce::RangedAudioParameter* seqRunParameter = nullptr;

    // Created last and deleted first: it holds the process's hub, which calls into it.
    std::unique_ptr<QVRemoteClient> remoteClient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVProcessor)
};
