/*
 * Extends a rotary slider so that presses, releases, keys, wheel moves and arrow-key steps reach
 * the editor through optional hooks, and adds a ctrl-click reset, a shift fine drag and a sync
 * mode that spreads evenly spaced division indexes over the travel. When a value arrives from the
 * external source, the drawn position can glide to it. valueChanged sets glideFrom, glideTo and
 * glideStartMs and starts the timer, getGlideProportion interpolates them, and timerCallback
 * repaints until the glide ends. Every local gesture first calls snapDisplayedValue, which ends
 * any glide so the knob draws its stored value at once.
 */
#include "editor/QVSlider.h"

#include "processor/ValueText.h"

#include <cmath>

namespace
{
// Length of a glide; getGlideProportion interpolates over it and timerCallback stops once it has
// passed.
constexpr double glideMs = 30.0;
// Repaint interval while gliding, so a 30 ms glide takes about two frames.
constexpr int glideTimerMs = 16;
// Vertical pixels for the whole travel in a fine drag: 200 pixels up moves the proportion by 0.1.
constexpr double fineDragPixelsPerTravel = 2000.0;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

bool shiftHeld (const juce::MouseEvent& event)
{
    // Counts the event's own modifiers or the live modifier state, so either one shows shift as
    // held.
    return event.mods.isShiftDown() || juce::ModifierKeys::currentModifiers.isShiftDown();
}

// The 14-bit form a remote value of this proportion travels as.
juce::uint64 fourteenBitOf (double proportion)
{
    // A negative proportion gives 0; one above 1 is clamped to 16383.
    if (proportion < 0.0)
        return 0;

    // Rounds to the nearest step: 0.5 gives 0.5 * 16383 + 0.5 = 8192.
    return (juce::uint64) juce::jmin (16383, (int) (juce::jmin (proportion, 1.0) * 16383.0 + 0.5));
}
} // namespace

QVSlider::QVSlider (int style)
    : knobStyle (style)
{
}

QVSlider::~QVSlider()
{
    // Stops the glide timer so no timerCallback arrives while the object is being destroyed.
    stopTimer();
    isSyncMode = nullptr;
    onPress = nullptr;
    onRelease = nullptr;
    onKey = nullptr;
    onWheel = nullptr;
    onBeforeStep = nullptr;
    onAfterStep = nullptr;
    externalValueSource = nullptr;
}

void QVSlider::setResetValue (double value)
{
    resetValue = value;
    // Once set, a ctrl-click in mouseDown jumps to this value.
    resetEnabled = true;
}

void QVSlider::setExternalValueSource (std::function<juce::uint64()> source)
{
    externalValueSource = std::move (source);
    // Snapping records the source's current stamp, so the value already present never starts a
    // glide.
    snapDisplayedValue();
}

void QVSlider::snapDisplayedValue()
{
    stopTimer();
    gliding = false;
    // Both ends take the current proportion, so getGlideProportion returns it with or without a
    // glide.
    glideFrom = glideTo = currentProportion();

    if (externalValueSource)
        lastExternalStamp = externalValueSource();

    repaint();
}

void QVSlider::stepValue (int direction)
{
    // A step size of zero or less turns stepping off, and so does a direction of 0.
    if (stepSize <= 0.0 || direction == 0)
        return;

    snapDisplayedValue();

    if (onBeforeStep)
        onBeforeStep (*this);

    const auto value = getValue();
    double newValue;

    if (inSyncMode())
    {
        // Moves to the neighbouring division index, clamped to the first and last, and stores that
        // division's value.
        newValue = zantor::syncDivisionCyclesPerBeat (juce::jlimit (0, zantor::numSyncDivisions - 1,
                                                                    zantor::nearestSyncDivision (value) + direction));
    }
    else if (stepInProportion)
    {
        // Steps in proportion of travel: at proportion 0.3, a step size of 0.05 and direction +1
        // give 0.35, clamped to 0..1.
        newValue = proportionOfLengthToValue (juce::jlimit (0.0, 1.0, valueToProportionOfLength (value) + direction * stepSize));
    }
    else
    {
        // A value between multiples moves to the neighbouring multiple, one on a multiple by a whole step.
        const auto k = direction < 0 ? std::ceil (value / stepSize - 1e-9) - 1.0
                                     : std::floor (value / stepSize + 1e-9) + 1.0;
        // With step 0.5 and value 1.2, up gives floor(2.4) + 1 = 3, so 1.5, and down gives
        // ceil(2.4) - 1 = 2, so 1.0. From 1.5, up gives 2.0. The 1e-9 lets a value a hair off a
        // multiple count as on it.
        newValue = juce::jlimit (getMinimum(), getMaximum(), k * stepSize);
    }

    // Sync notification, so listeners see the new value before onAfterStep runs.
    setValue (newValue, juce::sendNotificationSync);

    if (onAfterStep)
        onAfterStep (*this);
}

double QVSlider::getGlideProportion (double now) const
{
    if (! gliding)
        return glideTo;

    // A linear fraction of the glide: 15 ms into a glide from 0.2 to 0.6 gives a = 0.5, which
    // draws 0.4.
    const auto a = juce::jlimit (0.0, 1.0, (now - glideStartMs) / glideMs);
    return glideFrom + (glideTo - glideFrom) * a;
}

double QVSlider::getDisplayedProportion()
{
    // Glides are drawn only with an external source and outside sync mode; otherwise the stored
    // value is drawn.
    if (externalValueSource && gliding && ! inSyncMode())
        return getGlideProportion (nowMs());

    return currentProportion();
}

void QVSlider::mouseEnter (const juce::MouseEvent& event)
{
    juce::Slider::mouseEnter (event);

    // Focus follows the mouse so that the arrow keys step the knob under it.
    if (stepSize > 0.0 && isEnabled() && isVisible())
        grabKeyboardFocus();
}

void QVSlider::mouseDown (const juce::MouseEvent& event)
{
    snapDisplayedValue();
    fineDragActive = false;

    if (onPress)
        onPress (*this);

    // Ctrl-click resets and skips the base mouseDown, so no ordinary drag begins.
    if (resetEnabled && event.mods.isCtrlDown())
    {
        setValue (resetValue, juce::sendNotificationSync);
        return;
    }

    if (shiftHeld (event))
    {
        startFineDrag (event);
        return;
    }

    juce::Slider::mouseDown (event);
}

void QVSlider::mouseDrag (const juce::MouseEvent& event)
{
    // Without shift and without a fine drag already running, the base drag is used, and only while
    // enabled.
    if (! shiftHeld (event) && ! fineDragActive)
    {
        if (isEnabled())
            juce::Slider::mouseDrag (event);

        return;
    }

    // Shift pressed in the middle of a drag starts a fine drag from the current spot, so the knob
    // does not jump.
    if (! fineDragActive)
        startFineDrag (event);

    // Moving up raises the value: from 0.5, 100 pixels up gives 0.55.
    const auto p = juce::jlimit (0.0, 1.0, fineDragStartProportion + (fineDragPressPosition.y - event.position.y) / fineDragPixelsPerTravel);
    const auto value = juce::jlimit (getMinimum(), getMaximum(), snapValue (proportionOfLengthToValue (p), velocityDrag));
    setValue (value, juce::sendNotificationSync);
}

void QVSlider::mouseUp (const juce::MouseEvent& event)
{
    // Cleared before the base handler, so the next drag starts without a fine drag.
    fineDragActive = false;
    juce::Slider::mouseUp (event);

    if (onRelease)
        onRelease (*this);
}

void QVSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    snapDisplayedValue();

    if (onWheel)
        onWheel (*this);

    juce::Slider::mouseWheelMove (event, wheel);
}

bool QVSlider::keyPressed (const juce::KeyPress& key)
{
    snapDisplayedValue();

    // Left and down step down and right and up step up, only while stepping is on; any other key
    // goes to onKey, then to the base.
    if (stepSize > 0.0)
    {
        const auto code = key.getKeyCode();

        if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        {
            stepValue (-1);
            return true;
        }

        if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
        {
            stepValue (1);
            return true;
        }
    }

    if (onKey && onKey (key))
        return true;

    return juce::Slider::keyPressed (key);
}

void QVSlider::valueChanged()
{
    if (! externalValueSource)
        return;

    const auto stamp = externalValueSource();
    const auto p = currentProportion();
    // The stamp's low 16 bits carry the remote 14-bit value. A difference of at most 1 from this
    // proportion's 14-bit form counts as the same value, which absorbs rounding.
    const auto remoteValue = (juce::int64) (stamp & 0xffff);
    const auto matches = std::abs (remoteValue - (juce::int64) fourteenBitOf (p)) <= 1;

    // Glides only for a new stamp that matches the value now set, and only while the mouse is up
    // and sync mode is off; any other change snaps.
    if (stamp != lastExternalStamp && matches && ! isMouseButtonDown() && ! inSyncMode())
    {
        lastExternalStamp = stamp;
        const auto now = nowMs();
        // Starts from the position being drawn, so a value that arrives mid-glide carries on from
        // there without a jump.
        glideFrom = getGlideProportion (now);
        glideTo = p;
        glideStartMs = now;
        gliding = true;
        startTimer (glideTimerMs);
        return;
    }

    lastExternalStamp = stamp;
    snapDisplayedValue();
}

double QVSlider::proportionOfLengthToValue (double proportion)
{
    // Rounds to the nearest division index: 0 gives the first division, 1 the last, and the others
    // are evenly spaced between them.
    if (inSyncMode())
        return zantor::syncDivisionCyclesPerBeat (juce::jlimit (0, zantor::numSyncDivisions - 1,
                                                                (int) std::round (proportion * (zantor::numSyncDivisions - 1))));

    return juce::Slider::proportionOfLengthToValue (proportion);
}

double QVSlider::valueToProportionOfLength (double value)
{
    // The inverse mapping: the nearest division's index divided by the last index.
    if (inSyncMode())
        return juce::jlimit (0, zantor::numSyncDivisions - 1, zantor::nearestSyncDivision (value))
               / (double) (zantor::numSyncDivisions - 1);

    return juce::Slider::valueToProportionOfLength (value);
}

void QVSlider::timerCallback()
{
    // The last frame still repaints, so the glide ends drawn at glideTo.
    if (nowMs() - glideStartMs >= glideMs)
    {
        gliding = false;
        stopTimer();
    }

    repaint();
}

bool QVSlider::inSyncMode() const
{
    // False while no isSyncMode hook is set.
    return isSyncMode && isSyncMode();
}

double QVSlider::currentProportion()
{
    return valueToProportionOfLength (getValue());
}

void QVSlider::startFineDrag (const juce::MouseEvent& event)
{
    fineDragActive = true;
    fineDragPressPosition = event.position;
    // mouseDrag measures from this proportion and this press position.
    fineDragStartProportion = currentProportion();
}
