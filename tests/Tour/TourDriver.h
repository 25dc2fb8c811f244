#pragma once

#include "ScreenChecks.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QMainWindow;

namespace Tour {

// One screen state the tour showed: its picture and what the checks found on it.
struct StateRecord {
    QString name;
    QString picture; // file name under the tour folder
    ScreenChecks::Result checks;
    QStringList warnings; // what Qt printed since the previous state
};

// Drives the running application as a person would: finds widgets by object name or text, taps them,
// waits for the screen to settle, and records each state as a picture with its checks.
class Driver {
public:
    explicit Driver(QDir folder);

    QMainWindow* window() const;
    QDir folder() const { return m_folder; }

    // Lets the application run for `milliseconds`.
    void settle(int milliseconds = 400);
    // Lets the application run until `done` holds; false and a walk error after `timeoutMs`.
    bool waitFor(const std::function<bool()>& done, int timeoutMs, const QString& what);

    // Every widget a person sees now: shown, not faded out, in a window that shows.
    std::vector<QWidget*> shownWidgets() const;
    // The shown widget with this object name, or whose text is `text`; null when none shows.
    QWidget* widgetNamed(const QString& objectName) const;
    QWidget* widgetWithText(const QString& text) const;
    template <typename T> T* shown() const
    {
        for (QWidget* widget : shownWidgets()) {
            if (auto* found = qobject_cast<T*>(widget)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> allShown() const
    {
        std::vector<T*> found;
        for (QWidget* widget : shownWidgets()) {
            if (auto* typed = qobject_cast<T*>(widget)) {
                found.push_back(typed);
            }
        }
        return found;
    }

    // Taps the widget at its centre (or at `point` in its coordinates); false when it is missing.
    bool tap(QWidget* widget, const QString& what);
    bool tapAt(QWidget* widget, QPoint point, const QString& what);
    bool tapNamed(const QString& objectName);
    bool tapText(const QString& text);
    void typeText(QWidget* widget, const QString& text);

    // Pictures the window (and any dialog over it), checks it and keeps the record.
    void capture(const QString& state);

    void walkError(const QString& message);
    const QStringList& walkErrors() const { return m_walkErrors; }
    const std::vector<StateRecord>& states() const { return m_states; }
    // Pictures the walk produced besides the screens: (file name, what it is).
    void keepPicture(const QString& fileName, const QImage& picture, const QString& what);
    const std::vector<std::pair<QString, QString>>& pictures() const { return m_pictures; }

    // For the checks: the widget tree, for a person reading a failed walk.
    QString dumpTree() const;

    // Messages Qt printed; the tour hands them to the state recorded next.
    static void installMessageCapture();
    static QStringList takeMessages();
    // The messages of the headless platform itself, which the tour does not count.
    static QStringList headlessPlatformMessages();

private:
    void record(const QString& state, QImage picture, ScreenChecks::Result checks);

    QDir m_folder;
    std::vector<StateRecord> m_states;
    QStringList m_walkErrors;
    std::vector<std::pair<QString, QString>> m_pictures;
};

// What the screens draw below the checks' minimums on purpose.
const std::vector<ScreenChecks::Allowance>& allowances();

} // namespace Tour
