// Paints the panel and lamp artwork that the plug-in embeds, from the same control
// inventory and panel geometry the editor uses. The build does not run it: its two PNGs
// are committed in resources/.

#include "LampArtwork.h"
#include "PanelArtwork.h"

#include "editor/EmbeddedArtwork.h"

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: zantor_artwork <folder to write the PNGs to>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto panel = folder.getChildFile (zantor::EmbeddedArtwork::panelFileName);
    const auto lamp = folder.getChildFile (zantor::EmbeddedArtwork::lampFileName);

    if (! writePng (zantor::paintPanelArtwork(), panel) || ! writePng (zantor::paintLampArtwork(), lamp))
    {
        std::cerr << "cannot write the artwork into " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::cout << panel.getFullPathName() << "\n" << lamp.getFullPathName() << "\n";
    return 0;
}
