#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/ControlInventory.h"
#include "editor/EmbeddedFonts.h"
#include "editor/PanelPainter.h"
#include "editor/QVComboBox.h"
#include "editor/QVLookAndFeel.h"
#include "editor/QVPresetBrowser.h"
#include "editor/QVSlider.h"
#include "editor/QVTextButton.h"
#include "editor/WheelEditGroup.h"
#include "processor/QVProcessor.h"
#include "remote/PortChoice.h"
#include "remote/ZantorRemoteEditorObserver.h"

#include <array>
#include <memory>

namespace zantor::remote
{
class Hub;
}

/** The plug-in window: a front panel on the design canvas, scaled to the window, with
    transparent controls over their pictures. A 41 ms timer keeps it in step with the
    processor. Layout comes from the control inventory; the wiring of the controls to
    parameters and undo steps is in QVEditorWiring.cpp. */
class QVEditor final : public juce::AudioProcessorEditor,
                       public juce::Timer
{
public:
    explicit QVEditor (QVProcessor& processor);
    ~QVEditor() override;

    static constexpr int timerIntervalMs = 41;
    static constexpr int defaultWidth = 1320;
    static constexpr int defaultHeight = 751;
    static constexpr int runStopWindowTicks = 6;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void focusGained (FocusChangeType cause) override;

    /** One tick: follows the processor and counts the lamp and RUN/STOP timers down. */
    void timerCallback() override;

    /** Shows page A (0) or B (1) and makes it the processor's page; the first showing of
        page B copies page A into it. */
    void showSequencerPage (int page);
    void toggleRunSwitch();
    bool isSequencerPlaying() const;
    void learnStepPitchFromMidi();
    int findHoveredStepColumn() const;

    /** A control of the inventory by its member name, or nullptr. */
    juce::Component* findControl (const juce::String& member);
    QVSlider& getStepKnob (int lane, int step);
    juce::TextButton& getSelectorButton (int index);

    int getShownPage() const noexcept { return shownPage; }
    int getShownStep() const noexcept { return shownStep; }
    int getRunStopCountdown() const noexcept { return runStopCountdown; }

    // Preset bar, preset file dialogs and the preset browser: QVEditorPresets.cpp
    void rebuildPresetMenu();
    void onPresetMenuChange();
    void stepPreset (int delta);
    void updateDeleteButton();
    void savePreset();
    void savePresetAs();
    void onSaveChangesAnswer (int answer, const juce::String& askedName);
    void chooseUserPresetFile (const juce::String& initialName);
    std::unique_ptr<juce::FileChooser> createPresetFileChooser (const juce::File& initialFile);
    /** Acts on the file the save chooser returned (empty when cancelled); destroys the chooser. */
    void onSavePresetFileChosen (const juce::File& result);
    void deletePreset();
    void onDeletePresetAnswer (int answer, const juce::String& askedName);
    void openPresetBrowser();
    void closePresetBrowser();

    const juce::String& getPresetDisplayText() const noexcept { return presetDisplayText; }
    int getPresetButtonFlash (int index) const noexcept { return presetButtonFlash[(size_t) index]; }
    QVPresetBrowser* getPresetBrowser() const noexcept { return presetBrowser.get(); }
    juce::FileChooser* getPresetFileChooser() const noexcept { return presetFileChooser.get(); }

    /** Where the value readout of the dragged knob goes, or an empty rectangle when none shows. */
    juce::Rectangle<float> getValueReadoutBounds();

    /** What the panel drawing shows now. */
    zantor::PanelView makePanelView();
    zantor::PointerView makePointerView();

    // The remote: QVEditorRemote.cpp
    /** What the first port menu's answer acts on: the port state it was built from. */
    struct RemoteInputMenuCapture
    {
        juce::Component::SafePointer<QVEditor> editor;
        std::shared_ptr<zantor::remote::Hub> hub;
        zantor::remote::PortState state;
    };

    /** The same for the return-port menu, with the input it was asked for. */
    struct RemoteOutputMenuCapture
    {
        juce::Component::SafePointer<QVEditor> editor;
        std::shared_ptr<zantor::remote::Hub> hub;
        zantor::remote::PortState state;
        juce::String inputName;
        juce::String input;
    };

    /** Shows the hub's ports and saved choice below the remote MIDI button. */
    void showRemotePortMenu (std::shared_ptr<zantor::remote::Hub> hub);
    static void handleRemoteInputChoice (const RemoteInputMenuCapture& capture, int result);
    static void handleRemoteOutputChoice (const RemoteOutputMenuCapture& capture, int result);

    /** Labels the remote MIDI button after the state of the saved ports. */
    void showRemotePortState (const zantor::remote::PortState& state);

private:
    /** The size the window opens at for a size saved in the state. */
    static juce::Point<int> getInitialSize (int savedWidth, int savedHeight) noexcept;

    static const zantor::ControlSpec& specOf (const char* member);
    static int styleOf (const char* member) { return specOf (member).style; }
    static juce::String textOf (const char* member) { return specOf (member).text; }

    /** Ties each inventory row to its member, once. */
    void bindInventoryMembers();
    juce::Component& controlOf (const zantor::ControlSpec& spec);
    juce::OwnedArray<QVSlider>& stepKnobsOf (int lane);
    juce::Font getValueReadoutFont (float sx) const;

    void setUpControls();
    void setUpPresetBar();
    void passFocusToPresetBrowser();
    void setUpPresetBarButton (QVTextButton& button, std::function<void()> action);
    void onPrevClicked();
    void onNextClicked();
    void onSaveClicked();
    void onDeleteClicked();
    void onInitClicked();
    void flashPresetBarButton (int index);
    void followCurrentPreset();
    bool isPresetMenuInUse() const;
    void attachControls();
    void showPage (int page);

    // The remote: QVEditorRemote.cpp
    void setUpRemote();
    void stopRemote();
    void pollRemotePortState();
    void showRemotePopup (const juce::PopupMenu& menu, std::function<void (int)> callback);

    // Wiring: QVEditorWiring.cpp
    void setUpKnob (QVSlider& knob);
    void addKnob (QVSlider& knob);
    void bindKnobToParameter (QVSlider& knob, const juce::String& parameterID);
    void setUpChoiceBox (QVComboBox& box);
    void addChoiceBox (QVComboBox& box);
    void setUpSelectorButton (juce::TextButton& button, std::function<void()> action);
    void addChoiceSelectorButton (juce::TextButton& button, QVComboBox& box, int itemId);
    void selectChoiceUndoable (QVComboBox& box, int itemId);

    void onKnobValueChange();
    void onKnobDragStart (QVSlider& knob);
    void onKnobDragEnd (QVSlider& knob);
    void beginKnobEdit (QVSlider& knob);
    void endKnobEdit();
    void onKnobWheel (QVSlider& knob);
    bool forwardKeyToEditor (const juce::KeyPress& key);

    void beginChoiceEdit (QVComboBox& box);
    void commitChoiceEditIfPending (QVComboBox& box);
    void onSwitchBeforeClick (const juce::String& parameterID);
    void onSwitchAfterClick();

    void onRunStopClicked();
    void onTriggerClicked();
    void onResetClicked();
    void onPatternAClicked();
    void onPatternBClicked();
    void onChainClicked();
    void onZeroClicked();
    void zeroStepVelocities();
    void toggleBoolParameter (juce::RangedAudioParameter& parameter);

    bool isLfoRateInSyncMode() const;
    QVSlider* findStepKnobUnderMouse();
    void updateStepCountItems (bool force);
    juce::String getKnobValueText (const QVSlider& knob) const;
    void drawValueReadout (juce::Graphics& g);

    // Created last and deleted first: the hub learns at once that the window is gone.
    std::unique_ptr<zantor::remote::ZantorRemoteEditorObserver::Impl> focusObserver;
    QVProcessor& processor;
    QVLookAndFeel lookAndFeel;
    zantor::PanelPainter painter;
    juce::SharedResourcePointer<zantor::EmbeddedFonts> fonts;

    QVSlider* draggedKnob = nullptr;
    zantor::WheelEditGroup<QVSlider> wheelEdit;

    QVTextButton remotePortButton { textOf ("remotePortButton"), styleOf ("remotePortButton") };
    int hubPollTicks = 0;
    juce::Component::SafePointer<juce::Component> remotePortMenu; // the port menu's window while it shows
    QVComboBox presetBox { styleOf ("presetBox") };
    QVTextButton prevButton { textOf ("prevButton"), styleOf ("prevButton") };
    QVTextButton nextButton { textOf ("nextButton"), styleOf ("nextButton") };
    QVTextButton saveButton { textOf ("saveButton"), styleOf ("saveButton") };
    QVTextButton deleteButton { textOf ("deleteButton"), styleOf ("deleteButton") };
    QVTextButton initButton { textOf ("initButton"), styleOf ("initButton") };
    std::unique_ptr<juce::FileChooser> presetFileChooser;
    std::unique_ptr<QVPresetBrowser> presetBrowser;
    zantor::PresetItemList presetMenuItems;
    juce::Array<int> presetMenuIds;
    juce::String shownPresetName;
    bool shownPresetModified = false;
    bool rebuildingPresetMenu = false;
    int shownPresetMenuId = 0; // the entry the last rebuild selected
    juce::String presetDisplayText { "INIT 000  Init" };

    QVSlider vcoDecayKnob { styleOf ("vcoDecayKnob") };
    QVSlider vco1EgAmtKnob { styleOf ("vco1EgAmtKnob") };
    QVSlider vco1FreqKnob { styleOf ("vco1FreqKnob") };
    QVSlider fmAmountKnob { styleOf ("fmAmountKnob") };
    QVSlider vco2EgAmtKnob { styleOf ("vco2EgAmtKnob") };
    QVSlider vco2FreqKnob { styleOf ("vco2FreqKnob") };
    QVSlider vco1LevelKnob { styleOf ("vco1LevelKnob") };
    QVSlider vco2LevelKnob { styleOf ("vco2LevelKnob") };
    QVSlider noiseLevelKnob { styleOf ("noiseLevelKnob") };
    QVSlider vco2DecayKnob { styleOf ("vco2DecayKnob") };
    QVComboBox vcoEgShapeBox { styleOf ("vcoEgShapeBox") };
    QVSlider clickTuneKnob { styleOf ("clickTuneKnob") };
    QVSlider clickDecayKnob { styleOf ("clickDecayKnob") };
    QVSlider clickLevelKnob { styleOf ("clickLevelKnob") };
    QVSlider noiseColorKnob { styleOf ("noiseColorKnob") };
    QVSlider noiseDecayKnob { styleOf ("noiseDecayKnob") };
    QVTextButton noiseVcfBypassButton { textOf ("noiseVcfBypassButton"), styleOf ("noiseVcfBypassButton") };
    QVTextButton clickVcfBypassButton { textOf ("clickVcfBypassButton"), styleOf ("clickVcfBypassButton") };
    QVSlider untzKnob { styleOf ("untzKnob") };
    QVSlider cutoffKnob { styleOf ("cutoffKnob") };
    QVSlider resonanceKnob { styleOf ("resonanceKnob") };
    QVSlider vcfDecayKnob { styleOf ("vcfDecayKnob") };
    QVSlider vcfEgAmtKnob { styleOf ("vcfEgAmtKnob") };
    QVSlider noiseVcfModKnob { styleOf ("noiseVcfModKnob") };
    QVSlider vcaDecayKnob { styleOf ("vcaDecayKnob") };
    QVSlider vcaEgKnob { styleOf ("vcaEgKnob") };
    QVSlider volumeKnob { styleOf ("volumeKnob") };
    QVSlider preDriveKnob { styleOf ("preDriveKnob") };
    QVSlider postDriveKnob { styleOf ("postDriveKnob") };
    QVComboBox modADestBox { styleOf ("modADestBox") };
    QVComboBox modBDestBox { styleOf ("modBDestBox") };
    QVSlider lfoRateKnob { styleOf ("lfoRateKnob") };
    QVSlider lfoAmtKnob { styleOf ("lfoAmtKnob") };
    QVComboBox lfoWaveBox { styleOf ("lfoWaveBox") };
    QVTextButton lfoSyncButton { textOf ("lfoSyncButton"), styleOf ("lfoSyncButton") };
    QVTextButton lfoRetrigButton { textOf ("lfoRetrigButton"), styleOf ("lfoRetrigButton") };
    QVComboBox lfoDestBox { styleOf ("lfoDestBox") };
    QVSlider swingKnob { styleOf ("swingKnob") };
    QVTextButton runStopButton { textOf ("runStopButton"), styleOf ("runStopButton") };
    QVTextButton triggerButton { textOf ("triggerButton"), styleOf ("triggerButton") };
    QVTextButton resetButton { textOf ("resetButton"), styleOf ("resetButton") };
    QVTextButton patternAButton { textOf ("patternAButton"), styleOf ("patternAButton") };
    QVTextButton patternBButton { textOf ("patternBButton"), styleOf ("patternBButton") };
    QVTextButton chainButton { textOf ("chainButton"), styleOf ("chainButton") };
    int shownPage = 0;
    QVComboBox seqPitchModBox { styleOf ("seqPitchModBox") };
    QVTextButton hardSyncButton { textOf ("hardSyncButton"), styleOf ("hardSyncButton") };
    QVComboBox vco1WaveBox { styleOf ("vco1WaveBox") };
    QVComboBox vco2WaveBox { styleOf ("vco2WaveBox") };
    QVComboBox vcfModeBox { styleOf ("vcfModeBox") };
    QVSlider clockMultKnob { styleOf ("clockMultKnob") };
    QVComboBox pitchStepsBox { styleOf ("pitchStepsBox") };
    QVComboBox velStepsBox { styleOf ("velStepsBox") };
    QVComboBox modAStepsBox { styleOf ("modAStepsBox") };
    QVComboBox modBStepsBox { styleOf ("modBStepsBox") };
    bool shownChainMode = false;

    std::array<juce::TextButton, zantor::numSelectorButtons> selectorButtons;
    juce::OwnedArray<QVSlider> stepPitchKnobs, stepVelKnobs, stepModAKnobs, stepModBKnobs;

    int shownStep = -1;
    bool resetPressed = false;
    int triggerFlashTicks = 0, zeroFlashTicks = 0, resetFlashTicks = 0;
    int runStopCountdown = 0;
    int blinkPhase = 0;
    std::array<int, 5> presetButtonFlash {};
    int lastNoteCounter = 0;

    juce::TooltipWindow tooltipWindow { this };
    std::array<juce::Component*, zantor::numInventoryControls> inventoryControls {};

    // After every control, so they go first.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboBoxAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVEditor)
};
