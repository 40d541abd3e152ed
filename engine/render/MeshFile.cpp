#include "engine/render/MeshFile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/FileRead.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/render/MeshLibrary.h"

namespace engine {
namespace {

using json = nlohmann::json;

constexpr double kLargest = 10000;

/// Reads the list as floats; false (with the fault) unless it is a list of finite numbers, three a vertex.
bool Floats(const json& mesh, const char* key, std::vector<float>& out, std::string& fault)
{
    auto it = mesh.find(key);
    if (it == mesh.end() || !it->is_array()) {
        fault = std::string("\"") + key + "\" is missing or not a list";
        return false;
    }
    out.reserve(it->size());
    // The test is written as a negated <= so that a NaN, which fails every comparison, would be
    // refused too. The bound itself is allowed: 10000 passes, 10000.5 does not.
    for (const json& v : *it) {
        // Metres and colours: anything past a few kilometres is a broken file (and past the float range, a
        // conversion with no defined result).
        if (!v.is_number() || !(std::fabs(v.get<double>()) <= kLargest)) {
            fault = std::string("\"") + key + "\" holds something other than a number within " +
                    std::to_string(static_cast<int>(kLargest));
            return false;
        }
        out.push_back(v.get<float>());
    }
    // An empty list passes, since 0 % 3 is 0.
    if (out.size() % 3 != 0) {
        fault = std::string("\"") + key + "\" does not hold three numbers a vertex";
        return false;
    }
    return true;
}

std::shared_ptr<Mesh> ReadMesh(const std::string& name, const json& m, std::string& fault)
{
    if (!m.is_object()) {
        fault = "not an object";
        return nullptr;
    }
    std::vector<float> positions, normals, colors;
    if (!Floats(m, "positions", positions, fault) || !Floats(m, "normals", normals, fault) ||
        !Floats(m, "colors", colors, fault))
        return nullptr;
    // From here one vertex count serves all three lists, which keeps the pointer reads below in
    // range.
    if (normals.size() != positions.size() || colors.size() != positions.size()) {
        fault = "\"positions\", \"normals\" and \"colors\" differ in length";
        return nullptr;
    }
    auto indices = m.find("indices");
    if (indices == m.end() || !indices->is_array() || indices->size() % 3 != 0) {
        fault = "\"indices\" is missing or not a list of whole triangles";
        return nullptr;
    }
    const size_t vertexCount = positions.size() / 3;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->indices.reserve(indices->size());
    for (const json& i : *indices) {
        // A negative or fractional number is not stored as unsigned, so it fails the first test.
        // The range is compared in 64 bits before narrowing: 4294967296 cast first would wrap to 0
        // and pass as a vertex.
        if (!i.is_number_unsigned() || i.get<uint64_t>() >= vertexCount) {
            fault = "an index is not a vertex of the mesh";
            return nullptr;
        }
        mesh->indices.push_back(static_cast<uint32_t>(i.get<uint64_t>()));
    }
    mesh->vertices.resize(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v) {
        // Vertex v starts at float v * 3, so vertex 2 reads floats 6, 7 and 8.
        const float* p = &positions[v * 3];
        const float* n = &normals[v * 3];
        const float* c = &colors[v * 3];
        auto unit = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
        mesh->vertices[v] = {
            {p[0], p[1], p[2]}, Vec3{n[0], n[1], n[2]}.Normalized(), Color(unit(c[0]), unit(c[1]), unit(c[2]))};
    }
    // Must follow the vertex loop, as the bounds come from the positions. frameVertexCount stays
    // 0, so the mesh counts as not baked.
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace

std::map<std::string, std::shared_ptr<Mesh>> ParseMeshFile(const std::string& text, const std::string& source)
{
    std::map<std::string, std::shared_ptr<Mesh>> meshes;
    std::string problem;
    const std::optional<json> parsed = ParseJson(text, problem);
    if (!parsed) {
        Log::Error("[MeshFile] " + source + ": not valid JSON (" + problem + "); no meshes read");
        return meshes;
    }
    const json& root = *parsed;
    // The order matters: operator[] on a const object needs the key to exist, so contains is asked
    // first.
    if (!root.is_object() || !root.contains("meshes") || !root["meshes"].is_object()) {
        Log::Error("[MeshFile] " + source + ": not a mesh file (expected an object with \"meshes\"); no meshes read");
        return meshes;
    }
    for (const auto& [name, m] : root["meshes"].items()) {
        std::string fault;
        if (auto mesh = ReadMesh(name, m, fault))
            meshes.emplace(name, std::move(mesh));
        else
            Log::Error("[MeshFile] " + source + ": mesh \"" + name + "\" left out: " + fault);
    }
    // "<name>.low" is <name>'s stand-in from afar.
    const std::string suffix = ".low";
    for (auto& [name, mesh] : meshes)
        if (name.size() > suffix.size() && name.ends_with(suffix))
            if (auto base = meshes.find(name.substr(0, name.size() - suffix.size())); base != meshes.end())
                base->second->lowDetail = mesh;
    return meshes;
}

std::map<std::string, std::shared_ptr<Mesh>> ReadMeshFile(const std::filesystem::path& file)
{
    std::string text;
    if (!ReadFileOrLog(file, kMaxMeshFileBytes, text, "MeshFile", "no meshes read"))
        return {};
    return ParseMeshFile(text, file.string());
}

int RegisterMeshFile(const std::filesystem::path& file)
{
    auto meshes = ReadMeshFile(file);
    // Each factory holds its own shared pointer, so the mesh outlives this local map and every
    // call returns the same one.
    for (auto& entry : meshes) // not a structured binding: clang 14 (the fuzzer's) cannot capture one
        MeshLibrary::Register(entry.first, [mesh = entry.second] { return mesh; });
    return static_cast<int>(meshes.size());
}

} // namespace engine
