/*
 * Turns the host play head's report for one block into a HostTransport. Tempo and position are
 * kept only when finite and within the header's limits. A missing play head or position gives the
 * defaults: stopped, 120 BPM, with no tempo or position flag set.
 */
#include "processor/HostTransport.h"

namespace zantor
{

HostTransport HostTransport::fromPlayHead (juce::AudioPlayHead* playHead)
{
    if (playHead == nullptr)
        return {};

    if (const auto position = playHead->getPosition())
        return fromPosition (*position);

    return {};
}

HostTransport HostTransport::fromPosition (const juce::AudioPlayHead::PositionInfo& position)
{
    HostTransport transport;
    transport.playing = position.getIsPlaying();

    // A tempo of 0, below 0, NaN or above 1000 leaves hasTempo false and bpm at 120.
    if (const auto bpm = position.getBpm(); bpm && std::isfinite (*bpm) && *bpm > 0.0 && *bpm <= maxTempo)
    {
        transport.hasTempo = true;
        transport.bpm = *bpm;
    }

    if (const auto ppq = position.getPpqPosition(); ppq && std::isfinite (*ppq) && std::abs (*ppq) <= maxAbsPosition)
    {
        transport.hasPosition = true;
        transport.ppqPosition = *ppq;
    }

    return transport;
}

int HostTransport::tempoTimes10() const noexcept
{
    // For example, 128.35 BPM gives 1283.5, which rounds to 1284.
    return hasTempo ? juce::jlimit (0, 16383, juce::roundToInt (bpm * 10.0)) : 0;
}

} // namespace zantor
