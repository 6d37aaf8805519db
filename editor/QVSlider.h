#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ControlStyles.h"

#include <functional>

/** A panel knob: a rotary slider whose gestures, keys and wheel reach the editor through
    hooks, with its own keyboard step, a shift fine drag, a ctrl-click reset, a tempo-division
    mode and a short glide of the drawn position for values set from outside the window. */
class QVSlider : public juce::Slider,
                 public juce::Timer
{
public:
    explicit QVSlider (int knobStyle);
    ~QVSlider() override;

    void setResetValue (double value);
    void setExternalValueSource (std::function<juce::uint64()> source);
    void snapDisplayedValue();
    void stepValue (int direction);

    double getGlideProportion (double nowMs) const;
    double getDisplayedProportion();

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void valueChanged() override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    void timerCallback() override;

    std::function<bool()> isSyncMode;
    std::function<void (QVSlider&)> onPress;
    std::function<void (QVSlider&)> onRelease;
    std::function<bool (const juce::KeyPress&)> onKey;
    std::function<void (QVSlider&)> onWheel;
    std::function<void (QVSlider&)> onBeforeStep;
    std::function<void (QVSlider&)> onAfterStep;
    int knobStyle;
    double stepSize = 0.0;
    bool stepInProportion = false;
    std::function<juce::uint64()> externalValueSource;
    juce::uint64 lastExternalStamp = 0;
    double glideFrom = 0.0, glideTo = 0.0;
    double glideStartMs = 0.0;
    bool gliding = false;
    bool resetEnabled = false;
    double resetValue = 0.0;
    bool fineDragActive = false;
    juce::Point<float> fineDragPressPosition;
    double fineDragStartProportion = 0.0;

private:
    bool inSyncMode() const;
    double currentProportion();
    void startFineDrag (const juce::MouseEvent& event);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVSlider)
};
