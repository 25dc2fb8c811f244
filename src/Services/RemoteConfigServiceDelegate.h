#pragma once

// Told after each activation of the remote configuration and each update announcement.
class RemoteConfigServiceDelegate {
public:
    virtual ~RemoteConfigServiceDelegate() = default;
    virtual void remoteConfigDidUpdate() = 0;
};
