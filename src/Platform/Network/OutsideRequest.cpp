#include "Platform/Network/OutsideRequest.h"

#include "Platform/Logging/LogLibrary.h"

#include <QNetworkReply>
#include <QTimer>

void stopAtDeadline(QNetworkReply& reply, std::chrono::milliseconds deadline)
{
    // The timer belongs to the reply, so it goes with it when the reply ends first.
    QTimer::singleShot(deadline, &reply, [&reply, deadline] {
        if (!reply.isRunning()) {
            return;
        }
        Log::error(QStringLiteral("The download of %1 took longer than %2 s and was stopped")
                       .arg(reply.url().toDisplayString())
                       .arg(double(deadline.count()) / 1000.0));
        reply.abort();
    });
}
