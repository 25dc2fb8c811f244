/*
 * Watches the application's native X11 events for the client message that asks one window to
 * close, and runs a handler on it. The install function looks up the two atoms that mark such a
 * message and builds the filter. The constructor registers the filter and the destructor removes
 * it, so listening lasts as long as the object.
 */
#include "Platform/Device/WindowCloseRequests.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Waits for the server's reply; without one the result is XCB_ATOM_NONE. The 0 passed as
// only_if_exists lets the server create a name it does not know yet.
std::uint32_t internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const std::uint32_t atom = reply != nullptr ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
    // xcb leaves the reply to the caller to free, and free accepts null.
    std::free(reply);
    return atom;
}

} // namespace

std::unique_ptr<WindowCloseRequests> WindowCloseRequests::install(const QWindow& window, Handler handler)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    const Atoms atoms{.protocols = internAtom(x11->connection(), "WM_PROTOCOLS"),
                      .deleteWindow = internAtom(x11->connection(), "WM_DELETE_WINDOW")};
    return std::make_unique<WindowCloseRequests>(static_cast<std::uint32_t>(window.winId()), atoms, std::move(handler));
}

WindowCloseRequests::WindowCloseRequests(std::uint32_t nativeWindow, Atoms atoms, Handler handler)
    : m_nativeWindow(nativeWindow)
    , m_atoms(atoms)
    , m_handler(std::move(handler))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowCloseRequests::~WindowCloseRequests()
{
    // The application object may already be gone at shutdown, and then there is nothing to
    // unregister from.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool WindowCloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t" || message == nullptr) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; masked off, 0xA1 becomes 0x21, which is
    // XCB_CLIENT_MESSAGE (33).
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    // WM_PROTOCOLS messages carry other protocols too, so the first data word must name the close
    // request; data32 applies only to format 32.
    if (request->window == m_nativeWindow && request->format == 32 && request->type == m_atoms.protocols &&
        request->data.data32[0] == m_atoms.deleteWindow) {
        m_handler();
    }
    // False even after a match, so the event still reaches Qt.
    return false;
}
