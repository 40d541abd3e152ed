#pragma once
// Baked meshes read from glTF 2.0 files (tools/skingen writes them): one node with one triangle primitive whose
// POSITION, NORMAL and COLOR_0 are frame 0 and whose morph targets are the later frames, as differences from
// frame 0; every glTF animation is one baked cycle, a STEP key a frame, each key turning on exactly the frame it
// shows, with the cycle's length in seconds in its "extras". glTF's frame is right-handed: x is mirrored into the
// game's and the winding turned with it. Main thread only.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace engine {

/// The file's baked mesh, named `name`; null when the file is missing or breaks a rule above, with the fault
/// (the file, the part of it and what was expected) in `fault`. Never throws, whatever the file holds.
std::shared_ptr<Mesh> ReadGltfMesh(const std::filesystem::path& file, const std::string& name, std::string& fault);

} // namespace engine
