/*
 * Decodes the panel and lamp pictures from the bytes compiled into the plug-in, found by file
 * name.
 */
#include "editor/EmbeddedArtwork.h"

#include "editor/EmbeddedResources.h"

namespace zantor
{
namespace EmbeddedArtwork
{
namespace
{
juce::Image load (const char* fileName)
{
    int size = 0;
    if (const auto* data = findEmbeddedResource (fileName, size))
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);

    // A missing resource gives an invalid image, just as a failed decode does.
    return {};
}
} // namespace

juce::Image loadPanelImage()
{
    return load (panelFileName);
}

juce::Image loadLampImage()
{
    return load (lampFileName);
}

} // namespace EmbeddedArtwork
} // namespace zantor
