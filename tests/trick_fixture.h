/*
 * Builds Form1 from a window description on the forms runtime, driven by a ManualClock that only
 * moves when a test steps it, so tests can run the trick with no window on screen. The constructor
 * binds the trick's procedures and routes every run-time error report into errors. Tests then
 * drive the trick through run(), click() and wait(). They read results back through state(),
 * visible(), enabled() and visibleCards(), which only inspect the controls' visible and enabled
 * values.
 */
#pragma once

#include "forms/clock.h"
#include "forms/form.h"
#include "trick_window/form1.h"
#include "trick_window/form1_design.h"
#include "trick_window/form1_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Form1 running on the runtime without a window, with a clock the test steps.
struct Trick {
    // Declared before form, so it is constructed before the constructor passes it to Form::build
    // and is destroyed after form.
    forms::ManualClock clock;
    std::unique_ptr<forms::Form> form;
    std::unique_ptr<trick_window::Form1> procedures;
    // Holds one what() text per run-time error the form reports, in order; tests check its size
    // and look for control, property and procedure names in it.
    std::vector<std::string> errors;

    explicit Trick(const forms::WindowDescription& description = trick_window::form1Design())
    {
        auto built = forms::Form::build(description, clock);
        // A description that cannot be built throws here, so the test fails at construction
        // instead of running with a null form.
        if (built.isError())
            throw std::runtime_error(built.error().describe());
        form = built.releaseValue();
        procedures = std::make_unique<trick_window::Form1>(*form);
        trick_window::bindForm1(*form, *procedures);
        // The form reports failing operations through this handler; each report adds one entry to
        // errors and nothing else.
        form->onRunTimeError = [this](const forms::RunTimeError& e) { errors.push_back(e.what()); };
    }

    bool visible(const char* name) const
    {
        auto* control = form->find(name);
        // A control missing from the form counts as not visible; only the value forms::True counts
        // as visible.
        return control && control->visible == forms::True;
    }
    bool enabled(const char* name) const
    {
        auto* control = form->find(name);
        return control && control->enabled == forms::True;
    }
    void click(const char* name) { form->click(name); }
    void wait(std::int64_t ms)
    {
        // The clock moves first, then the form fires whatever timers are due by the new time; the
        // random test steps exactly to nextTimerDue() this way.
        clock.advance(ms);
        form->advanceClock();
    }

    // Runs words such as "Start OK +500 Next": button captions click, +N steps the clock.
    void run(const std::string& script)
    {
        std::istringstream words(script);
        for (std::string word; words >> word;) {
            // Words are split on whitespace, so none is empty and word[0] is safe. In "Start OK
            // +500", Start clicks Command1, OK clicks Command3 and +500 waits 500 ms; an empty
            // script does nothing.
            if (word[0] == '+')
                wait(std::stoll(word.substr(1)));
            else if (word == "Start")
                click("Command1");
            else if (word == "Next")
                click("Command2");
            else if (word == "OK")
                click("Command3");
            else if (word == "Idea")
                click("Command4");
            else
                throw std::invalid_argument("unknown step " + word);
        }
    }

    // The trick state: visible controls among those the procedures change, then the
    // enabled timers.
    std::string state() const
    {
        // The order here fixes the order of names in every expected state string: Image1, the four
        // buttons' part, cards, swatches, Label1, then Image4.
        std::vector<const char*> controls { "Image1", "Command1", "Command2", "Command3" };
        controls.insert(controls.end(), trick_window::CardNames.begin(), trick_window::CardNames.end());
        controls.insert(controls.end(), trick_window::SwatchNames.begin(), trick_window::SwatchNames.end());
        controls.insert(controls.end(), { "Label1", "Image4" });
        std::string s;
        for (const char* name : controls) {
            if (visible(name))
                s += std::string(s.empty() ? "" : " ") + name;
        }
        // The " |" separator is always written. After "Start OK" the result is "Command2 Command3
        // big1 sm1 | Timer1", and with no timer enabled the string ends in " |".
        s += " |";
        for (const char* name : { "Timer1", "Timer2" }) {
            if (enabled(name))
                s += std::string(" ") + name;
        }
        return s;
    }

    int visibleCards() const
    {
        // Counts the cards on view; the random test requires this to be exactly 1 after every
        // event.
        int n = 0;
        for (const char* name : trick_window::CardNames)
            n += visible(name);
        return n;
    }
};
