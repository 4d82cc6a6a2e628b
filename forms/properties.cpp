/*
 * Builds the message a RunTimeError carries from the status, access, property, control, class and
 * procedure, using the status and property words defined here.
 */
#include "properties.h"

namespace forms {

const char* statusText(Status status)
{
    switch (status) {
    case StatusOk: return "no error";
    case StatusNoSuchControl: return "the window has no control of that name";
    case StatusNoSuchProperty: return "the control's class has no such property";
    // StatusFailed and any status not listed above, negative or not, get this text.
    default: return "the property operation failed";
    }
}

const char* propertyName(Property property)
{
    switch (property) {
    case Property::Visible: return "Visible";
    case Property::Enabled: return "Enabled";
    }
    return "unknown";
}

static std::string describeRunTimeError(Status status, const std::string& control, const std::string& controlClass,
    Property property, Access access, const std::string& procedure)
{
    // For status -2 while reading Visible of Check1, class CheckBox, in Form_Load, the text has
    // two lines: the status line, then "Reading Visible of Check1 (CheckBox) in Form_Load."
    std::string text = "Run-time error " + std::to_string(status) + ": " + statusText(status) + ".\n";
    text += std::string(access == Access::Read ? "Reading " : "Writing ") + propertyName(property) + " of "
        + control + (controlClass.empty() ? "" : " (" + controlClass + ")");
    if (!procedure.empty())
        text += " in " + procedure;
    return text + ".";
}

// The base message is built from the arguments first, because the base is constructed before the
// fields, so moving the strings into the fields afterwards does not empty the message.
RunTimeError::RunTimeError(Status status, std::string control, std::string controlClass, Property property,
    Access access, std::string procedure)
    : std::runtime_error(describeRunTimeError(status, control, controlClass, property, access, procedure))
    , m_status(status)
    , m_control(std::move(control))
    , m_class(std::move(controlClass))
    , m_property(property)
    , m_access(access)
    , m_procedure(std::move(procedure))
{
}

} // namespace forms
