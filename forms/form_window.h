#pragma once

// Shows a Form as a native window: command buttons and text boxes as child widgets
// above everything else, pictures and labels painted back to front, and the form's
// timers driven from the event loop.

#include "form.h"

#include <QFont>
#include <QTimer>
#include <QWidget>

#include <map>
#include <string>

namespace forms {

QFont toQFont(const FontDescription&);
QRect pixelRect(const Box&);
// Where a windowless control paints: its box, or its picture's natural size when unstretched.
QRect paintedRect(const Control&);

class FormWindow : public QWidget {
    Q_OBJECT
public:
    explicit FormWindow(Form&, QWidget* parent = nullptr);

    Form& form() const { return m_form; }
    // The widget of a command button or text box, for tests.
    QWidget* widgetFor(std::string_view control) const;
    // Paints the client area as it stands; used for the window itself and by tests.
    void paintClientArea(QPainter&, const QRect& clip) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void createChildWidgets();
    void controlChanged(const Control&);
    void scheduleNextTick();
    void reportRunTimeError(const RunTimeError&);

    Form& m_form;
    std::map<std::string, QWidget*, std::less<>> m_widgets;
    QTimer m_tickTimer;
    bool m_reportingError = false;
    bool m_focusGiven = false;
};

} // namespace forms
