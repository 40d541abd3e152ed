/*
 * Turns the catalogue's JSON into skin records and supplies a built-in set when that cannot be
 * done. Default loads the file once; Load reads its text, Parse walks the records, and ReadRecord
 * checks each one through a RecordReader and attaches its model. A faulty record is logged and
 * left out, while an unreadable document or too few active skins replaces the whole catalogue with
 * BuiltIn. Callers therefore get a usable catalogue in either case and learn of faults from the
 * log alone.
 */
#include "game/skins/SkinParameter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/Material.h"
#include "engine/render/MeshAnimationPlayer.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {
namespace {

using json = nlohmann::json;

// The palette the base-body skins are tinted with: ten colours that stay apart for everyone (the smallest
// CIEDE2000 distance between two of them is above 14 with normal vision and under simulated deuteranopia and
// protanopia; the palette test holds it above 12), none darker than L* 40 so that a team name reads on the HUD,
// each clear of every map's ground and streets. The catalogue file repeats them; these are its fallback.
struct PaletteEntry {
    const char* id;
    engine::Color color;
};
// The order matters to BuiltIn: the first entry becomes the default skin, and an entry's place is
// its UnlockOrder.
const std::array<PaletteEntry, 10> kPalette{{
    {"DEFAULT_1", engine::Color::FromBytes(0x39, 0x5E, 0xA4)},
    {"RUST", engine::Color::FromBytes(0xA2, 0x4F, 0x13)},
    {"LIME", engine::Color::FromBytes(0xBC, 0xEE, 0x0D)},
    {"TEAL", engine::Color::FromBytes(0x15, 0xAE, 0xA9)},
    {"ORANGE", engine::Color::FromBytes(0xCF, 0x79, 0x07)},
    {"VIOLET", engine::Color::FromBytes(0x8B, 0x6A, 0xFB)},
    {"PINK", engine::Color::FromBytes(0xD6, 0x5E, 0x84)},
    {"SKY", engine::Color::FromBytes(0x84, 0xB1, 0xFB)},
    {"GREEN", engine::Color::FromBytes(0x50, 0xCF, 0x7C)},
    {"CRIMSON", engine::Color::FromBytes(0xB3, 0x21, 0x57)},
}};

// Darkens each channel to 40 percent and makes the result opaque: a channel of 0.5 becomes 0.2.
engine::Color Shadow(engine::Color c) { return {c.r * 0.4f, c.g * 0.4f, c.b * 0.4f, 1}; }

/// The generic body tinted: what a base-body skin shows on the unlock camera and in its icon.
SkinPrefab BaseBody(engine::Color tint)
{
    SkinPrefab p;
    p.mesh = engine::MeshLibrary::Get("person");
    // The tint lives in the material, so each base-body skin needs its own.
    p.material = std::make_shared<engine::Material>(tint, "person");
    return p;
}

/// The generic body's cycles that a model must repeat frame for frame, since a member plays its model from the
/// clocks of its own body.
bool SameCycles(const engine::Mesh& model, std::string& fault)
{
    const std::shared_ptr<engine::Mesh> person = engine::MeshLibrary::Get("person");
    // Goes by the generic body's cycles, so further cycles in the model are accepted. Frames must
    // match exactly, while lengths may differ by a ten-thousandth of a second to allow for
    // rounding.
    for (const engine::MeshAnimation& a : person->animations) {
        const engine::MeshAnimation* m = model.FindAnimation(a.name);
        if (!m || m->firstFrame != a.firstFrame || m->frameCount != a.frameCount ||
            std::fabs(m->length - a.length) > 1e-4f) {
            // The last frame is included in the message: a cycle starting at 10 with 20 frames
            // reads as 10 to 29.
            fault = "expected the cycle \"" + a.name + "\" over frames " + std::to_string(a.firstFrame) + " to " +
                    std::to_string(a.firstFrame + a.frameCount - 1) + ", " + std::to_string(a.length) +
                    " s, as the generic body has it";
            return false;
        }
    }
    return true;
}

// Reads typed fields from one record and keeps the text of the fault. Each reader writes its
// result only after the value has passed, and returns false on a fault, so calls can be chained
// with && and stop at the first bad field.
class RecordReader {
public:
    RecordReader(const json& record, std::string where) : _r(record), _where(std::move(where)) {}

    const std::string& fault() const { return _fault; }

    // An absent key leaves out as the caller had it. For a fresh Skin that means Activated and
    // IsBaseMesh stay true and the other flags false.
    bool Bool(const char* key, bool& out)
    {
        auto it = _r.find(key);
        if (it == _r.end())
            return true; // false unless authored
        if (!it->is_boolean())
            return Fail(key, "true or false");
        out = it->get<bool>();
        return true;
    }
    bool Int(const char* key, int& out)
    {
        auto it = _r.find(key);
        if (it == _r.end())
            return true;
        // The limit is tested on the 64-bit value, before it is narrowed to int: 1000000 passes
        // and 1000001 does not.
        if (!it->is_number_integer() || std::llabs(it->get<long long>()) > 1000000)
            return Fail(key, "a whole number within a million");
        out = static_cast<int>(it->get<long long>());
        return true;
    }
    bool Text(const char* key, std::string& out, bool required)
    {
        auto it = _r.find(key);
        if (it == _r.end() && !required)
            return true;
        // An absent key gets this far only when the field is required, and the test for the end
        // must come first because the others look at the value.
        if (it == _r.end() || !it->is_string() || (required && it->get<std::string>().empty()))
            return Fail(key, required ? "a text that is not empty" : "a text");
        out = it->get<std::string>();
        return true;
    }
    // Colours have no default, so an absent key is a fault. With three numbers the alpha stays 1:
    // [1, 0.5, 0] is read as an opaque orange.
    bool Colour(const char* key, engine::Color& out)
    {
        auto it = _r.find(key);
        if (it == _r.end() || !it->is_array() || (it->size() != 3 && it->size() != 4))
            return Fail(key, "a colour: three or four numbers from 0 to 1");
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < it->size(); ++i) {
            const json& v = (*it)[i];
            if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1))
                return Fail(key, "a colour: three or four numbers from 0 to 1");
            c[i] = v.get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // Returns false so that a reader can report and leave in one statement. The text reads like
    // "Skins[3].Id: expected a text that is not empty".
    bool Fail(const std::string& key, const std::string& expected)
    {
        _fault = _where + "." + key + ": expected " + expected;
        return false;
    }

private:
    // Held by reference: the record must outlive the reader, which ReadRecord ensures by keeping
    // the reader local.
    const json& _r;
    std::string _where;
    std::string _fault;
};

// Fills s from one record, or returns false with the reason in fault. On failure s may be half
// filled, and Parse drops it.
bool ReadRecord(const json& r, const std::string& where, const std::filesystem::path& modelDir, Skin& s,
                std::string& fault)
{
    if (!r.is_object()) {
        fault = where + ": expected an object";
        return false;
    }
    RecordReader in(r, where);
    std::string prefab;
    const bool ok = in.Bool("Activated", s.Activated) && in.Bool("DefaultSkin", s.DefaultSkin) &&
                    in.Bool("IsBaseMesh", s.IsBaseMesh) && in.Bool("Unlocked", s.Unlocked) &&
                    in.Text("Id", s.Id, true) && in.Text("Prefab", prefab, false) &&
                    in.Colour("MeshColor", s.MeshColor) && in.Colour("UITextColor", s.UITextColor) &&
                    in.Colour("UIShadowColor", s.UIShadowColor) && in.Text("Icon", s.Icon, false) &&
                    in.Bool("IsAnimal", s.IsAnimal) && in.Bool("IsThief", s.IsThief) &&
                    in.Int("UnlockOrder", s.UnlockOrder);
    if (!ok) {
        fault = in.fault();
        return false;
    }
    // Icons follow the id unless authored: RUST gets "skin_RUST".
    if (s.Icon.empty())
        s.Icon = "skin_" + s.Id;
    // Base-body skins are complete here. A Prefab name in such a record is read as text but
    // otherwise ignored.
    if (s.IsBaseMesh) {
        s.Prefab = BaseBody(s.MeshColor);
        return true;
    }
    // A plain file name is expected, since it is joined to the catalogue's folder: a name holding
    // a slash or two dots in a row is refused before any file is opened.
    if (prefab.empty() || prefab.find("..") != std::string::npos || prefab.find('/') != std::string::npos) {
        fault = where + ".Prefab: expected the name of a model file beside the catalogue";
        return false;
    }
    std::string modelFault;
    std::shared_ptr<engine::Mesh> mesh = engine::ReadGltfMesh(modelDir / prefab, "skin " + s.Id, modelFault);
    if (!mesh) {
        fault = where + ".Prefab: " + modelFault;
        return false;
    }
    const int triangles = mesh->triangleCount();
    // Both limits are themselves allowed.
    if (triangles < SkinParameter::kMinTriangles || triangles > SkinParameter::kMaxTriangles) {
        fault = where + ".Prefab: " + prefab + " has " + std::to_string(triangles) + " triangles; expected " +
                std::to_string(SkinParameter::kMinTriangles) + " to " + std::to_string(SkinParameter::kMaxTriangles);
        return false;
    }
    if (!SameCycles(*mesh, modelFault)) {
        fault = where + ".Prefab: " + prefab + ": " + modelFault;
        return false;
    }
    // The prefab is filled in only after the model has passed all the checks.
    s.Prefab.file = prefab;
    s.Prefab.mesh = std::move(mesh);
    // White leaves the model's own colours untinted.
    s.Prefab.material = std::make_shared<engine::Material>(engine::Color::White(), "skin " + s.Id);
    return true;
}

} // namespace

engine::GameObject& SkinPrefab::Instantiate(engine::Transform& parent) const
{
    // The generic body has no file name, so its copies are called "Body".
    engine::GameObject& go = parent.gameObject().scene().CreateGameObject(file.empty() ? "Body" : file, &parent);
    auto& renderer = go.AddComponent<engine::MeshRenderer>(mesh, material);
    renderer.blobShadow = true;
    renderer.blobShadowRadius = 0.45f;
    go.AddComponent<engine::MeshAnimationPlayer>();
    return go;
}

SkinParameter SkinParameter::BuiltIn()
{
    SkinParameter p;
    for (const PaletteEntry& e : kPalette) {
        Skin s;
        s.Id = e.id;
        // True only on the first pass, while the list is still empty, so there is exactly one
        // default.
        s.DefaultSkin = p.Skins.empty();
        s.IsBaseMesh = true;
        s.MeshColor = s.UITextColor = e.color;
        s.UIShadowColor = Shadow(e.color);
        s.Icon = "skin_" + s.Id;
        s.Prefab = BaseBody(e.color);
        // Taken before the record is added, so the ten skins get the orders 0 to 9.
        s.UnlockOrder = static_cast<int>(p.Skins.size());
        p.Skins.push_back(std::move(s));
    }
    return p;
}

SkinParameter SkinParameter::Parse(const std::string& text, const std::string& source,
                                   const std::filesystem::path& modelDir)
{
    std::string error;
    std::optional<json> doc = engine::ParseJson(text, error);
    // The order of the tests matters: the document must exist and be an object holding the key
    // before the key is looked up.
    if (!doc || !doc->is_object() || !doc->contains("Skins") || !(*doc)["Skins"].is_array()) {
        engine::Log::Error("[SkinParameter] " + source + ": " +
                           (doc ? std::string("expected an object with a list \"Skins\"") : error) +
                           "; using the built-in skins");
        return BuiltIn();
    }
    SkinParameter p;
    std::set<std::string> ids;
    bool haveDefault = false;
    const json& list = (*doc)["Skins"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = "Skins[" + std::to_string(i) + "]";
        Skin s;
        std::string fault;
        if (!ReadRecord(list[i], where, modelDir, s, fault)) {
            engine::Log::Error("[SkinParameter] " + source + ": " + fault + "; the record is left out");
            continue;
        }
        // Ids are entered only for records that were read without fault, so a rejected record does
        // not block its id. An inactive record does claim it. Of two records with the same id, the
        // earlier one stays.
        if (!ids.insert(s.Id).second) {
            engine::Log::Error("[SkinParameter] " + source + ": " + where + ".Id: expected a unique id, \"" + s.Id +
                               "\" is taken; the record is left out");
            continue;
        }
        // An inactive default is passed over, since the inventory leaves such records out; it does
        // not stop a later active record from being the default.
        if (s.DefaultSkin && s.Activated) {
            if (haveDefault) {
                engine::Log::Error("[SkinParameter] " + source + ": " + where +
                                   ".DefaultSkin: expected one default skin; the first one keeps it");
                s.DefaultSkin = false;
            }
            haveDefault = true;
        }
        p.Skins.push_back(std::move(s));
    }
    // Checked after the loop, because records left out for faults lower the count too.
    if (p.ActiveCount() < kMinActive) {
        engine::Log::Error("[SkinParameter] " + source + ": expected at least " + std::to_string(kMinActive) +
                           " active skins, found " + std::to_string(p.ActiveCount()) + "; using the built-in skins");
        return BuiltIn();
    }
    return p;
}

SkinParameter SkinParameter::Load(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("[SkinParameter] " + file.string() + ": missing or unreadable; using the built-in skins");
        return BuiltIn();
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Model files are looked for in the folder that holds the catalogue.
    return Parse(text.str(), file.string(), file.parent_path());
}

const SkinParameter& SkinParameter::Default()
{
    static std::once_flag once;
    static SkinParameter catalogue;
    // Loads on the first call, with other threads waiting for it to finish. Whatever comes out,
    // the built-in set included, is kept for the rest of the run, so references to it stay valid.
    std::call_once(once, [] { catalogue = Load(engine::Paths::AssetsDir() / "skins" / "catalogue.json"); });
    return catalogue;
}

// Renumbers UnlockOrder by list position and leaves Id alone. Only locked skins advance the
// number: unlocked, locked, locked gives 0, 0, 1.
void SkinParameter::GenerateIDs()
{
    int next = 0;
    for (Skin& s : Skins)
        s.UnlockOrder = s.Unlocked ? 0 : next++;
}

int SkinParameter::ActiveCount() const
{
    return static_cast<int>(std::count_if(Skins.begin(), Skins.end(), [](const Skin& s) { return s.Activated; }));
}

} // namespace game
