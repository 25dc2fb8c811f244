/*
 * Accepts a themed generation, answers at once with its id and makes the picture later on a
 * background queue. The call operator checks the request against the theme's document, keeps the
 * job's inputs in a document of their own, writes the generation as "pending" and schedules
 * finish. That function loads the inputs, renders the theme, stores the result and sets the final
 * status, then drops the kept inputs. If a stop cuts it short, both documents stay as they were,
 * and finishJobsLeftPending rebuilds the job from them. Kept inputs thus mark work that is not yet
 * settled.
 */
#include "Platform/LocalBackend/Functions/GenerateFromThemeFunction.h"

#include "Platform/Backend/DocumentValue.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Image.h"
#include "Platform/LocalBackend/Functions/FunctionArguments.h"
#include "Platform/LocalBackend/Functions/ThemedTreatment.h"
#include "Platform/Logging/LogLibrary.h"

#include <QUrl>

#include <optional>

namespace {

constexpr double themedPictureJpegQuality = 0.9;
// One document a running job, named by its generation's id: its theme, title and input addresses.
constexpr auto keptInputsCollection = "themedGenerationInputs/";

// Owns all its values, because it outlives the call that made it: it is copied into delayed tasks,
// or rebuilt from a kept document by keptJob.
struct ThemedJob {
    QString generationId;
    QString themeId;
    QString title;
    // In the order of the theme's slots; the pictures reach the renderer in this same order.
    std::vector<QUrl> inputs;
    // The functions' stop: a job that sees it ends before its next expensive step and stores nothing.
    std::stop_token stop;
};

// An ordinary answer with "success" false, not a BackendError: the call itself succeeds and the
// caller reads the reason from "error". Problems with the theme or its inputs are told this way,
// while a missing sign-in or a database failure fails the call.
nlohmann::json failedAnswer(const QString& message)
{
    return {{"success", false}, {"error", message.toStdString()}};
}

// One address per slot of the theme, each an input object's "image_url".
std::expected<std::vector<QUrl>, QString> inputAddresses(const nlohmann::json& data, std::size_t slotCount)
{
    const auto inputs = data.find("inputs");
    // The count must match exactly: a theme with two slots refuses one picture as well as three. A
    // request without "inputs" gets the same answer.
    if (inputs == data.end() || !inputs->is_array() || inputs->size() != slotCount) {
        return std::unexpected(QStringLiteral("This theme needs %1 pictures.").arg(slotCount));
    }
    std::vector<QUrl> addresses;
    for (const nlohmann::json& input : *inputs) {
        if (!input.is_object() || !input.contains("image_url") || !input["image_url"].is_string()) {
            return std::unexpected(QStringLiteral("Every picture of a themed generation needs its address."));
        }
        // The address is only parsed here. Whether it lies in the storage folder is decided when
        // the picture is read, so a foreign address fails the generation later, not this call.
        addresses.emplace_back(QString::fromStdString(input["image_url"].get<std::string>()));
    }
    return addresses;
}

// Only pictures of the storage folder are read: the local backend fetches nothing from elsewhere.
QImage inputPicture(const LocalStorageFolder& storage, const QUrl& address)
{
    // A null picture stands for an address outside the folder; finish turns it into a "failed"
    // generation.
    return storage.contains(address) ? Image::load(address.toLocalFile()).uprightBitmap() : QImage();
}

void update(LocalDocumentDatabase& documents, const QString& generationId, const nlohmann::json& fields)
{
    const auto written = documents.setDocument(QStringLiteral("generations/") + generationId, fields, true);
    if (!written) {
        Log::error(
            QStringLiteral("Themed generation %1 cannot be updated: %2").arg(generationId, written.error().message()));
    }
}

// The collection constant already ends in a slash, so the id can be appended directly.
QString keptInputsPath(const QString& generationId)
{
    return QLatin1String(keptInputsCollection) + generationId;
}

// The key names and the address format must stay in step with keptJob, which reads this document
// back, possibly in a later run. Addresses are written fully encoded, a space as "%20", so that
// its strict parsing accepts them.
nlohmann::json keptInputs(const ThemedJob& job)
{
    nlohmann::json inputs = nlohmann::json::array();
    for (const QUrl& input : job.inputs) {
        inputs.push_back(input.toString(QUrl::FullyEncoded).toStdString());
    }
    return {{"theme_id", job.themeId.toStdString()}, {"title", job.title.toStdString()}, {"inputs", inputs}};
}

// The job an earlier run kept; none when the document does not read as one.
std::optional<ThemedJob> keptJob(const QString& generationId, const nlohmann::json& fields, std::stop_token stop)
{
    // A missing field and one of the wrong type both come back empty, so the check below treats
    // them alike.
    const auto text = [&](const char* key) {
        const auto found = fields.find(key);
        return found != fields.end() && found->is_string() ? std::optional(QString::fromStdString(*found))
                                                           : std::nullopt;
    };
    const auto themeId = text("theme_id");
    const auto title = text("title");
    const auto inputs = fields.find("inputs");
    if (!themeId || !title || inputs == fields.end() || !inputs->is_array()) {
        return std::nullopt;
    }
    // The id comes from the document's name, not from its fields. The stop token is the current
    // run's, since a token cannot be stored.
    ThemedJob job{generationId, *themeId, *title, {}, std::move(stop)};
    for (const nlohmann::json& input : *inputs) {
        if (!input.is_string()) {
            return std::nullopt;
        }
        job.inputs.emplace_back(QString::fromStdString(input.get<std::string>()), QUrl::StrictMode);
    }
    return job;
}

// If the deletion fails, the leftover does no harm to a settled generation: finishJobsLeftPending
// finds it no longer pending and tries the deletion again.
void dropKeptInputs(LocalDocumentDatabase& documents, const QString& generationId)
{
    if (const auto removed = documents.deleteDocument(keptInputsPath(generationId)); !removed) {
        Log::error(QStringLiteral("The inputs kept for themed generation %1 cannot be dropped: %2")
                       .arg(generationId, removed.error().message()));
    }
}

// Ends in one of three ways: "completed" with an address, "failed", or, after a stop, with nothing
// written. Only the first two drop the kept inputs, so a stopped job can be started again from the
// beginning.
void finish(LocalDocumentDatabase& documents, const LocalStorageFolder& storage, const FaceTools& faceTools,
            const ThemedJob& job)
{
    // The status is written before the inputs are dropped. In the reverse order, an app that ended
    // between the two would leave a pending generation that could no longer be finished.
    const auto fail = [&](const QString& reason) {
        Log::error(QStringLiteral("Themed generation %1 failed: %2").arg(job.generationId, reason));
        update(documents, job.generationId, {{"status", "failed"}});
        dropKeptInputs(documents, job.generationId);
    };
    // A job the close stopped leaves its document pending and its inputs kept; the next start finishes it.
    if (job.stop.stop_requested()) {
        return;
    }
    std::vector<QImage> pictures;
    for (const QUrl& address : job.inputs) {
        // Reading a large stored picture takes a while: a close between two is not kept waiting.
        if (job.stop.stop_requested()) {
            return;
        }
        QImage picture = inputPicture(storage, address);
        // One unreadable picture fails the whole job, as each slot of the theme needs its own.
        if (picture.isNull()) {
            fail(QStringLiteral("the picture %1 cannot be read").arg(address.toString()));
            return;
        }
        pictures.push_back(std::move(picture));
    }
    if (job.stop.stop_requested()) {
        return;
    }
    const auto output = ThemedTreatment::render(job.themeId, job.title, pictures, faceTools);
    // A close stops the face steps, so a render it cut short is no failure of the theme or its pictures.
    if (job.stop.stop_requested()) {
        return;
    }
    if (!output) {
        fail(output.error().localizedDescription());
        return;
    }
    // The file name comes from the generation's id, so a job that is run again stores its picture
    // under the same name.
    const auto stored = storage.store(QStringLiteral("generation-%1.jpg").arg(job.generationId),
                                      Image(*output).jpegData(themedPictureJpegQuality));
    if (!stored) {
        fail(QStringLiteral("the picture cannot be stored"));
        return;
    }
    // The file is already stored when its address is published, and the inputs go last, for the
    // same reason as in `fail`.
    update(documents, job.generationId, {{"status", "completed"}, {"url", stored->toString().toStdString()}});
    dropKeptInputs(documents, job.generationId);
}

} // namespace

GenerateFromThemeFunction::GenerateFromThemeFunction(std::shared_ptr<LocalDocumentDatabase> documents,
                                                     LocalStorageFolder storage, FaceTools faceTools,
                                                     std::chrono::milliseconds finishDelay)
    : m_documents(std::move(documents))
    , m_storage(std::move(storage))
    , m_faceTools(std::move(faceTools))
    , m_finishDelay(finishDelay)
{
}

std::expected<nlohmann::json, BackendError>
GenerateFromThemeFunction::operator()(const LocalCallableFunctions::CallContext& context,
                                      const nlohmann::json& data) const
{
    using namespace FunctionArguments;
    const auto user = signedInUser(context);
    if (!user) {
        return std::unexpected(user.error());
    }
    // The id becomes part of a document path, so it is checked before the database is asked. A
    // missing id and an unusable one get the same answer.
    const auto themeId = text(data, "themeId");
    if (!themeId || !FileSystem::isSafeIdentifier(*themeId)) {
        return failedAnswer(QStringLiteral("A themed generation needs the id of its theme."));
    }
    const auto theme = m_documents->document(QStringLiteral("themes/") + *themeId);
    // A failed read is a fault of the database and fails the call; a theme that does not exist is
    // answered as an ordinary refusal below.
    if (!theme) {
        return std::unexpected(theme.error());
    }
    const nlohmann::json& fields = theme->data;
    if (!theme->exists || !fields.contains("input_types") || !fields["input_types"].is_array()) {
        return failedAnswer(QStringLiteral("There is no theme \"%1\".").arg(*themeId));
    }
    // The theme's document sets how many pictures are needed: one for each entry of "input_types".
    const auto inputs = inputAddresses(data, fields["input_types"].size());
    if (!inputs) {
        return failedAnswer(inputs.error());
    }

    // The title is settled now and kept with the job, so finishing it does not need the theme's
    // document again. A theme without a text title uses its id.
    ThemedJob job{newIdentifier(), *themeId,
                  fields.contains("title") && fields["title"].is_string()
                      ? QString::fromStdString(fields["title"].get<std::string>())
                      : *themeId,
                  *inputs, context.stop};
    // Kept before the document says "pending": a pending themed generation without its inputs is failed at
    // the next start.
    if (const auto kept = m_documents->setDocument(keptInputsPath(job.generationId), keptInputs(job)); !kept) {
        return std::unexpected(kept.error());
    }
    const auto written = m_documents->setDocument(QStringLiteral("generations/") + job.generationId,
                                                  {{"id", job.generationId.toStdString()},
                                                   {"theme_id", themeId->toStdString()},
                                                   {"type", "theme"},
                                                   {"user_id", user->toStdString()},
                                                   {"status", "pending"},
                                                   {"created_at", DocumentValue::serverTimestamp()},
                                                   {"url", nullptr}});
    // The inputs kept a moment ago stay behind here; the next start drops them, as no pending
    // generation carries their id.
    if (!written) {
        return std::unexpected(written.error());
    }
    // Built before the job is scheduled, because the capture below moves the job away together
    // with its id.
    const nlohmann::json answer{{"success", true}, {"data", {{"generationId", job.generationId.toStdString()}}}};
    // The main thread only waits out the delay, and the slow work runs on a background queue.
    // Everything needed is captured by value, so the job does not depend on this object still
    // existing.
    Dispatch::onMainAfter(
        m_finishDelay, [documents = m_documents, storage = m_storage, tools = m_faceTools, job = std::move(job)] {
            Dispatch::onGlobal([documents, storage, tools, job] { finish(*documents, storage, tools, job); });
        });
    return answer;
}

// A failed read counts as "not kept", so false does not prove that the document is missing.
bool GenerateFromThemeFunction::keepsInputsOf(LocalDocumentDatabase& documents, const QString& generationId)
{
    const auto kept = documents.document(keptInputsPath(generationId));
    return kept && kept->exists;
}

// Goes through the kept inputs rather than the generations, and either restarts a job or clears
// its inputs away. It has to run before new calls are taken: a job of the current run is pending
// with kept inputs too, and would be finished twice.
void GenerateFromThemeFunction::finishJobsLeftPending(const std::stop_token& stop) const
{
    // A query needs the collection's bare name, so the constant's closing slash is cut off.
    const auto kept =
        m_documents->documents(DocumentQuery{.collectionPath = QString::fromLatin1(keptInputsCollection).chopped(1)});
    if (!kept) {
        Log::error(
            QStringLiteral("The themed generations left pending cannot be read: %1").arg(kept.error().message()));
        return;
    }
    for (const DocumentSnapshot& inputs : kept->documents) {
        const auto generation = m_documents->document(QStringLiteral("generations/") + inputs.id);
        const bool pending = generation && generation->exists && generation->data.is_object() &&
                             generation->data.contains("status") && generation->data["status"] == "pending";
        // Inputs are parsed only for a pending generation. No job therefore means either a
        // generation already settled, whose inputs are just dropped, or a pending one whose inputs
        // do not read as a job.
        auto job = pending ? keptJob(inputs.id, inputs.data, stop) : std::nullopt;
        if (!job) {
            // Without usable inputs this generation could never finish, so it is marked "failed"
            // instead of staying pending at every start.
            if (pending) {
                update(*m_documents, inputs.id, {{"status", "failed"}});
            }
            dropKeptInputs(*m_documents, inputs.id);
            continue;
        }
        Log::info(
            QStringLiteral("Themed generation %1, left pending by an earlier run, is finished now.").arg(inputs.id));
        // Queued without the finish delay, each job as a task of its own, so this function returns
        // before the pictures are made.
        Dispatch::onGlobal([documents = m_documents, storage = m_storage, tools = m_faceTools, job = std::move(*job)] {
            finish(*documents, storage, tools, job);
        });
    }
}
