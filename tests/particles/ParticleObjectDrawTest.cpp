// Object particles shown with their model: the entity made for a particle block's model
// name holds the sample model it names ("file", or "file?node" for one node of it), and
// each placed object queues a draw that the scene draw makes. Without a model, a node
// or the model loader the entity shows nothing. On the recording null device, with the
// sample data's models.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdlib>
#include <memory>
#include <string>

#include "Core/ContentLoader.h"
#include "Core/Service.h"
#include "Graphics/GraphicsDevice.h"
#include "Graphics/GraphicsDeviceFixture.h"
#include "Graphics/Model/Model.h"
#include "RunningEffectFixtures.h"
#include "SceneGraph/Camera.h"
#include "SceneGraph/Group.h"
#include "SceneGraph/Scene.h"
#include "particles/CSEntityObject.h"
#include "particles/ParticleDevice.h"
#include "tools/catalogue/Config.h"

namespace {

using effectfixtures::SetConstant;
// The model loader is looked up as a service, which lets a test unregister it to see an entity
// made without one.
typedef Content::ContentLoader<Graphics::Model> ModelLoader;

// One emitter of object particles naming the model.
struct ObjectEffect : runfixtures::PlainEmitter {
    // Alpha and the three size tracks are fixed at 1, so the model name is all that each test
    // varies.
    explicit ObjectEffect(const char* model) {
        particle->ParticleKind = 0;
        particle->ParticleSpace = 1;
        particle->ModelName = model;
        for (int row : {CParticleParams::Alpha, CParticleParams::SizeX, CParticleParams::SizeY, CParticleParams::SizeZ})
            SetConstant(particle->Tracks[row], 1.0f);
    }
};

class ParticleObjectDrawTest : public NullDeviceTest {
protected:
    // DM_BUILD_DIR must be set, since models load from the meshes folder under its game directory.
    // The null device comes up before the graphics device that wraps it. Both services are
    // registered before the scene, with a camera at y = -10 facing the origin, is given to the
    // graphics device.
    void SetUp() override {
        const char* build = std::getenv("DM_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        ASSERT_NO_FATAL_FAILURE(NullDeviceTest::SetUp());
        folder.WriteShippedEffects();
        BindParticleHooks();
        graphics.reset(new Graphics::GraphicsDevice(d3d, device));
        Service<Graphics::GraphicsDevice>::Register(graphics.get());
        models.reset(new ModelLoader(std::string(build) + "/game/" + catalogue::config::kMeshes.Path()));
        Service<ModelLoader>::Register(models.get());
        camera = boost::make_shared<sg::Camera>();
        camera->SetLookAt(Vector3(0.0f, -10.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
        camera->SetPerspective(60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
        scene.SetCamera(camera);
        scene.SetRoot(boost::make_shared<sg::Group>());
        graphics->SetScene(&scene);
    }
    void TearDown() override {
        ParticlesReleaseView();
        // The loader may already be gone, because AnObjectNameHoldsItsModelAndNode unregisters it
        // itself.
        if (Service<ModelLoader>::Exists()) Service<ModelLoader>::Unregister();
        models.reset();
        Service<Graphics::GraphicsDevice>::Unregister();
        graphics.reset();
        UnbindParticleHooks();
        NullDeviceTest::TearDown();
    }
    // The draws of one scene draw after the effect's objects were placed.
    size_t DrawsWithObjectsOf(runfixtures::SetUpInstance& run) {
        scene.Update(0.0f);  // the frame's start empties the queue
        CParticlesMesh::PlaceObjectParticles(run.instance);
        // This is read after placement and before the draw, so it counts the objects placed for
        // this frame.
        queued = GetQueuedParticleObjectCount();
        // Clearing the log leaves only this draw's calls in the count.
        null->ClearLog();
        graphics->Draw(&scene);
        return null->Draws().size();
    }

    std::unique_ptr<Graphics::GraphicsDevice> graphics;
    std::unique_ptr<ModelLoader> models;
    boost::shared_ptr<sg::Camera> camera;
    sg::Scene scene;
    uint32_t queued = 0;
};

TEST_F(ParticleObjectDrawTest, AnObjectNameHoldsItsModelAndNode) {
    ObjectEffect design("rock.pod");
    runfixtures::SetUpInstance run(design.built);
    const boost::shared_ptr<Graphics::Model> rock = models->Load("rock.pod");
    ASSERT_TRUE(rock);
    int32_t objectNode = -1;
    for (uint32_t i = 0; i < rock->GetNodeCount(); ++i)
        if (rock->GetNodeName(i) == "Object") objectNode = static_cast<int32_t>(i);
    ASSERT_GE(objectNode, 0);

    const struct {
        const char* name;
        bool model;
        int32_t node;
    } cases[] = {
        {"rock.pod?Object", true, objectNode},  // one node of it
        {"rock.pod", true, -1},                 // every mesh
        {"rock.pod?NoSuchNode", false, -1},
        {"nosuch.pod?Object", false, -1},
        {"", false, -1},
    };
    // Every name yields an entity, even an empty or unknown one. Only the model pointer shows
    // whether the name resolved, and a name without a node gives node -1.
    for (const auto& c : cases) {
        std::unique_ptr<CSEntityObject> object(run.Effect().CreateObjectEntity(c.name));
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_EQ(object->m_pModel == rock, c.model) << c.name;
        if (c.model) EXPECT_EQ(object->m_nNode, c.node) << c.name;
    }
    // The same name that resolved above now gives no model, so the loader's absence is the only
    // difference.
    Service<ModelLoader>::Unregister();
    std::unique_ptr<CSEntityObject> unloaded(run.Effect().CreateObjectEntity("rock.pod?Object"));
    EXPECT_FALSE(unloaded->m_pModel) << "no model loader";
}

TEST_F(ParticleObjectDrawTest, APlacedObjectIsDrawnByTheSceneDraw) {
    ObjectEffect missing("rock.pod?NoSuchNode");
    runfixtures::SetUpInstance nothing(missing.built);
    nothing.Effect().SetUpTextures();
    runfixtures::PlaceParticle(nothing.Emitter(0), 1.0f, 2.0f, 3.0f);
    // The missing node queues nothing, so this count is the scene's own draws, the baseline for
    // the rock.
    const size_t without = DrawsWithObjectsOf(nothing);
    EXPECT_EQ(queued, 0u);

    ObjectEffect rock("rock.pod?Object");
    runfixtures::SetUpInstance run(rock.built);
    run.Effect().SetUpTextures();
    runfixtures::PlaceParticle(run.Emitter(0), 1.0f, 2.0f, 3.0f);
    runfixtures::PlaceParticle(run.Emitter(0), -1.0f, 2.0f, 3.0f);
    EXPECT_GT(DrawsWithObjectsOf(run), without);
    EXPECT_EQ(queued, 2u);
    // Both placements go through the block's first object, so its node matrix holds the later one,
    // with x and z in entries 12 and 14.
    const CSMatrix& placed = run.Effect().m_arrParticleParams[0]->ObjectList[0]->GetNodeMatrix();
    EXPECT_EQ(placed.m[12], -1.0f) << "the last placement";
    EXPECT_EQ(placed.m[14], 3.0f);
}

}  // namespace
