/*
 * Wraps one named inter-process lock with a held flag, so that it is entered at most once and
 * exited only after a successful enter; the destructor exits it.
 */
#include "remote/OutputLock.h"

namespace zantor::remote
{

OutputLock::OutputLock (const juce::String& portIdentifier)
    : lock (makeName (portIdentifier))
{
}

OutputLock::~OutputLock()
{
    exit();
}

juce::String OutputLock::makeName (const juce::String& portIdentifier)
{
    return "ZR16-midi-record-" + juce::String::toHexString (portIdentifier.hashCode64());
}

bool OutputLock::tryEnter()
{
    if (! held)
        held = lock.enter (0);

    return held;
}

void OutputLock::exit()
{
    if (held)
        lock.exit();

    held = false;
}

} // namespace zantor::remote
