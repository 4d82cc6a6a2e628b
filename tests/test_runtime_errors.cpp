// A failing property operation raises a run-time error: the procedure stops at that
// statement, what ran before keeps its effect, and the runtime reports the error.

#include "row_name.h"
#include "trick_fixture.h"

namespace {

using forms::Access;
using forms::Property;

struct Fault {
    const char* name;
    const char* before;    // steps run without faults
    const char* control;   // the operation that fails
    Property property;
    Access access;
    const char* step;      // the step whose procedure meets the fault
    const char* state;     // the trick state afterwards
    const char* procedure; // named in the report
};

class FailingOperation : public ::testing::TestWithParam<Fault> { };

TEST_P(FailingOperation, StopsTheProcedureThere)
{
    const Fault& fault = GetParam();
    Trick trick;
    trick.run(fault.before);
    trick.form->setFaultInjector([&](std::string_view control, Property property, Access access) {
        return control == fault.control && property == fault.property && access == fault.access
            ? forms::StatusFailed
            : forms::StatusOk;
    });
    trick.run(fault.step);
    std::string expected = fault.state;
    while (!expected.empty() && expected.back() == ' ')
        expected.pop_back();
    EXPECT_EQ(trick.state(), expected);
    ASSERT_EQ(trick.errors.size(), 1u);
    EXPECT_NE(trick.errors[0].find(fault.control), std::string::npos) << trick.errors[0];
    EXPECT_NE(trick.errors[0].find(forms::propertyName(fault.property)), std::string::npos) << trick.errors[0];
    EXPECT_NE(trick.errors[0].find(fault.procedure), std::string::npos) << trick.errors[0];
}

using enum Property;
using enum Access;

INSTANTIATE_TEST_SUITE_P(RunTimeErrors, FailingOperation,
    ::testing::Values(
        Fault { "startWritingCommand2Visible", "", "Command2", Visible, Write, "Start", "big1 |", "Command1_Click" },
        Fault { "startWritingBig1Visible", "", "big1", Visible, Write, "Start", "Command2 Command3 big1 |",
            "Command1_Click" },
        // Next shows the following card before hiding the current one: two cards, never none.
        Fault { "nextWritingBig1Visible", "Start", "big1", Visible, Write, "Next", "Command2 Command3 big1 big2 |",
            "Command2_Click" },
        Fault { "nextReadingBig1Visible", "Start OK +500", "big1", Visible, Read, "Next", "Command2 Command3 big1 |",
            "Command2_Click" },
        Fault { "nextWritingSm3Visible", "Start OK +500", "sm3", Visible, Write, "Next", "Command2 Command3 big1 | ",
            "Command2_Click" },
        Fault { "nextWritingTimer1Enabled", "Start OK +500", "Timer1", Enabled, Write, "Next",
            "Command2 Command3 big1 sm1 Label1 | Timer1", "Command2_Click" },
        // OK: a failing test ends the procedure before the timer is enabled.
        Fault { "okReadingBig4Visible", "Start Next Next", "big4", Visible, Read, "OK", "Command2 Command3 big3 sm3 |",
            "Command3_Click" },
        Fault { "okWritingTimer1Enabled", "Start", "Timer1", Enabled, Write, "OK", "Command2 Command3 big1 sm1 |",
            "Command3_Click" },
        Fault { "ideaWritingImage4Visible", "", "Image4", Visible, Write, "Idea", "Image1 Command1 big1 |",
            "Command4_Click" },
        Fault { "ideaWritingTimer2Enabled", "", "Timer2", Enabled, Write, "Idea", "Image1 Command1 big1 Image4 |",
            "Command4_Click" },
        Fault { "timer1ReadingLabel1Visible", "Start OK", "Label1", Visible, Read, "+500",
            "Command2 Command3 big1 sm1 | Timer1", "Timer1_Timer" },
        Fault { "timer1WritingLabel1Visible", "Start OK +500", "Label1", Visible, Write, "+500",
            "Command2 Command3 big1 sm1 Label1 | Timer1", "Timer1_Timer" },
        Fault { "timer2WritingImage4Visible", "Idea", "Image4", Visible, Write, "+5000",
            "Image1 Command1 big1 Image4 | Timer2", "Timer2_Timer" }),
    test_support::RowName {});

// Whichever operation of a procedure fails, none after it runs.
TEST(RunTimeErrors, NoOperationRunsAfterTheFailingOne)
{
    struct Case {
        const char* before;
        const char* step;
    };
    const Case cases[] = { { "", "Start" }, { "Start OK +500", "Next" }, { "Start Next", "OK" }, { "", "Idea" },
        { "Start OK", "+500" }, { "Idea", "+5000" } };
    for (const auto& c : cases) {
        for (int failing = 1;; ++failing) {
            SCOPED_TRACE(std::string(c.step) + ", operation " + std::to_string(failing));
            Trick trick;
            trick.run(c.before);
            int operations = 0;
            int afterFailure = 0;
            trick.form->setFaultInjector([&](std::string_view, Property, Access) {
                ++operations;
                if (operations > failing)
                    ++afterFailure;
                return operations == failing ? forms::StatusFailed : forms::StatusOk;
            });
            trick.run(c.step);
            EXPECT_EQ(afterFailure, 0);
            if (operations < failing) {
                EXPECT_TRUE(trick.errors.empty());
                break;
            }
            EXPECT_EQ(trick.errors.size(), 1u);
        }
    }
}

TEST(RunTimeErrors, MissingControlIsReportedNotCrashed)
{
    auto description = trick_window::form1Design();
    std::erase_if(description.controls, [](const forms::ControlRecord& r) { return r.name == "big3"; });
    Trick trick(description);
    trick.run("Start Next Next");
    ASSERT_EQ(trick.errors.size(), 1u);
    EXPECT_NE(trick.errors[0].find("big3"), std::string::npos);
    EXPECT_NE(trick.errors[0].find(forms::statusText(forms::StatusNoSuchControl)), std::string::npos);
    // The chain stopped before hiding card 2, so a card is still on view and the trick goes on.
    EXPECT_EQ(trick.state(), "Command2 Command3 big2 |");
}

} // namespace
