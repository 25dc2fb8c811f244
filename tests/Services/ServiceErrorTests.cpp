/*
 * Checks the text a ServiceError gives for display: the given message for tikTok and custom
 * errors, and a fixed sentence for the three cloud function errors. A table pairs errors with
 * expected texts, and one loop compares them.
 */
#include "Services/ServiceError.h"

#include <gtest/gtest.h>

namespace ServiceErrorTests {
namespace {

TEST(ServiceErrorTest, DescriptionsAreTheFixedSentencesOrTheGivenText)
{
    const std::vector<std::pair<ServiceError, QString>> cases{
        {ServiceError::tikTok(-4, "Share cancelled"), "Share cancelled"},
        {ServiceError::custom("No credits left"), "No credits left"},
        {ServiceError::undecodableCloudFunction(),
         "Response from server can't be decoded, please try again in a few minutes or contact support."},
        {ServiceError::unavailableCloudFunction(),
         "The server is currently not available, please try again in a few minutes or contact support."},
        {ServiceError::cloudFunctionFailed(), "The server could not perform that operation, please try again "
                                              "in a few minutes or contact support."},
    };
    for (const auto& [error, description] : cases) {
        // EXPECT lets the loop go on after a mismatch, so one run reports every wrong sentence.
        EXPECT_EQ(error.localizedDescription(), description);
    }
    // The code travels beside the message: -4 comes back unchanged and is absent from the
    // description above.
    EXPECT_EQ(ServiceError::tikTok(-4, "x").errCode(), -4);
}

} // namespace
} // namespace ServiceErrorTests
