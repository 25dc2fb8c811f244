/*
 * Reads catalogue lists once and keeps user data live as streams, all from the document database.
 * The one-off fetches share fetchSortedByOrder and the list streams share listStream, and both of
 * these decode through decodeDocuments. Undecodable records are printed to the console and do not
 * become errors; database errors are passed on. The callbacks capture the console rather than the
 * service, so they can run after it is gone.
 */
#include "Services/FirestoreService.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/PlatformSet.h"

#include <algorithm>

namespace {

// Decodes each document in the database's order, printing and leaving out those that do not decode.
template <class T> std::vector<T> decodeDocuments(const QuerySnapshot& snapshot, Console& console)
{
    std::vector<T> records;
    // The snapshot's size is an upper bound, as skipped documents leave the result shorter.
    records.reserve(snapshot.documents.size());
    for (const DocumentSnapshot& document : snapshot.documents) {
        auto record = StrictJson::decodeRecord<T>(document.data, KeyDecoding::useKeys);
        if (record) {
            records.push_back(std::move(*record));
        } else {
            console.print(document.id + ' ' + record.error().text());
        }
    }
    return records;
}

// An id that becomes a segment of a document path must be one safe identifier.
std::optional<BackendError> unsafeIdError(const QString& id)
{
    if (FileSystem::isSafeIdentifier(id)) {
        return std::nullopt;
    }
    return BackendError(BackendError::Code::invalidArgument, QStringLiteral("Invalid document id \"%1\".").arg(id));
}

} // namespace

FirestoreService::FirestoreService(std::shared_ptr<Logger> logger)
    : FirestoreService(std::move(logger), PlatformSet::current().documentDatabase, PlatformSet::current().console)
{
}

FirestoreService::FirestoreService(std::shared_ptr<Logger> logger, std::shared_ptr<DocumentDatabase> firestore,
                                   std::shared_ptr<Console> console)
    : m_logger(std::move(logger))
    , m_firestore(std::move(firestore))
    , m_console(std::move(console))
{
}

void FirestoreService::fetchGenerationCategories(Completion<std::vector<GenerationCategory>> completion) const
{
    fetchSortedByOrder<GenerationCategory>(QStringLiteral("categories"), std::move(completion));
}

void FirestoreService::fetchGenerationThemes(Completion<std::vector<GenerationTheme>> completion) const
{
    fetchSortedByOrder<GenerationTheme>(QStringLiteral("themes"), std::move(completion));
}

// The limit is applied by the database and the sorting happens here afterwards, so the order field
// has no say in which documents are fetched when there are more than catalogueLimit.
template <class T>
void FirestoreService::fetchSortedByOrder(const QString& collection, Completion<std::vector<T>> completion) const
{
    m_firestore->getDocuments(DocumentQuery{.collectionPath = collection}.limited(catalogueLimit),
                              [console = m_console, completion = std::move(completion)](auto snapshot) {
                                  if (!snapshot) {
                                      completion(std::unexpected(snapshot.error()));
                                      return;
                                  }
                                  auto records = decodeDocuments<T>(*snapshot, *console);
                                  // Stable, so records with equal order keep the database's
                                  // sequence: orders 2, 1, 2 become 1, 2, 2 with the two 2s as
                                  // they came.
                                  std::ranges::stable_sort(records, {}, &T::order);
                                  completion(std::move(records));
                              });
}

template <class T> DocumentStream<std::vector<T>> FirestoreService::listStream(const DocumentQuery& query) const
{
    using Stream = DocumentStream<std::vector<T>>;
    // The outer lambda may capture by reference because opened runs it before returning. The
    // listener inside lives on, so it owns its captures.
    return Stream::opened([&](typename Stream::Sink sink) {
        return m_firestore->addSnapshotListener(
            query, [alive = m_lifetime.watch(), console = m_console, sink = std::move(sink)](auto snapshot) {
                // Errors are checked first and end the stream, even when the lifetime watch has
                // expired.
                if (!snapshot) {
                    sink(std::unexpected(snapshot.error()));
                } else if (alive.expired()) {
                    // With the watch expired the documents are no longer decoded, and subscribers
                    // get an empty list instead.
                    sink(std::vector<T>{});
                } else {
                    sink(decodeDocuments<T>(*snapshot, *console));
                }
            });
    });
}

// The user id is only a value compared in the query, not part of a path, so it needs no
// unsafeIdError check, unlike in charactersPublisher.
DocumentStream<std::vector<Generation>> FirestoreService::generationsPublisher(const QString& userId) const
{
    return listStream<Generation>(DocumentQuery{.collectionPath = QStringLiteral("generations")}
                                      .whereEqualTo(QStringLiteral("user_id"), userId.toStdString())
                                      .whereEqualTo(QStringLiteral("type"), "theme")
                                      .ordered(QStringLiteral("created_at"), true)
                                      .limited(userListLimit));
}

DocumentStream<std::vector<Character>> FirestoreService::charactersPublisher(const QString& userId) const
{
    // A rejected id never reaches the database; the caller still gets a stream, and the error
    // arrives once it subscribes.
    if (const auto error = unsafeIdError(userId)) {
        return DocumentStream<std::vector<Character>>::failed(*error);
    }
    return listStream<Character>(DocumentQuery{.collectionPath = QStringLiteral("users/%1/characters").arg(userId)}
                                     .ordered(QStringLiteral("created_at"), true)
                                     .limited(userListLimit));
}

// Streams a single document. An empty optional stands for a document that does not exist, one that
// does not decode, or an expired watch; errors are left to a rejected id and to the listener
// itself.
DocumentStream<std::optional<Generation>> FirestoreService::generationPublisher(const QString& id) const
{
    using Stream = DocumentStream<std::optional<Generation>>;
    if (const auto error = unsafeIdError(id)) {
        return Stream::failed(*error);
    }
    return Stream::opened([&](Stream::Sink sink) {
        return m_firestore->addDocumentListener(
            QStringLiteral("generations/") + id,
            [alive = m_lifetime.watch(), console = m_console, sink = std::move(sink)](auto snapshot) {
                if (!snapshot) {
                    sink(std::unexpected(snapshot.error()));
                    return;
                }
                if (alive.expired() || !snapshot->exists) {
                    sink(std::optional<Generation>());
                    return;
                }
                auto generation = StrictJson::decodeRecord<Generation>(snapshot->data, KeyDecoding::useKeys);
                if (!generation) {
                    console->print(snapshot->id + ' ' + generation.error().text());
                    // Sent as a value, not an error, so the stream stays open and a later,
                    // decodable version of the document still gets through.
                    sink(std::optional<Generation>());
                    return;
                }
                sink(std::optional<Generation>(std::move(*generation)));
            });
    });
}
