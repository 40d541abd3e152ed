#pragma once
// Meshes read from a file written by tools/meshgen: {"meshes": {name: {"positions", "normals", "colors",
// "indices"}}}, three numbers a vertex in each list, colours in 0..1; a mesh named "<name>.low" becomes <name>'s
// low-detail stand-in (Mesh::lowDetail). Every list is checked (finite numbers,
// matching lengths, indices in range) before a mesh is kept; a bad mesh is left out with one log line naming the
// file, the mesh and the fault. Main thread only.

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace engine {

/// A larger mesh file is refused unread (the shipped world.json is about 400 KB).
inline constexpr size_t kMaxMeshFileBytes = 32u << 20;

/// The well-formed meshes of a mesh file by name; empty (after a log line) when the file is missing or broken.
std::map<std::string, std::shared_ptr<Mesh>> ReadMeshFile(const std::filesystem::path& file);
/// Same, from text; `source` names it in the log.
std::map<std::string, std::shared_ptr<Mesh>> ParseMeshFile(const std::string& text, const std::string& source);

/// Registers every mesh of the file with the MeshLibrary under its own name (a name already known keeps its
/// first mesh); returns how many the file held.
int RegisterMeshFile(const std::filesystem::path& file);

} // namespace engine
