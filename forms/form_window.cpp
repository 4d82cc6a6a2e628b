#include "form_window.h"

#include "fonts.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace forms {

QFont toQFont(const FontDescription& description)
{
    QFont font(QString::fromStdString(description.name));
    // Sizes are kept in pixels at 96 dots per inch, the scale every position is in.
    double points = description.sizeTenThousandthsPt / 10000.0;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(description.weight, 1, 1000)));
    font.setItalic(description.style & 0x02);
    font.setUnderline(description.style & 0x04);
    font.setStrikeOut(description.style & 0x08);
    return font;
}

static int toPixels(int twips)
{
    return static_cast<int>(std::lround(twips / static_cast<double>(TwipsPerPixel)));
}

QRect pixelRect(const Box& box)
{
    return QRect(toPixels(box.left), toPixels(box.top), toPixels(box.width), toPixels(box.height));
}

QRect paintedRect(const Control& control)
{
    QRect box = pixelRect(control.box);
    if (control.kind == ControlKind::Image && control.picture && !control.stretch) {
        QSize frame = control.picture->frameTwips();
        return QRect(box.topLeft(),
            QSize(static_cast<int>(std::ceil(frame.width() / double(TwipsPerPixel))),
                static_cast<int>(std::ceil(frame.height() / double(TwipsPerPixel)))));
    }
    return box;
}

FormWindow::FormWindow(Form& form, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
{
    installFontSubstitutes();
    setWindowTitle(QString::fromStdString(form.caption()));
    if (!form.icon().isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(form.icon())));
    if (form.font())
        setFont(toQFont(*form.font()));

    QSize client(toPixels(form.clientBox().width), toPixels(form.clientBox().height));
    resize(client);
    // Every border style but the sizable one keeps the window at its designed size.
    if (form.borderStyle() != 2)
        setFixedSize(client);
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint;
    if (form.minButton())
        flags |= Qt::WindowMinimizeButtonHint;
    if (form.maxButton() && form.borderStyle() == 2)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);

    // The client area and the label take the button face colour.
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    setAutoFillBackground(true);

    createChildWidgets();

    form.onControlChanged = [this](const Control& c) { controlChanged(c); };
    form.onTimersChanged = [this] { scheduleNextTick(); };
    form.onRunTimeError = [this](const RunTimeError& e) { reportRunTimeError(e); };

    m_tickTimer.setSingleShot(true);
    m_tickTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_tickTimer, &QTimer::timeout, this, [this] { m_form.advanceClock(); });
    scheduleNextTick();
}

void FormWindow::createChildWidgets()
{
    std::vector<std::pair<int, QWidget*>> tabOrder;
    // Earlier controls lie above later ones: create from the bottom up so that each new
    // sibling stacks on top.
    const auto& controls = m_form.controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        const Control& c = *it;
        QWidget* widget = nullptr;
        if (c.kind == ControlKind::CommandButton) {
            auto* button = new QPushButton(QString::fromStdString(c.caption), this);
            button->setAutoDefault(false);
            button->setDefault(false);
            button->setFocusPolicy(Qt::StrongFocus);
            std::string name = c.name;
            connect(button, &QPushButton::clicked, this, [this, name] { m_form.click(name); });
            widget = button;
        } else if (c.kind == ControlKind::TextBox) {
            auto* edit = new QLineEdit(this);
            edit->setFrame(true);
            widget = edit;
        } else {
            continue;
        }
        widget->setObjectName(QString::fromStdString(c.name));
        if (c.font)
            widget->setFont(toQFont(*c.font));
        widget->setGeometry(pixelRect(c.box));
        widget->setVisible(c.visible == True);
        widget->raise();
        m_widgets.emplace(c.name, widget);
        if (c.tabIndex)
            tabOrder.emplace_back(*c.tabIndex, widget);
    }
    std::ranges::sort(tabOrder, {}, &std::pair<int, QWidget*>::first);
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
}

QWidget* FormWindow::widgetFor(std::string_view control) const
{
    auto it = m_widgets.find(control);
    return it == m_widgets.end() ? nullptr : it->second;
}

void FormWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_focusGiven)
        return;
    m_focusGiven = true;
    // The focus starts on the first control in tab order that can take it.
    std::vector<const Control*> candidates;
    for (const auto& c : m_form.controls()) {
        if (c.isWindowed() && c.tabIndex && c.visible == True)
            candidates.push_back(&c);
    }
    auto first = std::ranges::min_element(candidates, {}, [](const Control* c) { return *c->tabIndex; });
    if (first != candidates.end())
        widgetFor((*first)->name)->setFocus(Qt::OtherFocusReason);
}

void FormWindow::controlChanged(const Control& c)
{
    if (QWidget* widget = widgetFor(c.name)) {
        widget->setVisible(c.visible == True);
        return;
    }
    if (c.kind != ControlKind::Timer)
        update(paintedRect(c));
}

static QRectF pictureTarget(const Control& c)
{
    return c.stretch ? QRectF(pixelRect(c.box))
                     : QRectF(paintedRect(c).topLeft(), QSizeF(c.picture->frameTwips()) / double(TwipsPerPixel));
}

void FormWindow::paintClientArea(QPainter& painter, const QRect& clip) const
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Front to back first: a control wholly beneath what the controls above it cover is
    // not painted, so a picture that nobody can see is never made ready.
    std::vector<const Control*> shown;
    QRegion covered;
    for (const Control& c : m_form.controls()) {
        if (c.visible != True || c.isWindowed() || c.kind == ControlKind::Timer)
            continue;
        const QRect area = paintedRect(c).intersected(clip);
        if (area.isEmpty() || QRegion(area).subtracted(covered).isEmpty())
            continue;
        if (c.kind == ControlKind::Image) {
            if (!c.picture)
                continue;
            covered += c.picture->rendered(painter, pictureTarget(c)).opaque;
        } else if (c.kind == ControlKind::Label) {
            covered += area; // opaque: filled with its back colour
        }
        shown.push_back(&c);
    }
    // Then back to front: the last in the description is the lowest.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const Control& c = **it;
        const QRect area = paintedRect(c);
        if (c.kind == ControlKind::Image) {
            c.picture->paintRendered(painter, pictureTarget(c));
        } else if (c.kind == ControlKind::Label) {
            painter.save();
            painter.fillRect(area, palette().color(QPalette::Button));
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.setFont(c.font ? toQFont(*c.font) : font());
            painter.setClipRect(area);
            painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(c.caption));
            painter.restore();
        }
    }
}

void FormWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    paintClientArea(painter, event->rect());
}

void FormWindow::scheduleNextTick()
{
    auto due = m_form.nextTimerDue();
    if (!due) {
        m_tickTimer.stop();
        return;
    }
    auto wait = std::max<std::int64_t>(0, *due - m_form.clock().nowMs());
    m_tickTimer.start(static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
}

void FormWindow::reportRunTimeError(const RunTimeError& error)
{
    // Reported once the event has been handled, one report at a time: errors raised
    // while a report is open are not stacked up. The report does not block the window,
    // so that closing the window ends the program at once even while a report is open
    // (a modal box would swallow the close, and a timer that fails on every tick would
    // open a new one after each dismissal).
    if (m_reportingError)
        return;
    m_reportingError = true;
    QString text = QString::fromStdString(error.what());
    QMetaObject::invokeMethod(this, [this, text] {
        auto* report = new QMessageBox(QMessageBox::Critical, windowTitle(), text, QMessageBox::Ok, this);
        report->setWindowModality(Qt::NonModal);
        report->setAttribute(Qt::WA_DeleteOnClose);
        connect(report, &QMessageBox::finished, this, [this] { m_reportingError = false; });
        report->show();
    }, Qt::QueuedConnection);
}

} // namespace forms
