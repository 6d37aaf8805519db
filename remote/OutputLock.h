#pragma once

#include <juce_core/juce_core.h>

namespace zantor::remote
{

/** The named cross-process lock of one MIDI output port, so that the batches of two
    processes sharing the port never interleave on the wire. It is only ever entered
    without waiting. */
class OutputLock
{
public:
    explicit OutputLock (const juce::String& portIdentifier);
    ~OutputLock();

    /** "ZR16-midi-record-" and the lowercase hexadecimal of the identifier's 64-bit
        string hash (h = h x 101 + code point). */
    static juce::String makeName (const juce::String& portIdentifier);

    /** Enters without waiting; false while another process holds the lock. */
    bool tryEnter();

    void exit();

    bool isHeld() const noexcept { return held; }

private:
    juce::InterProcessLock lock;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (OutputLock)
};

} // namespace zantor::remote
