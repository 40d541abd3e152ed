/*
 * Turns a glTF text file into a Mesh whose vertex array holds the base shape followed by one
 * complete copy of the vertices per morph target, so that an animation is a run of consecutive
 * frames. ReadGltfMesh loads the file and passes the parsed model to Build, which fetches vertex
 * data through ReadFloats, bakes the frames, then has ReadIndices and ReadAnimations fill in
 * triangles and cycles. Each step checks its input before using it; the first failure writes its
 * reason to the shared fault string and travels up as false, then null, and ReadGltfMesh puts the
 * file name in front.
 */
#include "engine/render/GltfMesh.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <exception>

namespace engine {
namespace {

constexpr float kLargest = 10000;     // metres; anything past it is a broken file
constexpr int kMaxVertices = 1 << 16; // a person is a few hundred; a hostile count must not size our vectors
// Counts the base shape too, so a file may bring at most 1023 morph targets. Multiplied by
// kMaxVertices it also caps the elements of a float accessor, at 67,108,864.
constexpr int kMaxFrames = 1024;

// Floats in one element. The 0 for other types matches none of the widths asked for here (1, 3 and
// 4), so ReadFloats refuses such an accessor without a case of its own.
int Components(int type)
{
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    default:
        return 0;
    }
}

/// The accessor's floats, `width` a element (a VEC3 colour is read as four with alpha 1 when width is 4); false
/// with the fault when it is not a dense float accessor of that shape lying inside its buffer.
bool ReadFloats(const tinygltf::Model& model, int index, int width, std::vector<float>& out, std::string& fault,
                const std::string& what)
{
    // Build passes -1 for an attribute the primitive lacks, so a missing attribute ends here as
    // well as an index past the list.
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
        fault = what + ": no accessor " + std::to_string(index);
        return false;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    const int components = Components(a.type);
    const bool colourOfThree = width == 4 && components == 3;
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || (components != width && !colourOfThree)) {
        fault = what + ": expected " + std::to_string(width) + " floats an element";
        return false;
    }
    if (a.sparse.isSparse || a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size())) {
        fault = what + ": expected a dense accessor over a buffer view";
        return false;
    }
    // Tested before the count enters the size arithmetic and the reserve below.
    if (a.count > static_cast<size_t>(kMaxVertices) * kMaxFrames) {
        fault = what + ": " + std::to_string(a.count) + " elements is more than a mesh of this game holds";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
        fault = what + ": its buffer view names no buffer";
        return false;
    }
    const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(view.buffer)].data;
    const size_t element = sizeof(float) * static_cast<size_t>(components);
    const size_t stride = view.byteStride ? view.byteStride : element;
    // Computed ahead of the range check but used only once that has passed.
    const size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride: three VEC3s at stride 16 need
    // 16 * 2 + 12 = 44 bytes, not 48. An empty accessor is split off because count - 1 would wrap
    // around.
    const size_t needed = a.count == 0 ? 0 : stride * (a.count - 1) + element;
    // Written with subtractions so that a huge offset cannot wrap a sum back into range. The order
    // matters: each offset is compared with its limit before it is subtracted from it.
    if (stride < element || a.byteOffset > view.byteLength || needed > view.byteLength - a.byteOffset ||
        view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
        fault = what + ": its data runs past the end of its buffer";
        return false;
    }
    out.clear();
    out.reserve(a.count * static_cast<size_t>(width));
    for (size_t i = 0; i < a.count; ++i) {
        for (int c = 0; c < components; ++c) {
            float v;
            // Copied byte by byte because the offsets and stride come from the file and need not
            // be aligned for a float.
            std::memcpy(&v, data.data() + start + i * stride + static_cast<size_t>(c) * sizeof(float), sizeof v);
            // The negated form also catches NaN, for which every comparison is false. Normals,
            // colours, key times and weights pass through here too, so the same limit holds for
            // them. On failure out is left partly filled.
            if (!(std::fabs(v) <= kLargest)) {
                fault = what + ": element " + std::to_string(i) + " is not a finite number within " +
                        std::to_string(static_cast<int>(kLargest));
                return false;
            }
            out.push_back(v);
        }
        if (colourOfThree)
            out.push_back(1);
    }
    return true;
}

// Reads the one triangle list that all frames share; vertexCount is therefore the size of a single
// frame, not of the whole vertex array.
bool ReadIndices(const tinygltf::Model& model, int index, size_t vertexCount, std::vector<uint32_t>& out,
                 std::string& fault)
{
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
        fault = "indices: expected an accessor";
        return false;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    size_t size = 0;
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
        size = 2;
    else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        size = 4;
    // A size still 0 means another component type, unsigned bytes included. The cap is on indices
    // here, not vertices: with the multiple of three it allows 65,535 of them, or 21,845
    // triangles.
    if (size == 0 || a.type != TINYGLTF_TYPE_SCALAR || a.sparse.isSparse || a.bufferView < 0 ||
        a.bufferView >= static_cast<int>(model.bufferViews.size()) || a.count % 3 != 0 ||
        a.count > static_cast<size_t>(kMaxVertices)) {
        fault = "indices: expected unsigned shorts or ints, three a triangle";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
        fault = "indices: their buffer view names no buffer";
        return false;
    }
    const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(view.buffer)].data;
    const size_t stride = view.byteStride ? view.byteStride : size;
    const size_t needed = a.count == 0 ? 0 : stride * (a.count - 1) + size;
    if (stride < size || a.byteOffset > view.byteLength || needed > view.byteLength - a.byteOffset ||
        view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
        fault = "indices: their data runs past the end of the buffer";
        return false;
    }
    const unsigned char* p = data.data() + view.byteOffset + a.byteOffset;
    out.clear();
    for (size_t i = 0; i < a.count; ++i) {
        uint32_t v = 0;
        if (size == 2) {
            uint16_t s;
            std::memcpy(&s, p + i * stride, 2);
            v = s;
        } else {
            std::memcpy(&v, p + i * stride, 4);
        }
        // An index equal to vertexCount would already reach into the next frame's vertices, or
        // past the array when there is only one frame.
        if (v >= vertexCount) {
            fault = "indices: index " + std::to_string(v) + " is past the " + std::to_string(vertexCount) + " vertices";
            return false;
        }
        out.push_back(v);
    }
    // glTF's front winds counter-clockwise in its right-handed frame; mirrored into ours it winds the other way.
    for (size_t i = 0; i + 2 < out.size(); i += 3)
        std::swap(out[i + 1], out[i + 2]);
    return true;
}

/// The frame a key turns on: 0 when every weight is 0, k + 1 when only target k's weight is 1; -1 otherwise.
int FrameOfKey(const std::vector<float>& weights, size_t key, size_t targets)
{
    // Doubles as the mark that a target was already found, which works because a found target
    // gives at least 1. Weights 0, 0, 1 give frame 3; 0, 1, 1 give -1 at the second 1, and so does
    // a lone 0.5.
    int frame = 0;
    for (size_t t = 0; t < targets; ++t) {
        const float w = weights[key * targets + t];
        if (w == 0)
            continue;
        if (w != 1 || frame != 0)
            return -1;
        frame = static_cast<int>(t) + 1;
    }
    return frame;
}

// Appends one cycle per animation to the mesh. A failure can leave earlier cycles in it, which
// does no harm because Build then drops the whole mesh.
bool ReadAnimations(const tinygltf::Model& model, size_t targets, int frames, Mesh& mesh, std::string& fault)
{
    for (size_t i = 0; i < model.animations.size(); ++i) {
        const tinygltf::Animation& anim = model.animations[i];
        const std::string what = "animations[" + std::to_string(i) + "] \"" + anim.name + "\"";
        if (anim.channels.size() != 1 || anim.channels[0].target_path != "weights" || anim.channels[0].sampler < 0 ||
            anim.channels[0].sampler >= static_cast<int>(anim.samplers.size())) {
            fault = what + ": expected one channel driving the morph weights";
            return false;
        }
        const tinygltf::AnimationSampler& sampler = anim.samplers[static_cast<size_t>(anim.channels[0].sampler)];
        if (sampler.interpolation != "STEP") {
            fault = what + ": expected STEP interpolation, one key a frame";
            return false;
        }
        std::vector<float> times, weights;
        if (!ReadFloats(model, sampler.input, 1, times, fault, what + " input") ||
            !ReadFloats(model, sampler.output, 1, weights, fault, what + " output"))
            return false;
        // FrameOfKey indexes the weights unchecked, so their number has to be exactly keys times
        // targets before it is called.
        if (times.empty() || weights.size() != times.size() * targets) {
            fault = what + ": expected one weight a morph target for each of its keys";
            return false;
        }
        MeshAnimation cycle;
        cycle.name = anim.name;
        cycle.frameCount = static_cast<int>(times.size());
        // The first key fixes where the cycle starts and each later key must be one frame further.
        // Keys turning on targets 4, 5 and 6 (counted from 0) give firstFrame 5 and frameCount 3.
        cycle.firstFrame = FrameOfKey(weights, 0, targets);
        for (size_t k = 0; k < times.size(); ++k)
            if (FrameOfKey(weights, k, targets) != cycle.firstFrame + static_cast<int>(k)) {
                fault = what + ": key " + std::to_string(k) + " does not turn on the frame after the last";
                return false;
            }
        // The loop above lets a bad first key through, since key 0 is compared with itself: a
        // first key of -1 followed by one on frame 0 even looks consecutive. The test for a
        // negative start catches that.
        if (cycle.firstFrame < 0 || cycle.firstFrame + cycle.frameCount > frames) {
            fault = what + ": its frames are not frames of the mesh";
            return false;
        }
        // Without a length in the extras, the first gap between keys is taken for every frame, the
        // last one included: keys at 0, 0.25, 0.5 and 0.75 give 0.25 * 4 = 1 second, where the
        // last key's time would give 0.75. A single key lasts 1 second.
        const tinygltf::Value& length = anim.extras.Get("length");
        cycle.length = length.IsNumber()
                           ? static_cast<float>(length.GetNumberAsDouble())
                           : (times.size() > 1 ? (times[1] - times[0]) * static_cast<float>(times.size()) : 1.0f);
        // Negated so that NaN fails as well. Two first keys at the same time give a length of 0
        // and are refused here.
        if (!(cycle.length > 0 && cycle.length < 3600)) {
            fault = what + ": expected a length in seconds above 0";
            return false;
        }
        mesh.animations.push_back(std::move(cycle));
    }
    return true;
}

// Stands in for the loader's image decoder. It decodes nothing and reports failure, leaving its
// message in the loader's error text.
bool Refuse(tinygltf::Image*, const int, std::string* err, std::string*, int, int, const unsigned char*, int, void*)
{
    if (err)
        *err = "images are not read: a skin's colours are its vertices'";
    return false;
}

// Only the mesh, its accessors and the animations are consulted; a node's translation, rotation or
// scale does not affect the result.
std::shared_ptr<Mesh> Build(const tinygltf::Model& model, const std::string& name, std::string& fault)
{
    if (model.meshes.size() != 1 || model.meshes[0].primitives.size() != 1) {
        fault = "meshes: expected one mesh of one primitive";
        return nullptr;
    }
    const tinygltf::Primitive& prim = model.meshes[0].primitives[0];
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) {
        fault = "meshes[0].primitives[0].mode: expected triangles (4)";
        return nullptr;
    }
    auto attribute = [&](const char* key) {
        auto it = prim.attributes.find(key);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    std::vector<float> positions, normals, colors;
    if (!ReadFloats(model, attribute("POSITION"), 3, positions, fault, "POSITION") ||
        !ReadFloats(model, attribute("NORMAL"), 3, normals, fault, "NORMAL") ||
        !ReadFloats(model, attribute("COLOR_0"), 4, colors, fault, "COLOR_0"))
        return nullptr;
    const size_t count = positions.size() / 3;
    // The push lambda below indexes normals and colours by the position count, so the sizes must
    // agree: 3 vertices mean 9 position floats, 9 normal floats and 12 colour floats.
    if (count == 0 || count > static_cast<size_t>(kMaxVertices) || normals.size() != positions.size() ||
        colors.size() != count * 4) {
        fault = "POSITION, NORMAL and COLOR_0: expected the same number of vertices, at least one";
        return nullptr;
    }
    if (prim.targets.size() + 1 > static_cast<size_t>(kMaxFrames)) {
        fault = "targets: more frames than a baked mesh of this game holds";
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    const int frames = static_cast<int>(prim.targets.size()) + 1;
    mesh->vertices.reserve(count * static_cast<size_t>(frames));
    // Appends one whole frame, keeping the vertex order, so vertex v of frame f sits at f * count
    // + v: with 300 vertices, vertex 5 of frame 3 is at 905. The differences are added to the base
    // shape, not to the frame before; a null pointer leaves the base value as it is.
    auto push = [&](const std::vector<float>* dp, const std::vector<float>* dn) {
        for (size_t v = 0; v < count; ++v) {
            Vec3 p{positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]};
            Vec3 n{normals[3 * v], normals[3 * v + 1], normals[3 * v + 2]};
            if (dp)
                p = p + Vec3{(*dp)[3 * v], (*dp)[3 * v + 1], (*dp)[3 * v + 2]};
            if (dn)
                n = n + Vec3{(*dn)[3 * v], (*dn)[3 * v + 1], (*dn)[3 * v + 2]};
            // Negating x mirrors the model into the engine's left-handed frame, and ReadIndices
            // swaps two corners of each triangle to match; changing one without the other turns
            // the faces inside out. The mirror comes after the differences are added, so those
            // need none of their own. The normal is rescaled because a sum with a difference need
            // not have unit length.
            mesh->vertices.push_back({{-p.x, p.y, p.z},
                                      Vec3{-n.x, n.y, n.z}.Normalized(),
                                      {colors[4 * v], colors[4 * v + 1], colors[4 * v + 2], colors[4 * v + 3]}});
        }
    };
    // The base shape has to go in first: FrameOfKey counts it as frame 0 and target t as frame t +
    // 1.
    push(nullptr, nullptr);
    for (size_t t = 0; t < prim.targets.size(); ++t) {
        const std::string what = "targets[" + std::to_string(t) + "]";
        auto pos = prim.targets[t].find("POSITION");
        auto nor = prim.targets[t].find("NORMAL");
        std::vector<float> dp, dn;
        if (pos == prim.targets[t].end() || !ReadFloats(model, pos->second, 3, dp, fault, what + ".POSITION")) {
            // ReadFloats has already given its own reason when it failed; only the missing
            // attribute still needs one.
            if (pos == prim.targets[t].end())
                fault = what + ": expected a POSITION";
            return nullptr;
        }
        // Normals are optional for a target. With dn empty the frame reuses the base normals.
        if (nor != prim.targets[t].end() && !ReadFloats(model, nor->second, 3, dn, fault, what + ".NORMAL"))
            return nullptr;
        if (dp.size() != positions.size() || (!dn.empty() && dn.size() != positions.size())) {
            fault = what + ": expected one difference a vertex";
            return nullptr;
        }
        push(&dp, dn.empty() ? nullptr : &dn);
    }
    if (!ReadIndices(model, prim.indices, count, mesh->indices, fault))
        return nullptr;
    // Stays 0 when the file has no morph targets, even though the vertex count is known.
    mesh->frameVertexCount = frames > 1 ? static_cast<int>(count) : 0;
    if (!ReadAnimations(model, prim.targets.size(), frames, *mesh, fault))
        return nullptr;
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace

std::shared_ptr<Mesh> ReadGltfMesh(const std::filesystem::path& file, const std::string& name, std::string& fault)
{
    // Cleared so that a string reused between calls does not carry an old reason; after a success
    // it is empty.
    fault.clear();
    std::error_code ec;
    // With the error code this overload does not throw; a path that cannot be examined counts as
    // no file.
    if (!std::filesystem::is_regular_file(file, ec)) {
        fault = file.string() + ": no such file; expected a glTF 2.0 model";
        return nullptr;
    }
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(Refuse, nullptr);
    std::string err, warn;
    bool loaded = false;
    // An exception from the parser becomes ordinary error text, so the caller sees one kind of
    // failure: null with fault set.
    try {
        loaded = loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!loaded) {
        fault = file.string() + ": not a glTF 2.0 file (" + (err.empty() ? std::string("unreadable") : err) + ")";
        while (!fault.empty() && (fault.back() == '\n' || fault.back() == ' '))
            fault.pop_back();
        return nullptr;
    }
    std::shared_ptr<Mesh> mesh = Build(model, name, fault);
    if (!mesh)
        fault = file.string() + ": " + fault;
    return mesh;
}

} // namespace engine
