#pragma once

// What an event procedure sees of the runtime: property operations on controls reached
// by name, each returning a status, and the error routine for a failing status. Nothing
// here depends on the windowing toolkit.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace forms {

// Boolean property values: true is all bits set.
using Boolean = std::int16_t;
inline constexpr Boolean True = -1;
inline constexpr Boolean False = 0;

// Every property operation returns a status; negative means it failed.
using Status = std::int32_t;
inline constexpr Status StatusOk = 0;
inline constexpr Status StatusFailed = -1;
inline constexpr Status StatusNoSuchControl = -2;
inline constexpr Status StatusNoSuchProperty = -3;

const char* statusText(Status);

enum class Property : std::uint8_t { Visible, Enabled };
enum class Access : std::uint8_t { Read, Write };
const char* propertyName(Property);

// Raised by the error routine; it leaves the event procedure and is reported by the runtime.
class RunTimeError : public std::runtime_error {
public:
    RunTimeError(Status, std::string control, std::string controlClass, Property, Access, std::string procedure);

    Status status() const { return m_status; }
    const std::string& control() const { return m_control; }
    const std::string& controlClass() const { return m_class; }
    Property property() const { return m_property; }
    Access access() const { return m_access; }
    const std::string& procedure() const { return m_procedure; }

private:
    Status m_status;
    std::string m_control;
    std::string m_class;
    Property m_property;
    Access m_access;
    std::string m_procedure;
};

class PropertyAccess {
public:
    virtual ~PropertyAccess() = default;

    virtual Status readVisible(std::string_view control, Boolean& value) = 0;
    virtual Status writeVisible(std::string_view control, Boolean value) = 0;
    virtual Status writeEnabled(std::string_view control, Boolean value) = 0;

    // The runtime's error routine: raises a RunTimeError for the failing status.
    [[noreturn]] virtual void raiseError(Status, std::string_view control, Property, Access) = 0;
};

} // namespace forms
