// The window's side of the remote: the port menus on the remote MIDI button, driven
// through their own windows' keys, the button's label, and a knob gliding to a value
// that the remote set.

#include "../support/EditorWindow.h"
#include "../support/RemoteClientFixture.h"

#include "remote/RemotePortMenu.h"
#include "remote/RemotePortsFile.h"

#include <gtest/gtest.h>

namespace zantor::remote
{
namespace
{
/** A window on a plain instance (on the process's own hub) beside the loopback hub of
    HubFixture, whose port lists the tests set. */
struct EditorRemote : HubFixture
{
    QVProcessor processor;
    std::unique_ptr<EditorWindow> ui = std::make_unique<EditorWindow> (processor);
    const juce::File processPortsFile = getRemotePortsFile();

    const PortInfo looseIn { "Loose In", "in:loose", "", true };
    const PortInfo otherOut { "Other Out", "out:other", "", true };

    EditorRemote() { processPortsFile.deleteFile(); }

    ~EditorRemote() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        dispatchPendingMessages();
        ui.reset();
        processPortsFile.deleteFile();
    }

    std::shared_ptr<Hub> loopbackHub() { return { hub.get(), [] (Hub*) {} }; }

    /** Starts the loopback hub and waits until it lists every port the test added. */
    PortState startHubWith (size_t inputs, size_t outputs)
    {
        startHub();
        EXPECT_TRUE (waitUntil ([&]
        {
            const auto state = hub->getPortState();
            return state.inputs.size() == inputs && state.outputs.size() == outputs;
        }));
        return hub->getPortState();
    }

    static juce::Component* shownMenu() { return juce::Component::getCurrentlyModalComponent(); }

    /** The lines of the menu window that shows, as its items name themselves. */
    static std::vector<juce::String> linesOfShownMenu()
    {
        std::vector<juce::String> lines;
        if (auto* menu = shownMenu())
            for (auto* item : menu->getChildren())
                if (auto* handler = item->getAccessibilityHandler())
                    lines.push_back (handler->getTitle() + (handler->getCurrentState().isChecked() ? " *" : ""));
        return lines;
    }

    /** Takes the n-th line that can be chosen (from 1), with the arrow keys and Return. */
    static void choose (int line)
    {
        auto* menu = shownMenu();
        ASSERT_NE (menu, nullptr);
        for (int i = 0; i < line; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        dispatchPendingMessages();
    }

    static void dismiss()
    {
        auto* menu = shownMenu();
        ASSERT_NE (menu, nullptr);
        menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        dispatchPendingMessages();
    }

    static int lineOf (const std::vector<PortInfo>& list, const juce::String& identifier)
    {
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k].identifier == identifier)
                return (int) k + 1;
        return -1;
    }

    PortChoice savedChoice() const
    {
        const auto state = hub->getPortState();
        return { state.inputName, state.input, state.outputName, state.output };
    }
};

TEST_F (EditorRemote, ButtonOpensThePortMenuInTheWindowsLookAndFeel)
{
    // The process's hub lists whatever ports this machine has; nothing is saved yet.
    ui->click (ui->button ("remotePortButton"));
    auto* menu = shownMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (&menu->getLookAndFeel(), &ui->editor->getLookAndFeel());
    const auto lines = linesOfShownMenu();
    ASSERT_GE (lines.size(), 3u);
    EXPECT_EQ (lines[0], "iPad remote MIDI");
    EXPECT_EQ (lines[1], "None *");

    dismiss();
    EXPECT_EQ (shownMenu(), nullptr);
    EXPECT_FALSE (processPortsFile.exists());

    // "None" saves the empty choice: no remote connection.
    ui->click (ui->button ("remotePortButton"));
    choose (1);
    EXPECT_EQ (shownMenu(), nullptr);
    ASSERT_TRUE (processPortsFile.existsAsFile());
    EXPECT_EQ (readRemotePortsFile (processPortsFile), PortChoice {});
}

TEST_F (EditorRemote, InputOfOneDeviceIsSavedWithItsOutputAtOnce)
{
    const auto state = startHubWith (1, 1);
    ui->editor->showRemotePortMenu (loopbackHub());
    EXPECT_EQ (linesOfShownMenu(), (std::vector<juce::String> { "iPad remote MIDI", "None *", "Tablet In" }));

    choose (1 + lineOf (state.inputs, tabletIn.identifier));
    EXPECT_EQ (shownMenu(), nullptr);
    EXPECT_EQ (savedChoice(), tabletChoice);
    EXPECT_EQ (readRemotePortsFile (portsFile), tabletChoice);

    // Shown again, the menu ticks the saved input and no longer "None".
    ASSERT_TRUE (waitUntil ([&] { return hub->getPortState().match == PortMatch::Matched; }));
    ui->editor->showRemotePortMenu (loopbackHub());
    EXPECT_EQ (linesOfShownMenu(), (std::vector<juce::String> { "iPad remote MIDI", "None", "Tablet In *" }));
    dismiss();
}

TEST_F (EditorRemote, InputWithoutAPartnerAsksForTheReturnPort)
{
    midi->addPort (PortDirection::input, looseIn);
    midi->addPort (PortDirection::output, otherOut);
    const auto state = startHubWith (2, 2);
    const auto looseLine = 1 + lineOf (state.inputs, looseIn.identifier);

    // Dismissing the second menu saves nothing, as dismissing the first does.
    for (const auto dismissFirst : { true, false })
    {
        ui->editor->showRemotePortMenu (loopbackHub());
        if (dismissFirst)
        {
            dismiss();
        }
        else
        {
            choose (looseLine);
            ASSERT_NE (shownMenu(), nullptr);
            const auto lines = linesOfShownMenu();
            ASSERT_FALSE (lines.empty());
            EXPECT_EQ (lines.front(), "Return MIDI port for Loose In");
            EXPECT_EQ (lines.size(), 1 + state.outputs.size());
            dismiss();
        }

        EXPECT_EQ (shownMenu(), nullptr);
        EXPECT_EQ (savedChoice(), PortChoice {});
        EXPECT_FALSE (portsFile.exists());
    }

    ui->editor->showRemotePortMenu (loopbackHub());
    choose (looseLine);
    choose (lineOf (state.outputs, otherOut.identifier));
    EXPECT_EQ (shownMenu(), nullptr);

    const PortChoice expected { looseIn.name, looseIn.identifier, otherOut.name, otherOut.identifier };
    EXPECT_EQ (savedChoice(), expected);
    EXPECT_EQ (readRemotePortsFile (portsFile), expected);
}

TEST_F (EditorRemote, AnswersAfterTheWindowClosedAreDropped)
{
    const auto state = startHubWith (1, 1);
    const QVEditor::RemoteInputMenuCapture input { ui->editor.get(), loopbackHub(), state };
    const QVEditor::RemoteOutputMenuCapture output { ui->editor.get(), loopbackHub(), state, tabletIn.name, tabletIn.identifier };

    // Closing the window takes its open menu with it.
    ui->editor->showRemotePortMenu (loopbackHub());
    ASSERT_NE (shownMenu(), nullptr);
    ui.reset();
    dispatchPendingMessages();
    EXPECT_EQ (shownMenu(), nullptr);

    QVEditor::handleRemoteInputChoice (input, PortMenuIds::none);
    QVEditor::handleRemoteInputChoice (input, PortMenuIds::firstInput);
    QVEditor::handleRemoteOutputChoice (output, PortMenuIds::firstOutput);
    EXPECT_FALSE (portsFile.exists());
    EXPECT_EQ (savedChoice(), PortChoice {});
}

TEST_F (EditorRemote, ButtonAsksToChooseAgainWhenTheSavedPortChangedIdentity)
{
    auto& button = ui->button ("remotePortButton");
    EXPECT_EQ (button.getButtonText(), "iPad MIDI");

    startHub();
    chooseTablet();
    midi->renamePort (PortDirection::input, tabletIn.identifier, "Tablet In (2)");
    hub->requestRescan();
    ASSERT_TRUE (waitUntil ([&] { return hub->getPortState().match == PortMatch::Changed; }));

    ui->editor->showRemotePortState (hub->getPortState());
    EXPECT_EQ (button.getButtonText(), "iPad MIDI: choose again");

    midi->renamePort (PortDirection::input, tabletIn.identifier, tabletIn.name);
    hub->requestRescan();
    ASSERT_TRUE (waitUntil ([&] { return hub->getPortState().match == PortMatch::Matched; }));
    ui->editor->showRemotePortState (hub->getPortState());
    EXPECT_EQ (button.getButtonText(), "iPad MIDI");

    // The timer reads the process's hub on every 24th tick only; that hub has no choice.
    ui->editor->showRemotePortState ({ {}, {}, {}, {}, {}, {}, PortMatch::Changed, true });
    ui->tick (23);
    EXPECT_EQ (button.getButtonText(), "iPad MIDI: choose again");
    ui->tick();
    EXPECT_EQ (button.getButtonText(), "iPad MIDI");
}

//==============================================================================
/** A window on an instance of the loopback hub, the tablet connected and the instance selected. */
struct EditorRemoteValues : RemoteClientFixture
{
    QVProcessor& processor = addInstance();
    EditorWindow ui { processor };

    void SetUp() override { select (processor); }
};

TEST_F (EditorRemoteValues, KnobGlidesToAValueTheRemoteSet)
{
    auto& knob = ui.knob ("cutoffKnob");
    const auto before = knob.getDisplayedProportion();
    send (processor, { { indexOf (processor, "cutoff"), 12000 } });
    render (processor);

    const auto target = knob.valueToProportionOfLength (knob.getValue());
    EXPECT_NEAR (target, 12000.0 / 16383.0, 1.0e-4);
    EXPECT_TRUE (knob.gliding);
    EXPECT_EQ (knob.getTimerInterval(), 16);
    EXPECT_LT (std::abs (knob.getDisplayedProportion() - before), std::abs (target - before));

    // 30 ms later the glide is over and the timer stopped.
    ASSERT_TRUE (pumpUntil ([&] { return ! knob.isTimerRunning(); }));
    EXPECT_FALSE (knob.gliding);
    EXPECT_DOUBLE_EQ (knob.getDisplayedProportion(), target);

    // A change from anywhere else jumps: the stamp has not moved.
    setRealValue (processor, "cutoff", parameterOf (processor, "cutoff").convertFrom0to1 (0.25f));
    EXPECT_FALSE (knob.gliding);
    EXPECT_FALSE (knob.isTimerRunning());
}

} // namespace
} // namespace zantor::remote
