#include "Models/CodableCelebritiesDatabase.h"

#include "Platform/Json/JsonCoder.h"

CodableCelebritiesDatabase CodableCelebritiesDatabase::fromJson(const JsonObject& object)
{
    return {.celebrities = object.required<std::vector<CodableCelebrity>>("celebrities")};
}

Decoded<CodableCelebritiesDatabase> CodableCelebritiesDatabase::decode(const QByteArray& document)
{
    return JsonDecoder::decode<CodableCelebritiesDatabase>(document);
}
