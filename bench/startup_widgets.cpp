// A second floor: the same window's buttons, text box and fonts, without its pictures.
// The gap between this and the bare window is what any window with text costs.
#include "first_paint.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("widgets");
    window.setFixedSize(558, 408);
    QFont font("Tahoma");
    font.setPixelSize(11);
    window.setFont(font);
    const struct {
        const char* caption;
        QRect box;
    } buttons[] = { { "Start", { 8, 368, 129, 33 } }, { "Next", { 8, 368, 129, 33 } }, { "OK", { 144, 368, 129, 33 } },
        { "IDEA BY", { 424, 368, 129, 33 } } };
    for (const auto& b : buttons)
        (new QPushButton(b.caption, &window))->setGeometry(b.box);
    (new QLineEdit(&window))->setGeometry(368, 408, 33, 25);
    QuitAfterFirstPaint quitter;
    window.installEventFilter(&quitter);
    window.show();
    return application.exec();
}
