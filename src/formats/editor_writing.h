// What the editor's writers share: the planes they save, checked before anything is written
// (writing the file with the editor's gauge is formats/windows/editor_file_writing.h).
#pragma once

#include <QSaveFile>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/file_io.h"
#include "core/plane.h"
#include "core/progress.h"

struct EditorDocument;

namespace orv::formats {

// The planes a writer saves and their size: LayerPlane three times, or red, green, blue.
struct SavedPlanes {
    std::array<const ImagePlane*, 3> planes{};
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The answer when LayerPlane does not hold the image: "The edited plane is not loaded or has
// different dimensions".
QString editedPlaneMissingText();

// LayerPlane over ImageWidth × ImageHeight; without an image of that size (or a plane that
// holds it) shows editedPlaneMissingText().
std::optional<SavedPlanes> editedPlaneToSave(const EditorDocument& document);
// The three colour planes over the red plane's size (ChannelSize entry 1); unless all three
// are loaded, of that size and hold it, shows "R,G,B channels are not loaded or channels have
// different dimensions".
std::optional<SavedPlanes> colourPlanesToSave(const EditorDocument& document);

} // namespace orv::formats
