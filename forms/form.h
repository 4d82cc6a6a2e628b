#pragma once

// forms/: our small forms runtime on Qt, built from a stored window description: the
// running form and its controls (this header), what the event procedures see of it
// (properties.h), timers on a clock that tests can step (clock.h), the native window
// (form_window.h), the player of stored pictures (picture.h) and font stand-ins.
//
// The running window: the window's properties and its controls with every property
// resolved (stored value or class default), the trick's only state (Visible and Enabled
// values), the timers, and the delivery of events to procedures bound by name.

#include "clock.h"
#include "formats/description.h"
#include "base/error_or.h"
#include "picture.h"
#include "properties.h"

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace forms {

inline constexpr int TwipsPerPixel = 15;

struct Control {
    std::string name;
    ControlKind kind = ControlKind::Image;
    int order = 0; // place in the description: an earlier control lies above a later one

    std::string caption;
    Box box;
    std::int32_t timerLeft = 0;
    std::int32_t timerTop = 0;
    Boolean visible = True;
    Boolean enabled = True;
    std::int32_t interval = 0;
    bool stretch = false;
    std::optional<std::int16_t> tabIndex;
    std::optional<FontDescription> font; // a control without a font uses the window's
    std::shared_ptr<const Picture> picture;

    // A timer's next tick, while it is enabled with an interval.
    std::optional<std::int64_t> dueAtMs;

    bool isWindowed() const { return kind == ControlKind::CommandButton || kind == ControlKind::TextBox; }
};

class Form final : public PropertyAccess {
public:
    // Builds the window from its description, giving every property not stored its class
    // default, decodes the icon and reads and checks every picture. A picture that does
    // not read is an error naming the control. The pictures take their pixels from the
    // bytes the description points into when they are first painted: `pictureStorage`
    // keeps those bytes alive; without it each picture keeps a copy of its own.
    static ErrorOr<std::unique_ptr<Form>> build(const WindowDescription&, Clock&,
        std::shared_ptr<const void> pictureStorage = nullptr);

    const std::string& name() const { return m_name; }
    const std::string& caption() const { return m_caption; }
    std::uint8_t borderStyle() const { return m_borderStyle; }
    bool maxButton() const { return m_maxButton; }
    bool minButton() const { return m_minButton; }
    std::uint8_t startUpPosition() const { return m_startUpPosition; }
    const ClientBox& clientBox() const { return m_clientBox; }
    const std::optional<FontDescription>& font() const { return m_font; }
    const QImage& icon() const { return m_icon; }

    const std::vector<Control>& controls() const { return m_controls; }
    const Control* find(std::string_view name) const;

    // Property operations (PropertyAccess).
    Status readVisible(std::string_view control, Boolean& value) override;
    Status writeVisible(std::string_view control, Boolean value) override;
    Status writeEnabled(std::string_view control, Boolean value) override;
    [[noreturn]] void raiseError(Status, std::string_view control, Property, Access) override;

    // Procedures are bound by name: control, underscore, event.
    void bind(std::string procedure, std::function<void()>);

    // Events. A click reaches a visible, enabled command button's Click procedure; a
    // clock advance delivers every timer tick that has come due, in time order.
    void click(std::string_view control);
    void advanceTo(std::int64_t nowMs);
    void advanceClock(); // to the clock's present
    std::optional<std::int64_t> nextTimerDue() const;
    Clock& clock() const { return m_clock; }

    // What the window that shows this form listens to.
    std::function<void(const Control&)> onControlChanged;
    std::function<void()> onTimersChanged;
    std::function<void(const RunTimeError&)> onRunTimeError;

    // Makes chosen property operations fail, to exercise the error paths. The injector
    // returns the status to report instead, or StatusOk to let the operation run.
    using FaultInjector = std::function<Status(std::string_view control, Property, Access)>;
    void setFaultInjector(FaultInjector injector) { m_faultInjector = std::move(injector); }

    explicit Form(Clock& clock) : m_clock(clock) { }

private:
    Control* findMutable(std::string_view name);
    Status check(std::string_view control, Property, Access, Control*&);
    void dispatch(const std::string& procedure);

    Clock& m_clock;
    std::string m_name;
    std::string m_caption;
    std::uint8_t m_borderStyle = 2;
    bool m_maxButton = true;
    bool m_minButton = true;
    std::uint8_t m_startUpPosition = 0;
    ClientBox m_clientBox;
    std::optional<FontDescription> m_font;
    QImage m_icon;
    std::vector<Control> m_controls;
    std::map<std::string, std::function<void()>, std::less<>> m_procedures;
    FaultInjector m_faultInjector;
    std::string m_runningProcedure;
};

} // namespace forms
