#pragma once

#include "Models/Character.h"
#include "Models/Generation.h"
#include "Models/GenerationCategory.h"
#include "Models/GenerationTheme.h"
#include "Platform/Backend/DocumentDatabase.h"
#include "Platform/Device/Console.h"
#include "Platform/Foundation/Dispatch.h"
#include "Services/DocumentStream.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The service graph's error logger, which lives with the managers above this layer; the service only keeps it.
class Logger;

// Reads the records of the themed mode from the document database: the catalogue once, the user's
// generations, one generation and the user's characters as live streams. Never writes. A document that
// does not decode is printed with its id and the error and left out; it never fails a read or a stream.
// Completions and stream values arrive on the main queue, where the database delivers.
class FirestoreService {
public:
    static constexpr int catalogueLimit = 100;
    static constexpr int userListLimit = 300;

    template <class T> using Completion = std::function<void(std::expected<T, BackendError>)>;

    // Over the process's document database and console.
    explicit FirestoreService(std::shared_ptr<Logger> logger);
    FirestoreService(std::shared_ptr<Logger> logger, std::shared_ptr<DocumentDatabase> firestore,
                     std::shared_ptr<Console> console);
    FirestoreService(const FirestoreService&) = delete;
    FirestoreService& operator=(const FirestoreService&) = delete;

    // Up to 100 categories, ascending by `order`; equal orders keep the database's order.
    void fetchGenerationCategories(Completion<std::vector<GenerationCategory>> completion) const;
    // Up to 100 themes, ascending by `order`; equal orders keep the database's order.
    void fetchGenerationThemes(Completion<std::vector<GenerationTheme>> completion) const;

    // The user's themed generations, newest first, at most 300; the whole list on every change.
    DocumentStream<std::vector<Generation>> generationsPublisher(const QString& userId) const;
    // One generation; none while the document is missing or does not decode.
    DocumentStream<std::optional<Generation>> generationPublisher(const QString& id) const;
    // The user's stored pictures, newest first, at most 300.
    DocumentStream<std::vector<Character>> charactersPublisher(const QString& userId) const;

private:
    template <class T> void fetchSortedByOrder(const QString& collection, Completion<std::vector<T>> completion) const;
    template <class T> DocumentStream<std::vector<T>> listStream(const DocumentQuery& query) const;

    // Kept for the service graph; no read uses it.
    std::shared_ptr<Logger> m_logger;
    std::shared_ptr<DocumentDatabase> m_firestore;
    std::shared_ptr<Console> m_console;
    // Watched by the streams' mappings: once the service is gone they yield empty lists and none.
    Dispatch::Lifetime m_lifetime;
};
