/*
 * Joins address and query once; later calls return the same object.
 */
#include "App/WriteReviewURL.h"

#include "App/Bundle.h"

const QUrl& writeReviewURL()
{
    static const QUrl url(Bundle::infoString(QStringLiteral("StorePageURL")) + QStringLiteral("?action=write-review"));
    return url;
}
