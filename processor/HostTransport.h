#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zantor
{

/** What the host's play head says for one block, with anything unusable
    (missing, NaN, infinite, zero, negative or absurd) dropped, so the clock only
    ever sees numbers it can turn into step counts. */
struct HostTransport
{
    bool playing = false;
    bool hasTempo = false;
    double bpm = 120.0;
    bool hasPosition = false;
    double ppqPosition = 0.0;

    static HostTransport fromPlayHead (juce::AudioPlayHead* playHead);
    static HostTransport fromPosition (const juce::AudioPlayHead::PositionInfo& position);

    /** The tempo x 10 as the remote shows it: 0 without a host tempo. */
    int tempoTimes10() const noexcept;

    static constexpr double maxTempo = 1000.0;
    static constexpr double maxAbsPosition = 1.0e8; // beats: about 20 days at 300 BPM
};

} // namespace zantor
