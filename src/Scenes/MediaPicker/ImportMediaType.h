#pragma once

// The two sources the picture-source sheet offers.
enum class ImportMediaType { camera, gallery };
