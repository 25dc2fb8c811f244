/*
 * Turns path macros set at compile time into strings; each must expand to a string literal.
 */
#include "Support/TestPaths.h"

namespace TestPaths {

QString fixture(const QString& relativePath)
{
    return QStringLiteral(CORVEL_FIXTURES_DIR "/") + relativePath;
}

QString fuzzCorpus()
{
    return QStringLiteral(CORVEL_FUZZ_CORPUS_DIR);
}

QString application()
{
    return QStringLiteral(CORVEL_APP_PATH);
}

} // namespace TestPaths
