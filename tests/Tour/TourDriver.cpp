/*
 * Walks the running application as a person would: it finds shown widgets by name or text, clicks
 * and types through QTest, and captures each state as a picture with its check results. Lookups
 * return null when nothing matches, and the input methods turn that into a walk error instead of
 * stopping, so one missing widget does not end the tour. A message handler collects warnings in
 * shared lists behind a lock, and each recorded state takes those that arrived since the one
 * before. The handler therefore has to be installed before the walk starts.
 */
#include "TourDriver.h"

#include "Extensions/UIKit/UIColor.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMutex>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <array>

namespace Tour {

namespace {

// Guards both message lists, since Qt calls the handler on whichever thread logs.
QMutex messagesLock;
QStringList capturedMessages;
QtMessageHandler previousHandler = nullptr;

// What the headless platform itself says: the offscreen plugin has no window manager and no graphics
// device, and the machine that runs the tour no sound server. Listed in the index, not counted.
constexpr std::array headlessMessages{
    "This plugin does not support propagateSizeHints()",
    "PulseAudioService: pa_context_connect() failed",
    "QRhi* initializeRHI(QRhi*) : No RHI backend. Using CPU conversion.",
};

// Holds each headless message once, however often it is logged, and is not emptied when a state
// takes its messages.
QStringList capturedHeadlessMessages;

// Sorts a message into one of the two lists, then passes it on. A headless message must match the
// whole text exactly; with any other wording it counts like the rest. Debug and info messages are
// not kept, which is why walkError() can log through qInfo without its text also appearing among a
// state's messages.
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (std::ranges::find(headlessMessages, message) != headlessMessages.end()) {
        const QMutexLocker locker(&messagesLock);
        if (!capturedHeadlessMessages.contains(message)) {
            capturedHeadlessMessages.append(message);
        }
    } else if (type != QtDebugMsg && type != QtInfoMsg) {
        const QMutexLocker locker(&messagesLock);
        capturedMessages.append(message);
    }
    // Runs after the lock is released, so a handler that logs something itself does not block on
    // the mutex.
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

QString strippedMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

// The list is built on the first call and shared afterwards, so the reference stays valid and the
// green is the one read at that time. The contrast entries that carry a colour hold only on that
// background; the others hold on whatever lies behind the widget.
const std::vector<ScreenChecks::Allowance>& allowances()
{
    // The popups' and the modal's green buttons: white titles on the colour asset "green", as their look gives.
    const QColor green = UIColor::green();
    const QString onGreen = QStringLiteral("the green button look: a white title on the colour \"green\" (%1)")
                                .arg(green.name(QColor::HexRgb).toUpper());
    static const std::vector<ScreenChecks::Allowance> given{
        {QStringLiteral("tap"), QStringLiteral("closeButton"), QStringLiteral("PickerSheet"), QSize(24, 24),
         QStringLiteral("the close button of the previous-pictures and celebrity sheets is 24 x 24")},
        {QStringLiteral("contrast"),
         QStringLiteral("closeButton"),
         QStringLiteral("PickerSheet"),
         {},
         QStringLiteral("the close button of the previous-pictures and celebrity sheets is white at opacity 0.2")},
        {QStringLiteral("contrast"),
         QString(),
         QStringLiteral("PictureSelectionView"),
         {},
         QStringLiteral("a slot's person symbol and source icons are white at opacity 0.2")},
        {QStringLiteral("contrast"), QStringLiteral("closeButton"), QStringLiteral("contentView"), {}, onGreen, green},
        {QStringLiteral("contrast"), QStringLiteral("actionButton"), QStringLiteral("contentView"), {}, onGreen, green},
        {QStringLiteral("contrast"), QStringLiteral("actionButton"), QStringLiteral("modalView"), {}, onGreen, green},
        {QStringLiteral("contrast"),
         QStringLiteral("iconImageView"),
         QStringLiteral("contentView"),
         {},
         QStringLiteral("the error popup's icon is the system orange of its red template, on the white card"),
         QColor(255, 149, 0)},
        {QStringLiteral("tap"), QStringLiteral("watermarkSwitch"), QStringLiteral("ResultView"), QSize(51, 31),
         QStringLiteral("the watermark switch is the platform's switch, 51 x 31, in its row of 60 padded 15 above "
                        "and below")},
        {QStringLiteral("tap"),
         ScreenChecks::Allowance::anyName,
         QStringLiteral("QFileDialog"),
         {},
         QStringLiteral("the photo library is the desktop's own file dialog, with the desktop's mouse-sized "
                        "controls; the app gives it its colours, not its layout")},
    };
    return given;
}

Driver::Driver(QDir folder)
    : m_folder(std::move(folder))
{
}

// To be called once: a second call would store captureMessage as its own predecessor, and every
// message would then call itself without end.
void Driver::installMessageCapture()
{
    previousHandler = qInstallMessageHandler(captureMessage);
}

QStringList Driver::takeMessages()
{
    const QMutexLocker locker(&messagesLock);
    // Reads and empties the list under one lock, so a message logged meanwhile is neither lost nor
    // handed out twice.
    return std::exchange(capturedMessages, {});
}

QStringList Driver::headlessPlatformMessages()
{
    const QMutexLocker locker(&messagesLock);
    return capturedHeadlessMessages;
}

// The first visible main window, or null while there is none. It is looked up on each call, so the
// driver holds no pointer that could outlive a window.
QMainWindow* Driver::window() const
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<QMainWindow*>(top); main != nullptr && main->isVisible()) {
            return main;
        }
    }
    return nullptr;
}

void Driver::settle(int milliseconds)
{
    // Keeps the event loop running while it waits, so timers, animations and repaints go on; a
    // plain sleep would freeze them.
    QTest::qWait(milliseconds);
}

// Asks the condition first, so one that already holds returns at once, even with a timeout of 0.
// The deadline is looked at only after a failed try: with 120 ms the tries fall at about 0, 50,
// 100 and 150 ms, and the error follows the last.
bool Driver::waitFor(const std::function<bool()>& done, int timeoutMs, const QString& what)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            walkError(QStringLiteral("waited %1 ms for %2").arg(timeoutMs).arg(what));
            return false;
        }
        QTest::qWait(50);
    }
    return true;
}

// Lists each visible top-level widget followed by its descendants that a person can see. A dialog
// with a parent window may appear twice, as a child of that window and as a window itself; the
// lookups take the first match, so this does not disturb them.
std::vector<QWidget*> Driver::shownWidgets() const
{
    std::vector<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) {
            continue;
        }
        shown.push_back(top);
        for (QWidget* widget : top->findChildren<QWidget*>()) {
            if (ScreenChecks::isShown(widget)) {
                shown.push_back(widget);
            }
        }
    }
    return shown;
}

QWidget* Driver::widgetNamed(const QString& objectName) const
{
    const auto widgets = shownWidgets();
    const auto found = std::ranges::find_if(widgets, [&](QWidget* w) { return w->objectName() == objectName; });
    return found == widgets.end() ? nullptr : *found;
}

// Compares without regard to case, after removing ampersands and outer spaces from the widget's
// text but not from the argument: "&Create" is found by "create". Besides buttons it reads the
// "text" property, so labels and line edits match too, the latter by what has been typed into
// them.
QWidget* Driver::widgetWithText(const QString& text) const
{
    for (QWidget* widget : shownWidgets()) {
        QString shown;
        if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
            shown = button->text();
        } else if (const QVariant property = widget->property("text"); property.typeId() == QMetaType::QString) {
            shown = property.toString();
        }
        if (strippedMnemonic(shown).trimmed().compare(text, Qt::CaseInsensitive) == 0) {
            return widget;
        }
    }
    return nullptr;
}

bool Driver::tap(QWidget* widget, const QString& what)
{
    // Null goes on to tapAt(), so the error is written in one place. The centre is in the widget's
    // own coordinates, (49, 21) for a button of 100 by 44.
    return widget != nullptr ? tapAt(widget, widget->rect().center(), what) : tapAt(nullptr, {}, what);
}

// True means that the click was sent, not that anything reacted; a caller that needs the effect
// has to wait for it.
bool Driver::tapAt(QWidget* widget, QPoint point, const QString& what)
{
    if (widget == nullptr) {
        walkError(QStringLiteral("nothing to tap: %1").arg(what));
        return false;
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    return true;
}

bool Driver::tapNamed(const QString& objectName)
{
    return tap(widgetNamed(objectName), objectName);
}

bool Driver::tapText(const QString& text)
{
    return tap(widgetWithText(text), QStringLiteral("\"%1\"").arg(text));
}

void Driver::typeText(QWidget* widget, const QString& text)
{
    if (widget == nullptr) {
        walkError(QStringLiteral("nothing to type \"%1\" into").arg(text));
        return;
    }
    // Nothing is cleared first, so text already in the field stays and the new characters are
    // added to it.
    widget->setFocus();
    QTest::keyClicks(widget, text);
}

void Driver::capture(const QString& state)
{
    QMainWindow* main = window();
    if (main == nullptr) {
        walkError(QStringLiteral("no window for %1").arg(state));
        return;
    }
    // Gives pending layout and paint events time to run before the grab.
    settle(50);
    const QImage windowPicture = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ScreenChecks::Result checks = ScreenChecks::check(main, windowPicture, main->rect(), allowances());
    // Dialogs are windows of their own: each is checked on its own picture and drawn into the state's, which
    // takes in the whole of each. A file dialog needs more room than the window and lies inside the screen;
    // every other dialog lies inside the window.
    std::vector<std::pair<QWidget*, QPoint>> dialogs;
    // In the main window's coordinates, with its corner at 0,0, and growing with each dialog. With
    // a window of 400 by 800 and a dialog of 500 by 300 at (-50, 100), it becomes 500 by 800
    // starting at (-50, 0).
    QRect shown = main->rect();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != main && top->isVisible()) {
            const QPoint offset = top->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0));
            dialogs.emplace_back(top, offset);
            shown |= QRect(offset, top->size());
        }
    }
    QImage picture(shown.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // Moves the origin so that nothing has a negative place: in the same example the window is
    // drawn at (50, 0) and the dialog at (0, 100).
    painter.drawImage(-shown.topLeft(), windowPicture);
    for (const auto& [top, offset] : dialogs) {
        const QImage dialog = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The limits are needed in the dialog's own coordinates. For a dialog at (40, 100) in a
        // window of 400 by 800 they are the rectangle of 400 by 800 that starts at (-40, -100).
        const QRect bounds = qobject_cast<QFileDialog*>(top) != nullptr
                                 ? top->screen()->availableGeometry().translated(-top->mapToGlobal(QPoint(0, 0)))
                                 : QRect(-offset, main->size());
        ScreenChecks::Result own = ScreenChecks::check(top, dialog, bounds, allowances());
        checks.widgetsChecked += own.widgetsChecked;
        checks.violations.insert(checks.violations.end(), own.violations.begin(), own.violations.end());
        checks.exemptions.insert(checks.exemptions.end(), own.exemptions.begin(), own.exemptions.end());
        painter.drawImage(offset - shown.topLeft(), dialog);
    }
    // The painter has to let go of the picture before it is moved into record().
    painter.end();
    record(state, std::move(picture), std::move(checks));
}

// Numbers the file by its place in the walk: after four recorded states the next, "home", becomes
// "05-home.png". A picture that cannot be written is a walk error, but the state is kept with its
// checks and messages, so the numbering goes on.
void Driver::record(const QString& state, QImage picture, ScreenChecks::Result checks)
{
    const QString fileName = QStringLiteral("%1-%2.png").arg(m_states.size() + 1, 2, 10, QLatin1Char('0')).arg(state);
    if (!picture.save(m_folder.filePath(fileName))) {
        walkError(QStringLiteral("could not write %1").arg(fileName));
    }
    m_states.push_back({state, fileName, std::move(checks), takeMessages()});
}

void Driver::walkError(const QString& message)
{
    m_walkErrors.append(message);
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    qInfo("tour: %s", qPrintable(message));
}

// Unlike record(), this lists a picture only once it has been written; a null image and a failed
// save end in the same error.
void Driver::keepPicture(const QString& fileName, const QImage& picture, const QString& what)
{
    if (picture.isNull() || !picture.save(m_folder.filePath(fileName))) {
        walkError(QStringLiteral("no picture for %1").arg(what));
        return;
    }
    m_pictures.emplace_back(fileName, what);
}

// Writes one line for each widget Qt calls visible, indented by one space for each parent up to
// its window. Those a person still cannot see, being faded out or covered, are marked "(hidden)",
// which helps to tell why a lookup passed over them.
QString Driver::dumpTree() const
{
    QString dump;
    std::vector<QWidget*> visible;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) {
            visible.push_back(top);
            for (QWidget* widget : top->findChildren<QWidget*>()) {
                if (widget->isVisible()) {
                    visible.push_back(widget);
                }
            }
        }
    }
    for (QWidget* widget : visible) {
        int depth = 0;
        for (QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
            ++depth;
        }
        dump += QString(depth, QLatin1Char(' ')) +
                (ScreenChecks::isShown(widget) ? QString() : QStringLiteral("(hidden) ")) +
                ScreenChecks::describe(widget, widget->window()) + QLatin1Char('\n');
    }
    return dump;
}

} // namespace Tour
