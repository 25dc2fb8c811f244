#pragma once

#include <functional>
#include <memory>

// The handle of a registered listener. remove() may be called more than once, from inside the listener's
// own callback too; copies share the registration.
class ListenerRegistration {
public:
    ListenerRegistration() = default;
    explicit ListenerRegistration(std::function<void()> remover)
        : m_remover(std::make_shared<std::function<void()>>(std::move(remover)))
    {
    }

    void remove()
    {
        if (m_remover && *m_remover) {
            auto remover = std::exchange(*m_remover, nullptr);
            remover();
        }
    }

    bool isActive() const { return m_remover && *m_remover; }

private:
    std::shared_ptr<std::function<void()>> m_remover;
};
