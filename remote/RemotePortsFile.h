#pragma once

#include "remote/PortChoice.h"

#include <juce_core/juce_core.h>

namespace zantor::remote
{

/** "remote-ports.xml" in the plug-in's data folder: the one settings file, holding
    the port pair the user chose for the remote. */
juce::File getRemotePortsFile();

/** The choice as the element "ZR16RemotePorts" with "input", "inputName", "output"
    and "outputName", in that order. */
std::unique_ptr<juce::XmlElement> createRemotePortsXml (const PortChoice& choice);

/** The choice an element holds; empty unless it is a "ZR16RemotePorts" element with
    both identifiers present and not empty. */
PortChoice parseRemotePortsXml (const juce::XmlElement* xml);

/** The choice saved in the file; empty when it is missing, damaged or foreign. */
PortChoice readRemotePortsFile (const juce::File& file);

/** Creates the folder and replaces the file through a temporary sibling; false when
    either fails. */
bool writeRemotePortsFile (const juce::File& file, const PortChoice& choice);

} // namespace zantor::remote
