/*
 * Picks the user's text by kind: tikTok and custom errors return the text they were made with,
 * even an empty one, and the others a fixed sentence.
 */
#include "Services/ServiceError.h"

QString ServiceError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::tikTok:
    case Kind::custom:
        return m_text;
    case Kind::undecodableCloudFunction:
        return QStringLiteral(
            "Response from server can't be decoded, please try again in a few minutes or contact support.");
    case Kind::unavailableCloudFunction:
        return QStringLiteral(
            "The server is currently not available, please try again in a few minutes or contact support.");
    case Kind::cloudFunctionFailed:
        return QStringLiteral("The server could not perform that operation, please try again in a few "
                              "minutes or contact support.");
    }
    // Each kind returns above; this covers a value outside the enumeration.
    return {};
}
