// The trick driven through the runtime with a stepped clock: dealing, revealing,
// blinking and the credits, as the user meets them.

#include "trick_fixture.h"

#include <random>
#include <sstream>
#include <string>

namespace {

// steps is a script for Trick::run; state is the exact string Trick::state() must return
// afterwards.
struct Scenario {
    const char* steps;
    const char* state;
};

// "Start OK +500" is named Start_OK_wait500; no steps at all, AtStart.
std::string scenarioName(const ::testing::TestParamInfo<Scenario>& info)
{
    std::string name;
    std::istringstream words(info.param.steps);
    for (std::string word; words >> word;) {
        if (!name.empty())
            name += '_';
        // Test names may hold only letters, digits and underscores, so a clock step such as +1500
        // becomes wait1500.
        name += word[0] == '+' ? "wait" + word.substr(1) : word;
    }
    // The empty script would give an empty name, which a parameterised test may not have.
    return name.empty() ? "AtStart" : name;
}

class TrickStates : public ::testing::TestWithParam<Scenario> { };

// Every scenario starts from a fresh Trick, so no state carries over between rows, and none may
// report a run-time error.
TEST_P(TrickStates, AfterTheSteps)
{
    Trick trick;
    trick.run(GetParam().steps);
    EXPECT_EQ(trick.state(), GetParam().state);
    EXPECT_TRUE(trick.errors.empty());
}

// The rows pin the timings. After OK, Label1 shows at 500 ms and alternates every 500 ms, so +499
// hides it, +1000 hides it and +1500 shows it. After Idea, Image4 goes at 5000 ms while Timer2
// stays enabled.
INSTANTIATE_TEST_SUITE_P(Trick, TrickStates,
    ::testing::Values(
        Scenario { "", "Image1 Command1 big1 |" },
        Scenario { "Start", "Command2 Command3 big1 |" },
        // Next and OK are hidden before Start, so clicks on them do nothing.
        Scenario { "Next OK", "Image1 Command1 big1 |" },
        Scenario { "Start OK", "Command2 Command3 big1 sm1 | Timer1" },
        Scenario { "Start OK +499", "Command2 Command3 big1 sm1 | Timer1" },
        Scenario { "Start OK +500", "Command2 Command3 big1 sm1 Label1 | Timer1" },
        Scenario { "Start OK +500 +500", "Command2 Command3 big1 sm1 | Timer1" },
        Scenario { "Start OK +1500", "Command2 Command3 big1 sm1 Label1 | Timer1" },
        Scenario { "Start OK +500 Next", "Command2 Command3 big2 |" },
        Scenario { "Start OK +1000 Next", "Command2 Command3 big2 |" },
        Scenario { "Start OK +200 Next +5000", "Command2 Command3 big2 |" },
        Scenario { "Start Next", "Command2 Command3 big2 |" },
        Scenario { "Start Next Next", "Command2 Command3 big3 |" },
        Scenario { "Start Next Next Next", "Command2 Command3 big4 |" },
        Scenario { "Start Next Next Next Next", "Command2 Command3 big5 |" },
        Scenario { "Start Next Next Next Next Next", "Command2 Command3 big1 |" },
        Scenario { "Start Next OK", "Command2 Command3 big2 sm2 | Timer1" },
        Scenario { "Start Next Next OK", "Command2 Command3 big3 sm3 | Timer1" },
        Scenario { "Start Next Next Next OK", "Command2 Command3 big4 sm4 | Timer1" },
        Scenario { "Start Next Next Next Next OK", "Command2 Command3 big5 sm5 | Timer1" },
        Scenario { "Start OK Next OK", "Command2 Command3 big2 sm2 | Timer1" },
        // OK again while blinking keeps the swatch and the message as they are.
        Scenario { "Start OK +500 OK", "Command2 Command3 big1 sm1 Label1 | Timer1" },
        Scenario { "Start OK +500 OK +499", "Command2 Command3 big1 sm1 Label1 | Timer1" },
        Scenario { "Start OK +500 OK +500", "Command2 Command3 big1 sm1 | Timer1" },
        // Credits.
        Scenario { "Idea", "Image1 Command1 big1 Image4 | Timer2" },
        Scenario { "Idea +4999", "Image1 Command1 big1 Image4 | Timer2" },
        Scenario { "Idea +5000", "Image1 Command1 big1 | Timer2" },
        Scenario { "Idea +5000 +5000", "Image1 Command1 big1 | Timer2" },
        Scenario { "Idea +5000 Idea", "Image1 Command1 big1 Image4 | Timer2" },
        // Turning the credits timer on again starts its count afresh.
        Scenario { "Idea +3000 Idea +3000", "Image1 Command1 big1 Image4 | Timer2" },
        Scenario { "Idea +3000 Idea +5000", "Image1 Command1 big1 | Timer2" },
        Scenario { "Idea Start", "Command2 Command3 big1 Image4 | Timer2" },
        Scenario { "Idea Start Next OK", "Command2 Command3 big2 sm2 Image4 | Timer1 Timer2" },
        Scenario { "Start OK Idea +2500", "Command2 Command3 big1 sm1 Label1 Image4 | Timer1 Timer2" },
        Scenario { "Start OK Idea +5000", "Command2 Command3 big1 sm1 | Timer1 Timer2" }),
    scenarioName);

TEST(Trick, ControlsNoProcedureTouchesKeepTheirValues)
{
    Trick trick;
    // The script uses every button and both timers; the five controls checked stay visible through
    // it all.
    trick.run("Idea Start OK +700 Next Next OK +12000 Next");
    for (const char* name : { "Command4", "Text1", "Image2", "Image3", "Image5" })
        EXPECT_TRUE(trick.visible(name)) << name;
}

TEST(Trick, BlinkKeepsHalfSecondRhythmUntilNext)
{
    Trick trick;
    trick.run("Start OK");
    std::string seen;
    // Sampling every 250 ms after OK gives 250:0, 500:1, 750:1, 1000:0, 1250:0, 1500:1, 1750:1,
    // 2000:0, which is the expected 01100110.
    for (int i = 0; i < 8; ++i) {
        trick.wait(250);
        seen += trick.visible("Label1") ? '1' : '0';
    }
    EXPECT_EQ(seen, "01100110");
    // Once Next is clicked, no further tick shows the label again.
    trick.run("Next +3000");
    EXPECT_FALSE(trick.visible("Label1"));
}

TEST(Trick, OkRevealsTheSwatchOfTheCardOnViewAllRoundTheRing)
{
    // The swatch OK shows belongs to the card on view, on every card of the ring.
    Trick trick;
    trick.run("Start");
    for (int round = 0; round < 10; ++round) {
        // Ten rounds go round the five-card ring twice; Next moves to the following card and card
        // 5 wraps to card 1.
        int card = round % 5 + 1;
        trick.run("OK");
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(trick.visible(trick_window::SwatchNames[k - 1]), k == card) << "card " << card << " swatch " << k;
        trick.run("Next");
    }
}

// Random clicks on the visible buttons and ticks of the enabled timers, checking after
// each event what must always hold.
TEST(Trick, InvariantsHoldOverManyRandomEvents)
{
    Trick trick;
    // A fixed seed makes every run meet the same event sequence, so a failing event number can be
    // replayed.
    std::mt19937 random(20261212);
    const char* buttons[] = { "Command1", "Command2", "Command3", "Command4" };
    bool started = false;
    for (int event = 0; event < 100000; ++event) {
        // Choices 0 to 3 click a button, even one that is hidden; choices 4 and 5 jump to the next
        // timer due, so ticks come at twice the rate of any one button.
        int choice = static_cast<int>(random() % 6);
        bool creditsTick = false;
        if (choice < 4) {
            // Start counts only when Command1 was visible at the click; once set, started never
            // clears.
            started |= choice == 0 && trick.visible("Command1");
            trick.click(buttons[choice]);
        } else {
            auto due = trick.form->nextTimerDue();
            if (!due)
                continue;
            // Checked before the wait, because the tick reschedules the timer's due time.
            creditsTick = trick.form->find("Timer2")->dueAtMs == due;
            trick.wait(*due - trick.clock.nowMs());
        }
        ASSERT_EQ(trick.visibleCards(), 1) << "event " << event;
        int swatches = 0;
        for (std::size_t k = 0; k < trick_window::SwatchNames.size(); ++k) {
            if (trick.visible(trick_window::SwatchNames[k])) {
                ++swatches;
                ASSERT_TRUE(trick.visible(trick_window::CardNames[k])) << "swatch of a card not on view, event " << event;
            }
        }
        ASSERT_LE(swatches, 1);
        if (!trick.enabled("Timer1")) {
            ASSERT_FALSE(trick.visible("Label1")) << "event " << event;
        }
        // The Image4 check is made only for a Timer2 tick and only when the two timers' due times
        // differ afterwards.
        if (creditsTick && trick.form->find("Timer1")->dueAtMs != trick.form->find("Timer2")->dueAtMs) {
            ASSERT_FALSE(trick.visible("Image4")) << "event " << event;
        }
        // Start is one-way: afterwards Command1 and Image1 stay hidden and Command2 stays visible
        // for the rest of the run.
        ASSERT_EQ(trick.visible("Command1"), !started);
        ASSERT_EQ(trick.visible("Image1"), !started);
        ASSERT_EQ(trick.visible("Command2"), started);
    }
    EXPECT_TRUE(trick.errors.empty());
}

} // namespace
