/*
 * Finds a compiled-in file by comparing its name with each original file name in turn.
 */
#include "editor/EmbeddedResources.h"

#include "BinaryData.h"

namespace zantor
{

const char* findEmbeddedResource (const juce::String& fileName, int& size)
{
    // Size is cleared first, so a failed lookup reports 0.
    size = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (fileName == BinaryData::originalFilenames[i])
            return BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);

    return nullptr;
}

} // namespace zantor
