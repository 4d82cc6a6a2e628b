// Form1's window in-process, on the offscreen platform: size, places, stacking, tab
// order, clicks and what is painted.

#include "app/velquora.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Test fixture that opens the program on a manual clock and shows its window. Each test builds its
// own, so no state carries from one test to the next; checks read the form model and the Qt
// widgets side by side.
struct Window {
    // Declared before velquora, so the clock is constructed before openVelquora receives it and is
    // destroyed only after the program that uses it.
    forms::ManualClock clock;
    std::unique_ptr<app::Velquora> velquora;

    Window()
    {
        auto opened = app::openVelquora(clock);
        // A failed open throws out of the constructor, so the test stops there instead of
        // dereferencing an empty velquora later.
        if (opened.isError())
            throw std::runtime_error(opened.error().describe());
        velquora = opened.releaseValue();
        // Child widgets report isVisible as true only once their top-level window is shown, and
        // the click test relies on that.
        velquora->window->show();
    }
    forms::FormWindow& window() const { return *velquora->window; }
    forms::Form& form() const { return *velquora->form; }
    // Gives null for a control that has no widget of its own, such as Label1.
    QWidget* widget(const char* name) const { return window().widgetFor(name); }
    // Reads the model's property rather than a widget, so it also works for controls that have no
    // widget.
    bool visible(const char* name) const { return form().find(name)->visible == forms::True; }
    // Timer work happens only when a test calls this, so each test decides exactly when it runs.
    // The clock moves first so that advanceClock sees the new time.
    void wait(int ms)
    {
        clock.advance(ms);
        form().advanceClock();
    }
    // RGB32 drops alpha, so pixels compare alike whatever format the grab comes back in.
    QImage grab() const { return window().grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Size, minimum and maximum are all 558 × 408, so the window cannot be resized; the maximize
// button is absent while minimize and close remain.
TEST(FormWindow, IsAFixedSizeWindowWithItsTitle)
{
    Window w;
    EXPECT_EQ(w.window().windowTitle(), "Velquora - Orbenski");
    EXPECT_EQ(w.window().size(), QSize(558, 408));
    EXPECT_EQ(w.window().minimumSize(), QSize(558, 408));
    EXPECT_EQ(w.window().maximumSize(), QSize(558, 408));
    auto flags = w.window().windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w.window().font().family(), "Tahoma");
    EXPECT_EQ(w.window().font().pixelSize(), 11);
}

TEST(FormWindow, MissingFacesGetTheirClosestFreeSubstitutes)
{
    Window w;
    struct Face {
        const char* asked;
        const char* standIn;
    };
    // Only a face missing from the system is checked; where Tahoma or Verdana is installed, that
    // entry is skipped.
    for (const Face face : { Face { "Tahoma", "DejaVu Sans Condensed" }, Face { "Verdana", "DejaVu Sans" } }) {
        if (QFontDatabase::hasFamily(face.asked))
            continue;
        EXPECT_EQ(QFontInfo(QFont(face.asked)).family(), face.standIn) << face.asked;
    }
    // Whatever face stands in, a button still gets the 11-pixel size set on the window.
    EXPECT_EQ(QFontInfo(w.widget("Command1")->font()).pixelSize(), 11);
}

TEST(FormWindow, ControlsStandInTheirPlacesInPixels)
{
    struct Place {
        const char* control;
        QRect pixels;
    };
    // Command1 and Command2 share one rectangle; after a click on Command1, only Command2 of the
    // two is visible.
    const Place places[] = {
        { "Command1", { 8, 368, 129, 33 } }, { "Command2", { 8, 368, 129, 33 } },
        { "Command3", { 144, 368, 129, 33 } }, { "Command4", { 424, 368, 129, 33 } },
        { "Text1", { 368, 408, 33, 25 } }, { "Label1", { 336, 136, 177, 57 } },
        { "Image1", { 8, 8, 545, 353 } }, { "Image2", { 56, 480, 321, 369 } },
        { "Image3", { 456, 24, 97, 33 } }, { "Image4", { 112, 56, 378, 273 } },
        { "Image5", { 408, 216, 98, 98 } }, { "big1", { 8, 8, 285, 336 } },
        { "big2", { 8, 8, 304, 352 } }, { "big5", { 8, 8, 304, 352 } },
        { "sm1", { 336, 24, 56, 24 } }, { "sm5", { 336, 24, 56, 24 } },
    };
    Window w;
    for (const auto& place : places) {
        SCOPED_TRACE(place.control);
        const forms::Control* control = w.form().find(place.control);
        ASSERT_NE(control, nullptr);
        // Every control's model box is checked in pixels, and only controls that have a widget
        // also have their Qt geometry compared.
        EXPECT_EQ(forms::pixelRect(control->box), place.pixels);
        if (QWidget* widget = w.widget(place.control)) {
            EXPECT_EQ(widget->geometry(), place.pixels);
        }
    }
}

TEST(FormWindow, ButtonsAndTextBoxStackInDescriptionOrder)
{
    Window w;
    auto children = w.window().children();
    // Position among the window's children, which Qt keeps in creation order. A control without a
    // widget gives -1 and fails its comparison.
    auto depth = [&](const char* name) { return children.indexOf(w.widget(name)); };
    // A later child lies above an earlier one.
    EXPECT_GT(depth("Command4"), depth("Text1"));
    EXPECT_GT(depth("Text1"), depth("Command3"));
    EXPECT_GT(depth("Command3"), depth("Command2"));
    EXPECT_GT(depth("Command2"), depth("Command1"));
}

TEST(FormWindow, TabOrderAndInitialFocus)
{
    Window w;
    std::vector<QString> chain;
    QWidget* widget = w.widget("Command1");
    // Follows Qt's focus chain from Command1 until five named widgets are collected; the do-while
    // steps over unnamed widgets in the chain.
    for (int i = 0; i < 5; ++i) {
        chain.push_back(widget->objectName());
        do
            widget = widget->nextInFocusChain();
        while (widget->objectName().isEmpty());
    }
    EXPECT_EQ(chain, (std::vector<QString> { "Command1", "Command2", "Command3", "Text1", "Command4" }));
    EXPECT_EQ(w.window().focusWidget(), w.widget("Command1"));
    EXPECT_EQ(w.form().find("Label1")->tabIndex, 4); // it never takes the focus: it is painted, not a widget
    EXPECT_EQ(w.widget("Label1"), nullptr);
}

// Clicks go through Qt mouse events on the widgets, not through form().click.
TEST(FormWindow, ButtonClicksRunTheTrick)
{
    Window w;
    QTest::mouseClick(w.widget("Command1"), Qt::LeftButton);
    EXPECT_FALSE(w.visible("Image1"));
    EXPECT_FALSE(w.widget("Command1")->isVisible());
    EXPECT_TRUE(w.widget("Command2")->isVisible());
    EXPECT_TRUE(w.widget("Command3")->isVisible());
    QTest::mouseClick(w.widget("Command3"), Qt::LeftButton);
    EXPECT_TRUE(w.visible("sm1"));
    QTest::mouseClick(w.widget("Command2"), Qt::LeftButton);
    EXPECT_TRUE(w.visible("big2"));
    EXPECT_FALSE(w.visible("sm1"));
    QTest::mouseClick(w.widget("Command4"), Qt::LeftButton);
    EXPECT_TRUE(w.visible("Image4"));
}

TEST(FormWindow, ClicksOutsideTheButtonsChangeNothing)
{
    Window w;
    QTest::mouseClick(w.widget("Command1"), Qt::LeftButton);
    QTest::mouseClick(w.widget("Command3"), Qt::LeftButton);
    w.wait(500);
    // auto drops the reference, so this is a copy taken before the clicks. It is compared with the
    // live list index by index, which needs the same order and length.
    auto before = w.form().controls();
    // On the card, the swatch, the message, the face, the empty box and bare client area.
    for (QPoint at : { QPoint(100, 100), QPoint(350, 30), QPoint(400, 160), QPoint(450, 250), QPoint(500, 40),
             QPoint(540, 300) })
        QTest::mouseClick(&w.window(), Qt::LeftButton, {}, at);
    const auto& after = w.form().controls();
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].visible, before[i].visible) << after[i].name;
        EXPECT_EQ(after[i].enabled, before[i].enabled) << after[i].name;
    }
}

TEST(FormWindow, MessageIsPaintedOnlyWhileVisible)
{
    Window w;
    // Counts pixels darker than grey level 96 inside the rectangle, its edges included.
    auto darkPixels = [](const QImage& image, QRect area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(image.pixel(x, y)) < 96;
        return n;
    };
    // The same rectangle as Label1's place.
    const QRect message(336, 136, 177, 57);
    QTest::mouseClick(w.widget("Command1"), Qt::LeftButton);
    QTest::mouseClick(w.widget("Command3"), Qt::LeftButton);
    // Right after the clicks nothing is drawn there; the text appears once 500 ms pass and is gone
    // after another 500 ms.
    EXPECT_EQ(darkPixels(w.grab(), message), 0);
    w.wait(500);
    QImage shown = w.grab();
    EXPECT_GT(darkPixels(shown, message), 200);
    // The box is filled in the button face colour, like the client area around it.
    EXPECT_EQ(shown.pixel(message.right() - 1, message.bottom() - 1), shown.pixel(message.right() + 5, message.bottom() + 5));
    w.wait(500);
    EXPECT_EQ(darkPixels(w.grab(), message), 0);
}

} // namespace

namespace {

// A run-time error is reported in a box that leaves the window usable, so that closing
// the window still ends the program; one report at a time, the next after it is closed.
TEST(FormWindow, RunTimeErrorReportLeavesTheWindowUsableOneAtATime)
{
    Window w;
    // Every access to Label1 fails, so each timer tick that touches it raises a run-time error.
    w.form().setFaultInjector([](std::string_view control, forms::Property, forms::Access) {
        return control == "Label1" ? forms::StatusFailed : forms::StatusOk;
    });
    // Only shown boxes count, so a report closed by accept drops out even if the object still
    // exists.
    auto openReports = [&] {
        QList<QMessageBox*> open;
        for (auto* box : w.window().findChildren<QMessageBox*>()) {
            if (box->isVisible())
                open.push_back(box);
        }
        return open;
    };
    // A modal report would block the event processing below: close any and count it.
    int modalBoxes = 0;
    QTimer closer;
    // Timer events are handled only during event processing, so the closer acts inside wait and
    // processEvents; a count of 0 afterwards shows that no report was modal.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++modalBoxes;
            modal->close();
        }
    });
    closer.start(10);

    w.form().click("Command1");
    w.form().click("Command3");
    w.wait(500);
    w.wait(500); // fails again before the first report is up
    // Lets the queued report appear before the boxes are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(openReports().size(), 1);
    QMessageBox* report = openReports().front();
    EXPECT_EQ(modalBoxes, 0);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    EXPECT_TRUE(report->text().contains("Label1")) << report->text().toStdString();
    EXPECT_TRUE(report->text().contains("Timer1_Timer")) << report->text().toStdString();

    // Once the report is closed, the next failing tick raises a new one.
    report->accept();
    EXPECT_TRUE(openReports().isEmpty());
    w.wait(500);
    QCoreApplication::processEvents();
    EXPECT_EQ(openReports().size(), 1);
}

} // namespace
