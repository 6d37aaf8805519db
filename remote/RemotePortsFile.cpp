/*
 * Saves and loads the chosen remote port pair as one small XML element in the application data
 * folder. Writing builds the element with createRemotePortsXml and hands its text to
 * writeFileAtomically. Reading parses the file and keeps the result only if parseRemotePortsXml
 * accepts it, so a missing, unparsable or foreign file all read as an empty choice.
 */
#include "remote/RemotePortsFile.h"

#include "processor/PresetLibrary.h"

namespace zantor::remote
{

namespace
{
constexpr const char* rootTag = "ZR16RemotePorts";
}

juce::File getRemotePortsFile()
{
    return getApplicationDataFolder().getChildFile ("remote-ports.xml");
}

std::unique_ptr<juce::XmlElement> createRemotePortsXml (const PortChoice& choice)
{
    auto xml = std::make_unique<juce::XmlElement> (rootTag);
    xml->setAttribute ("input", choice.input);
    xml->setAttribute ("inputName", choice.inputName);
    xml->setAttribute ("output", choice.output);
    xml->setAttribute ("outputName", choice.outputName);
    return xml;
}

PortChoice parseRemotePortsXml (const juce::XmlElement* xml)
{
    if (xml == nullptr || ! xml->hasTagName (rootTag))
        return {};

    PortChoice choice;
    choice.input = xml->getStringAttribute ("input");
    choice.output = xml->getStringAttribute ("output");

    // Both identifiers are required, but the names are only display text, so an accepted choice
    // may still have empty names.
    if (choice.input.isEmpty() || choice.output.isEmpty())
        return {};

    choice.inputName = xml->getStringAttribute ("inputName");
    choice.outputName = xml->getStringAttribute ("outputName");
    return choice;
}

PortChoice readRemotePortsFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    // parseXML yields null for an unreadable or malformed file, and parseRemotePortsXml turns null
    // into an empty choice.
    const auto xml = juce::parseXML (file);
    return parseRemotePortsXml (xml.get());
}

bool writeRemotePortsFile (const juce::File& file, const PortChoice& choice)
{
    // createDirectory also reports success when the folder is already there, so only a real
    // failure stops the write.
    if (! file.getParentDirectory().createDirectory())
        return false;

    // JUCE's default document form: the declaration, lines wrapped at 60 and CR LF.
    const auto text = createRemotePortsXml (choice)->toString().toStdString();
    return writeFileAtomically (file, text.data(), text.size());
}

} // namespace zantor::remote
