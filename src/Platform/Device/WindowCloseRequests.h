#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>
#include <memory>

class QWindow;

// The window system's requests to close one window, heard from the window system itself. Qt drops such a
// request for a window that a modal dialog blocks (a file dialog open over it), so without this a close
// asked for then would never reach the app. X11 only (its WM_DELETE_WINDOW message); elsewhere Qt's own close
// event is all there is.
class WindowCloseRequests final : public QAbstractNativeEventFilter {
public:
    // Runs on the main thread inside the window system's event, which goes on to Qt as usual.
    using Handler = std::function<void()>;

    // The X11 names of the close request, as the window system's connection gives them.
    struct Atoms {
        std::uint32_t protocols = 0;
        std::uint32_t deleteWindow = 0;
    };

    // Hears `window`'s close requests while it lives, once it has its native window; none when the
    // application does not run on X11.
    static std::unique_ptr<WindowCloseRequests> install(const QWindow& window, Handler handler);

    WindowCloseRequests(std::uint32_t nativeWindow, Atoms atoms, Handler handler);
    ~WindowCloseRequests() override;
    WindowCloseRequests(const WindowCloseRequests&) = delete;
    WindowCloseRequests& operator=(const WindowCloseRequests&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t m_nativeWindow;
    Atoms m_atoms;
    Handler m_handler;
};
