#include "Gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/arena/MapData.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/host/GameHost.h"
#include "game/match/CameraFollow.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnManager.h"

namespace sim {
namespace {

constexpr int kCrowd = 150;

std::unique_ptr<game::GameHost> StartHost(const GalleryOptions& o, const std::string& map, bool match)
{
    game::GameHostSettings settings;
    settings.platform.seed = o.seed;
    settings.platform.dataDir = o.dir / ".data";
    settings.platform.window.width = o.width;
    settings.platform.window.height = o.height;
    settings.platform.offscreenGraphics = true;
    settings.scene.mapOverride = map;
    settings.scene.headless = match; // the match starts as soon as the map is in place
    settings.scene.autopilot = match;
    std::unique_ptr<game::GameHost> host = game::GameHost::Create(settings);
    if (!host || !host->Platform().Graphics())
        return nullptr;
    host->Boot();
    return host;
}

/// Runs until the map is built and, for a match, it is running (at most ten seconds of game time).
bool Settle(game::GameHost& host, bool match)
{
    engine::Engine& engine = host.GetEngine();
    for (int i = 0; i < 300; ++i) {
        engine.RunFrames(1);
        const game::GameManager* gm = game::GameManager::Instance();
        if (gm && game::MinionManager::Instance() && game::MinionManager::Instance()->GetLeader(1) &&
            (match ? gm->GameRunning() : gm->IsOnHome()))
            return true;
    }
    return false;
}

GalleryView Save(game::GameHost& host, const GalleryOptions& o, const std::string& map, const std::string& name)
{
    GalleryView view{map, name, o.dir / (map + "-" + name + ".png")};
    engine::GraphicsContext& gl = *host.Platform().Graphics();
    const std::vector<uint8_t> rgba = gl.ReadPixels();
    const engine::Camera* cam = engine::Camera::main();
    const engine::Color clear = cam ? cam->clearColor : engine::Color::Black();
    const auto near = [](uint8_t v, float c) {
        return std::abs(static_cast<int>(v) - static_cast<int>(std::lround(c * 255))) <= 2;
    };
    size_t clearPixels = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (near(rgba[i], clear.r) && near(rgba[i + 1], clear.g) && near(rgba[i + 2], clear.b))
            ++clearPixels;
    view.clearShare = rgba.empty() ? 1.0 : static_cast<double>(clearPixels) / static_cast<double>(rgba.size() / 4);
    view.written = engine::WritePng(view.file.string(), gl.width(), gl.height(), rgba);
    return view;
}

void MoveLeader(engine::Vec2 to)
{
    game::MinionLeader* leader = game::MinionManager::Instance()->GetLeader(1);
    if (auto* rb = leader->gameObject().GetComponent<engine::Rigidbody2D>())
        rb->SetPosition(to);
    leader->transform().SetPosition(engine::ToWorld(to));
}

/// Gathers kCrowd neutrals into the player's crowd around `at`.
void GatherCrowd(engine::Vec2 at)
{
    int n = 0;
    for (const engine::Ref<game::MinionBase>& ref : game::SpawnManager::Instance()->AllNeutralsCreated()) {
        game::MinionBase* m = ref.Get();
        if (!m || m->GetTeamID() != 0 || !m->gameObject().activeInHierarchy())
            continue;
        const engine::Vec2 p = at + engine::Vec2{static_cast<float>(n % 12) - 6, static_cast<float>(n / 12) - 6} * 0.8f;
        if (auto* rb = m->gameObject().GetComponent<engine::Rigidbody2D>())
            rb->SetPosition(p);
        m->transform().SetPosition(engine::ToWorld(p));
        m->EnrollInTeam(1, 0, -1, "", true, 1, false, false);
        if (++n >= kCrowd)
            break;
    }
}

} // namespace

std::vector<GalleryView> RenderGallery(const GalleryOptions& o)
{
    std::vector<GalleryView> views;
    std::error_code ec;
    std::filesystem::create_directories(o.dir, ec);
    for (const std::string& map : o.maps) {
        const std::optional<game::MapData> data = game::MapData::LoadNamed(map);
        if (!data)
            continue;
        {
            std::unique_ptr<game::GameHost> host = StartHost(o, map, false);
            if (!host || !Settle(*host, false))
                continue;
            host->GetEngine().RunFrames(30);
            views.push_back(Save(*host, o, map, "home"));
        }
        std::unique_ptr<game::GameHost> host = StartHost(o, map, true);
        if (!host || !Settle(*host, true))
            continue;
        engine::Engine& engine = host->GetEngine();
        engine.RunFrames(150);
        views.push_back(Save(*host, o, map, "early"));

        // The widest street, its middle.
        engine::Vec2 street{0, 0};
        float widest = 0;
        for (const game::MapPatch& s : data->streets)
            if (std::min(s.size.x, s.size.y) > widest) {
                widest = std::min(s.size.x, s.size.y);
                street = s.center;
            }
        MoveLeader(street);
        GatherCrowd(street);
        engine.RunFrames(45);
        views.push_back(Save(*host, o, map, "crowd"));

        // Just beyond the tallest building as the camera sees it (the camera stands south of the leader).
        const game::MapBox* tallest = nullptr;
        for (const game::MapBox& b : data->buildings)
            if (!tallest || b.height > tallest->height)
                tallest = &b;
        if (tallest) {
            const engine::Vec2 behind = tallest->center + engine::Vec2{0, tallest->size.y * 0.5f + 4};
            MoveLeader(behind);
            GatherCrowd(behind);
            engine.RunFrames(10);
            views.push_back(Save(*host, o, map, "behind"));
        }

        // The whole map from above: the follow camera let go, the camera raised over the centre.
        if (engine::Camera* cam = engine::Camera::main()) {
            // The rig's own follow (the crown carries one too, which may be found first), and the zoom that the
            // game manager tweens after every change of the crowd: both would pull the raised camera back over
            // the leader. The last zoom tween (a quarter second) ends before the camera is raised.
            if (engine::Transform* rig = cam->transform().parent())
                if (auto* follow = rig->gameObject().GetComponent<game::CameraFollow>())
                    follow->SetEnabled(false);
            if (game::GameManager* gm = game::GameManager::Instance())
                gm->SetEnabled(false);
            engine.RunFrames(15);
            const float reach =
                std::max(data->size.x, data->size.y) * 0.5f / std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180);
            cam->transform().SetPosition({0, reach * 1.05f, -reach * 0.35f});
            cam->transform().LookAt({0, 0, 0});
            engine.RunFrames(1);
            views.push_back(Save(*host, o, map, "above"));
        }
    }
    return views;
}

} // namespace sim
