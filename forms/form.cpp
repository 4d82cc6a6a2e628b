/*
 * Builds a running form from a parsed WindowDescription and serves the property reads and writes,
 * clicks and timer ticks that drive its event procedures. build fills each Control from its
 * record, with defaults for anything not stored, decodes the icon and pictures, and arms enabled
 * timers against the shared Clock. Property access goes through check, which lets an optional
 * fault injector answer first and then looks up the control and its kind. Procedures are bound by
 * name and run through dispatch, which records the running one so raiseError can report it and
 * routes a RunTimeError to onRunTimeError.
 */
#include "form.h"

#include "formats/icon.h"

#include <algorithm>

namespace forms {

static Boolean toBoolean(bool value) { return value ? True : False; }

ErrorOr<std::unique_ptr<Form>> Form::build(const WindowDescription& description, Clock& clock,
    std::shared_ptr<const void> pictureStorage)
{
    auto form = std::make_unique<Form>(clock);
    const auto& f = description.form;
    form->m_name = description.formName;
    form->m_caption = f.caption.value_or("");
    // Defaults when the window record leaves them out: border style 2, a max button, start-up
    // position 0 and an empty client box.
    form->m_borderStyle = f.borderStyle.value_or(2);
    form->m_maxButton = f.maxButton.value_or(true);
    form->m_startUpPosition = f.startUpPosition.value_or(0);
    form->m_clientBox = f.clientBox.value_or(ClientBox {});
    form->m_font = f.font;
    if (f.icon) {
        auto icon = readIcon(f.icon->bytes);
        if (icon.isError()) {
            auto error = icon.error();
            error.message = "icon of " + description.formName + ": " + error.message;
            return error;
        }
        form->m_icon = icon.releaseValue();
    }

    int order = 0;
    for (const auto& record : description.controls) {
        Control c;
        c.name = record.name;
        c.kind = record.kind;
        c.order = order++;
        c.caption = record.caption.value_or("");
        c.box = record.box.value_or(Box {});
        c.timerLeft = record.timerLeft.value_or(0);
        c.timerTop = record.timerTop.value_or(0);
        c.visible = toBoolean(record.visible.value_or(true));
        c.enabled = toBoolean(record.enabled.value_or(true));
        c.interval = record.interval.value_or(0);
        c.stretch = record.stretch.value_or(false);
        c.tabIndex = record.tabIndex;
        // A control without its own font takes the window's, which may itself be empty.
        c.font = record.font ? record.font : f.font;
        form->m_controls.push_back(std::move(c));
    }

    // Every picture is read and checked in full now; its pixels wait for its first paint.
    for (std::size_t i = 0; i < description.controls.size(); ++i) {
        const auto& record = description.controls[i];
        if (!record.picture)
            continue;
        auto picture = pictureStorage ? Picture::read(record.picture->bytes, pictureStorage)
                                      : Picture::read(record.picture->bytes);
        if (picture.isError()) {
            auto error = picture.error();
            error.message = "picture of " + record.name + ": " + error.message;
            return error;
        }
        // i also indexes m_controls because the first loop pushed one Control per record, in the
        // same order.
        form->m_controls[i].picture = picture.releaseValue();
    }
    // A timer stored enabled runs from the start.
    for (auto& c : form->m_controls) {
        // With the clock at 1000 and an interval of 250, the first tick is due at 1250; a zero
        // interval never arms.
        if (c.kind == ControlKind::Timer && c.enabled == True && c.interval > 0)
            c.dueAtMs = clock.nowMs() + c.interval;
    }
    return form;
}

const Control* Form::find(std::string_view name) const
{
    auto it = std::ranges::find(m_controls, name, &Control::name);
    return it == m_controls.end() ? nullptr : &*it;
}

Control* Form::findMutable(std::string_view name)
{
    return const_cast<Control*>(find(name));
}

static bool hasProperty(ControlKind kind, Property property)
{
    switch (property) {
    case Property::Visible:
        return kind != ControlKind::Timer && kind != ControlKind::Form;
    case Property::Enabled:
        return kind == ControlKind::Timer;
    }
    return false;
}

Status Form::check(std::string_view name, Property property, Access access, Control*& control)
{
    if (m_faultInjector) {
        // An injected negative status wins over the real lookup, even for a name that does not
        // exist.
        if (Status injected = m_faultInjector(name, property, access); injected < 0)
            return injected;
    }
    control = findMutable(name);
    if (!control)
        return StatusNoSuchControl;
    // Visible exists on every kind except Timer and Form, and Enabled only on Timer, so
    // writeEnabled on a button stops here.
    if (!hasProperty(control->kind, property))
        return StatusNoSuchProperty;
    return StatusOk;
}

Status Form::readVisible(std::string_view name, Boolean& value)
{
    Control* control = nullptr;
    if (Status status = check(name, Property::Visible, Access::Read, control); status < 0)
        return status;
    value = control->visible;
    return StatusOk;
}

Status Form::writeVisible(std::string_view name, Boolean value)
{
    Control* control = nullptr;
    if (Status status = check(name, Property::Visible, Access::Write, control); status < 0)
        return status;
    // Any nonzero value is stored as True, and onControlChanged fires only when the stored value
    // actually changes.
    Boolean normalized = value ? True : False;
    if (control->visible != normalized) {
        control->visible = normalized;
        if (onControlChanged)
            onControlChanged(*control);
    }
    return StatusOk;
}

Status Form::writeEnabled(std::string_view name, Boolean value)
{
    Control* control = nullptr;
    if (Status status = check(name, Property::Enabled, Access::Write, control); status < 0)
        return status;
    control->enabled = value ? True : False;
    // Turning a timer on (again) starts its count afresh; turning it off drops any tick.
    if (control->enabled == True && control->interval > 0)
        control->dueAtMs = m_clock.nowMs() + control->interval;
    else
        control->dueAtMs.reset();
    // Fires on every write, even an unchanged one, so a listener can read nextTimerDue again.
    if (onTimersChanged)
        onTimersChanged();
    return StatusOk;
}

void Form::raiseError(Status status, std::string_view name, Property property, Access access)
{
    const Control* control = find(name);
    throw RunTimeError(status, std::string(name), control ? kindName(control->kind) : "", property, access,
        m_runningProcedure);
}

void Form::bind(std::string procedure, std::function<void()> body)
{
    m_procedures[std::move(procedure)] = std::move(body);
}

void Form::dispatch(const std::string& procedure)
{
    auto it = m_procedures.find(procedure);
    if (it == m_procedures.end())
        return;
    // Kept so raiseError can name the procedure; cleared on both the normal and the RunTimeError
    // exit.
    m_runningProcedure = procedure;
    try {
        it->second();
    } catch (const RunTimeError& error) {
        m_runningProcedure.clear();
        if (onRunTimeError)
            onRunTimeError(error);
        return;
    }
    m_runningProcedure.clear();
}

void Form::click(std::string_view name)
{
    const Control* control = find(name);
    // Clicks on anything but a visible, enabled command button are ignored without a message.
    if (!control || control->kind != ControlKind::CommandButton || control->visible != True
        || control->enabled != True)
        return;
    dispatch(control->name + "_Click");
}

std::optional<std::int64_t> Form::nextTimerDue() const
{
    std::optional<std::int64_t> next;
    for (const auto& c : m_controls) {
        // The earliest armed deadline, or nothing when no timer is armed.
        if (c.dueAtMs && (!next || *c.dueAtMs < *next))
            next = c.dueAtMs;
    }
    return next;
}

void Form::advanceTo(std::int64_t nowMs)
{
    // One tick at a time, earliest first; a tick may switch timers on or off.
    for (;;) {
        Control* due = nullptr;
        for (auto& c : m_controls) {
            // The strict < means timers with equal deadlines fire in control order.
            if (c.dueAtMs && *c.dueAtMs <= nowMs && (!due || *c.dueAtMs < *due->dueAtMs))
                due = &c;
        }
        if (!due)
            break;
        *due->dueAtMs += due->interval;
        std::string name = due->name;
        dispatch(name + "_Timer");
    }
    if (onTimersChanged)
        onTimersChanged();
}

void Form::advanceClock()
{
    advanceTo(m_clock.nowMs());
}

} // namespace forms
