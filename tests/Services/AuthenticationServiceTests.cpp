/*
 * Checks how an authentication service follows the signed-in user of a fake backend. A user
 * present at construction is readable at once, while a later one arrives through a listener on the
 * main queue. The service holds that listener for as long as it lives, and a failed access group
 * change is only printed.
 */
#include "Fakes/FakeAuthentication.h"
#include "Fakes/FakeConsole.h"
#include "Services/AuthenticationService.h"
#include "TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace AuthenticationServiceTests {
namespace {

class AuthenticationServiceTest : public testing::Test {
protected:
    std::shared_ptr<FakeAuthentication> auth = std::make_shared<FakeAuthentication>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
};

TEST_F(AuthenticationServiceTest, UserSignedInBeforeCreationIsThereAtOnce)
{
    auth->user = AuthUser{"persisted", true};
    AuthenticationService service(auth, console, "QV7C2R9K4M");

    EXPECT_EQ(service.userId(), "persisted");
    // The group is the identifier given to the constructor, a dot and a fixed suffix, and it is
    // set exactly once.
    EXPECT_EQ(auth->accessGroups, std::vector<QString>{"QV7C2R9K4M.com.Quarnet.corvel"});
    EXPECT_TRUE(console->printed().isEmpty());
}

TEST_F(AuthenticationServiceTest, LaterSignInIsPublishedThroughTheListener)
{
    AuthenticationService service(auth, console, "QV7C2R9K4M");
    QSignalSpy userIds(&service, &AuthenticationService::userIdChanged);
    EXPECT_FALSE(service.user().has_value());
    EXPECT_FALSE(service.userId().has_value());

    auth->setUser(AuthUser{"new-user", true});
    ASSERT_TRUE(runMainQueueUntil([&] { return service.userId().has_value(); }));

    EXPECT_EQ(service.user()->uid, "new-user");
    // One sign-in gives one signal; a repeated notification would raise the count.
    EXPECT_EQ(userIds.count(), 1);
}

TEST_F(AuthenticationServiceTest, FailedAccessGroupIsPrintedAndTheServiceStillWorks)
{
    auth->accessGroupError = BackendError(BackendError::Code::internal, "keychain locked");
    AuthenticationService service(auth, console, "QV7C2R9K4M");

    EXPECT_EQ(console->printed(), QStringList{"Error changing user access group: keychain locked"});
    auth->setUser(AuthUser{"u", true});
    EXPECT_TRUE(runMainQueueUntil([&] { return service.userId() == "u"; }));
}

TEST_F(AuthenticationServiceTest, ReleasedServiceRemovesItsListener)
{
    {
        // The inner scope destroys the service while the fake is still alive to be asked for its
        // listeners.
        AuthenticationService service(auth, console, "QV7C2R9K4M");
        EXPECT_EQ(auth->activeListenerCount(), 1);
    }
    EXPECT_EQ(auth->activeListenerCount(), 0);
    auth->setUser(AuthUser{"after", true});
    // Gives a late delivery time to reach the destroyed service, were one still queued.
    runMainQueueFor(std::chrono::milliseconds(20));
}

} // namespace
} // namespace AuthenticationServiceTests
