/*
 * Runs the synth as a JUCE audio processor around a parameter tree built by createParameterLayout.
 * Each block drains the remote client, handles MIDI controllers at once and collects note-ons. It
 * then reads parameters through parameterReader and hands the notes, the host transport and
 * renderParameters to the renderer. Parameter listeners keep the sequencer's run flags in step
 * with seqRun and mark every other change, except seqResetOnStart, as a modification.
 */
#include "processor/QVProcessor.h"

#include "editor/QVEditor.h"
#include "processor/ParameterLayout.h"
#include "remote/QVRemoteClient.h"

namespace
{
// Parameters without an ID are skipped, so the constructor and destructor register and remove the
// same set.
template <typename Fn>
void forEachParameterId (juce::AudioProcessor& processor, Fn&& fn)
{
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            fn (withId->paramID);
}

// All instances of a process share the factory folder, so the first one brings it in
// line. Nothing may escape the constructor: after a failure the plug-in offers "Init" only.
void installFactoryPresetsOnce() noexcept
{
    // A function-local static is initialised once, even when several instances start at the same
    // time, and the catch keeps any exception from escaping.
    static const bool done = []
    {
        try
        {
            zantor::installFactoryPresets (zantor::getFactoryPresetFolder());
        }
        catch (...)
        {
        }
        return true;
    }();

    juce::ignoreUnused (done);
}
} // namespace

QVProcessor::QVProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "KOBLQV", zantor::createParameterLayout())
{
    renderer.setConstructionTime (juce::Time::getMillisecondCounterHiRes());

    installFactoryPresetsOnce();
    // Listed after the install, so the host sees the presets just written.
    hostProgramList = zantor::listPresetItems (zantor::getFactoryPresetFolder(), zantor::PresetSource::Factory);

    buildCcMap();

    // The untouched tree, restored by the Init preset and compared against for the modified mark.
    defaultState = parameters.copyState();

    forEachParameterId (*this, [this] (const juce::String& id) { parameters.addParameterListener (id, this); });

    markStateAsSaved();

    // Created last, once the listeners and the saved state are in place; the destructor resets it
    // before removing the listeners.
    remoteClient = std::make_unique<QVRemoteClient> (*this);
}

QVProcessor::~QVProcessor()
{
    resetRemoteClient();
    forEachParameterId (*this, [this] (const juce::String& id) { parameters.removeParameterListener (id, this); });
}

const juce::String QVProcessor::getName() const
{
    return "ZANTOR-16";
}

void QVProcessor::prepareToPlay (double sampleRate, int)
{
    // Returns the range owned by the parameter, or nullptr for an ID the tree lacks. The pointers
    // stay valid as long as the tree's parameters exist.
    auto rangeOf = [this] (const char* id) -> const juce::NormalisableRange<float>*
    {
        if (auto* parameter = parameters.getParameter (id))
            return &parameter->getNormalisableRange();
        return nullptr;
    };

    zantor::DecayRanges ranges;
    ranges.vcfDecay = rangeOf ("vcfDecay");
    ranges.vcaDecay = rangeOf ("vcaDecay");
    ranges.vcoDecay = rangeOf ("vcoDecay");
    ranges.noiseDecay = rangeOf ("noiseDecay");
    ranges.clickDecay = rangeOf ("clickDecay");

    // Parameters are read before prepare, so the renderer starts from the current values.
    parameterReader.read();
    renderer.prepare (sampleRate, renderParameters, ranges);
}

void QVProcessor::releaseResources()
{
}

void QVProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    renderBlock (buffer, midi);
}

void QVProcessor::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    if (! buffer.hasBeenCleared())
        buffer.clear();

    const int numSamples = buffer.getNumSamples();
    // An empty block returns before the remote is drained, so its values wait for the next block.
    if (numSamples <= 0 || buffer.getNumChannels() == 0)
        return;

    // The remote's values and commands act before this block's MIDI.
    if (remoteClient != nullptr)
        remoteClient->drainRemoteValues();

    std::array<zantor::NoteEvent, zantor::maxNotesPerBlock> notes;
    int numNotes = 0;

    // Only note-ons with velocity above 0 become notes. Note-offs and velocity-0 note-ons are not
    // collected, and note-ons beyond maxNotesPerBlock are dropped. A sample position outside the
    // block is clamped, e.g. 600 in a 512-sample block becomes 511.
    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        // Messages shorter than three bytes, such as program changes, are skipped.
        if (metadata.numBytes < 3)
            continue;

        // The upper four bits give the message type; the lower four are the channel, passed on as
        // 1 to 16.
        const auto status = data[0] & 0xf0;

        // Controllers act at once, before this block's parameters are read, whatever their position.
        if (status == 0xb0)
            handleMidiController (data[1] & 0x7f, data[2] & 0x7f, (data[0] & 0x0f) + 1);
        else if (status == 0x90 && data[2] > 0 && numNotes < zantor::maxNotesPerBlock)
            notes[(size_t) numNotes++] = { juce::jlimit (0, numSamples - 1, metadata.samplePosition), data[1] & 0x7f, (float) data[2] / 127.0f };
    }

    parameterReader.read();

    auto* left = buffer.getWritePointer (0);
    // A mono layout gives the renderer a null right channel.
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    renderer.render (left, right, numSamples, notes.data(), numNotes,
                     zantor::HostTransport::fromPlayHead (getPlayHead()),
                     renderParameters,
                     juce::Time::getMillisecondCounterHiRes());
}

void QVProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Any bypassed block with samples raises resyncRequested; no audio is rendered here.
    if (buffer.getNumSamples() > 0)
        resyncRequested = true;

    // Channels beyond the input count are cleared; with no input bus, that is every channel.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, buffer.getNumSamples());
}

double QVProcessor::getTailLengthSeconds() const { return 0.0; }
bool QVProcessor::acceptsMidi() const { return true; }
bool QVProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* QVProcessor::createEditor()
{
    return new QVEditor (*this);
}

bool QVProcessor::hasEditor() const
{
    return true;
}

bool QVProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    // Only a mono or stereo main output is accepted.
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void QVProcessor::setEditorSize (int width, int height) noexcept
{
    editorWidth = width;
    editorHeight = height;
}

void QVProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == "seqRun")
    {
        // Both directions clear any pending join; switching off also ends the internal run and any
        // start request.
        stoppedByUser = newValue < 0.5f;
        joinPending = false;
        joinTargetStep = -1;

        // Switched on while the host is stopped, an internal run already started (by the
        // start control, which switches seqRun on afterwards) keeps running.
        if (newValue >= 0.5f)
        {
            if (hostPlaying)
            {
                internalRunning = false;
                // A join is only requested when the host's position is valid at this moment.
                joinPending = hostPositionValid.load();
                startRequested = true;
            }
        }
        else
        {
            internalRunning = false;
            startRequested = false;
        }
        return;
    }

    // Neither seqRun nor this switch counts as a modification; every other parameter change sets
    // modified.
    if (parameterID == "seqResetOnStart")
        return;

    modified = true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QVProcessor();
}
