#pragma once

#include <QString>

// Where the tests and the programs beside them find the checkout's fixtures and the built application. Only
// TestPaths.cpp is compiled with those folders, so no other object depends on where the checkout lies and the
// compiler cache serves them to any checkout.
namespace TestPaths {

// A file under tests/fixtures, e.g. fixture("faces/astronaut.jpg").
QString fixture(const QString& relativePath);
// The fuzz targets' seed inputs, a folder for each target.
QString fuzzCorpus();
// The application the build made.
QString application();

} // namespace TestPaths
