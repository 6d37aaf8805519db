#pragma once

#include <juce_core/juce_core.h>

namespace zantor
{

/** The bytes of a file compiled into the plug-in, found by its original file name;
    null with size 0 when there is none. */
const char* findEmbeddedResource (const juce::String& fileName, int& size);

} // namespace zantor
