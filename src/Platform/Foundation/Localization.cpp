/*
 * Looks up user-visible texts in a table that is read from a JSON resource on first use and then
 * kept. Both lookups go through pluralForm, which falls back to the key.
 */
#include "Platform/Foundation/Localization.h"

#include "Platform/Foundation/Resources.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QHash<QString, QJsonValue>& table()
{
    // Built once, even when threads race here; a missing or malformed resource leaves an empty
    // table.
    static const QHash<QString, QJsonValue> texts = [] {
        QHash<QString, QJsonValue> loaded;
        const QJsonObject entries =
            QJsonDocument::fromJson(Resources::data(QStringLiteral("Localizable.json"))).object();
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            loaded.insert(entry.key(), entry.value());
        }
        return loaded;
    }();
    return texts;
}

QString pluralForm(const QString& key, const QString& form)
{
    const QJsonValue text = table().value(key);
    if (text.isObject()) {
        return text.toObject().value(form).toString(key);
    }
    return text.isString() ? text.toString() : key;
}

} // namespace

QString localized(const QString& key)
{
    return pluralForm(key, QStringLiteral("other"));
}

QString localized(const QString& key, long long count)
{
    // With "%lld files" as the "other" form, a count of 3 gives "3 files", and 0 takes "other"
    // too. A key returned for want of a text also has its placeholder filled.
    return pluralForm(key, count == 1 ? QStringLiteral("one") : QStringLiteral("other"))
        .replace(QStringLiteral("%lld"), QString::number(count));
}
