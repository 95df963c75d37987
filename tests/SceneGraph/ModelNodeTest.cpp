// The model node: clip playback, frame callbacks in playback order, frame
// bounds, bone attachments; and the emitter node's age and culled updates.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <filesystem>
#include <fstream>

#include "Core/FrameClock.h"
#include "SceneGraph/Camera.h"
#include "SceneGraph/EmitterNode.h"
#include "SceneGraph/ModelNode.h"
#include "support/WorldFixtures.h"

namespace {

using worldfixture::Layout;

// Records which frame callbacks fired, in order.
struct Fired {
    // Frame numbers of the callbacks that fired, appended in firing order, so a test can compare
    // the exact sequence.
    std::vector<int> frames;
};
// Gives each callback's user pointer a frame number and the shared Fired record it reports into.
struct Hook {
    Fired* fired;
    int frame;
};
// Callback body: casts the user pointer back to its Hook and appends that hook's frame, so
// fired.frames lists frames in the order the node fired them.
void Record(void* user) {
    Hook* hook = static_cast<Hook*>(user);
    hook->fired->frames.push_back(hook->frame);
}

// The fixture owns every Hook, so the user pointers handed to a node stay valid for as long as the
// test runs.
class ModelNodeTest : public worldfixture::WorldDeviceTest {
protected:
    // A skinned model with per-frame bounds and a clip table at 10 frames a second:
    // "walk" plays frames 10 to 19, "still" only frame 5.
    boost::shared_ptr<Graphics::Model> Unit() {
        podwriter::Scene s;
        s.frames = 24;
        podwriter::Mesh mesh = worldfixture::Triangles(1, Layout::Skinned);
        mesh.batches = {3};
        mesh.batchBoneCounts = {1};
        mesh.batchOffsets = {0};
        mesh.batchBoneMax = 1;
        s.meshes = {mesh};
        s.nodes = {worldfixture::MeshNode(0, "Body", 0), worldfixture::Bone("Armature", -1),
                   worldfixture::Bone("Hips", 1), worldfixture::Bone("RightForeArm", 2)};
        // Offsets RightForeArm by 9 along z; the attachment test reads this 9 back from the bone's
        // world matrix.
        s.nodes[3].position = {0.0f, 0.0f, 9.0f};
        s.meshNodeCount = 1;
        s.textures = {"unit.png"};
        s.materials = {{"unit", 0, -1}};
        boost::shared_ptr<Graphics::Model> model = Load("unit", s, worldfixture::Bvh(24));
        // Each clip gives a first frame a and an end b. "walk" runs from 10 and loops after 19,
        // and SetFrame still accepts 20. "far" sits just below 2^30, where float steps are coarse.
        std::ofstream("unit.xml") << "<animation fps=\"10\"/>\n<clip name=\"walk\" a=\"10\" b=\"20\"/>\n"
                                     "<clip name=\"still\" a=\"5\" b=\"6\"/>\n"
                                     "<clip name=\"far\" a=\"1073741696\" b=\"1073741761\"/>\n";
        // The clip table is set only on a loaded model; a null model is returned as is, and
        // callers stop at ASSERT_TRUE.
        if (model) model->SetAnimationClips(Graphics::AnimationClips::LoadFromFile("unit.xml"));
        return model;
    }

    // A callback on each frame number; they fire into `fired`.
    void Hooks(sg::ModelNode& node, std::initializer_list<int> frames) {
        for (int f : frames) {
            // Each Hook is held by a unique_ptr, so its address survives the vector growing when
            // more hooks are pushed.
            hooks.push_back(std::unique_ptr<Hook>(new Hook{&fired, f}));
            node.AddFrameCallback(uint32_t(f), sg::FrameCallback{hooks.back().get(), &Record});
        }
    }

    // Shared by every hook across all Hooks calls; tests clear it before each step they check.
    Fired fired;
    std::vector<std::unique_ptr<Hook>> hooks;
};

TEST_F(ModelNodeTest, CallbacksFireInPlaybackOrderAcrossTheLoop) {
    boost::shared_ptr<Graphics::Model> model = Unit();
    ASSERT_TRUE(model);
    sg::ModelNode node(model);
    node.SetClip("walk");
    node.SetPlayMode(sg::ModelNode::kPlayLoop);
    EXPECT_EQ(node.GetFrame(), 10.0f);
    // Registered out of order: a hash map's order would differ from the playback's.
    Hooks(node, {20, 10, 13, 19, 12, 15, 16, 11});

    // At 10 fps, 0.45 s is 4.5 frames. Only the registered frames passed after 10 (11, 12 and 13)
    // fire. The start frame 10 does not fire, and no hook is on 14.
    node.Animate(0.45f);  // 10 -> 14.5
    EXPECT_FLOAT_EQ(node.GetFrame(), 14.5f);
    EXPECT_EQ(fired.frames, (std::vector<int>{11, 12, 13}));

    fired.frames.clear();
    node.SetFrame(18.5f);
    // The fired order 19, 20, 10 follows playback through the wrap, not the order the hooks were
    // registered.
    node.Animate(0.1f);  // 18.5 -> 19.5, past the last frame played: 19.5 - 9 = 10.5
    EXPECT_FLOAT_EQ(node.GetFrame(), 10.5f);
    // The previous frame keeps the value from before the step, not the value before the wrap.
    EXPECT_FLOAT_EQ(node.GetPreviousFrame(), 18.5f);
    EXPECT_EQ(fired.frames, (std::vector<int>{19, 20, 10}));
}

TEST_F(ModelNodeTest, PlayModesPausesAndSpeed) {
    boost::shared_ptr<Graphics::Model> model = Unit();
    ASSERT_TRUE(model);
    struct Case {
        const char* what;
        int32_t mode;
        float speed;
        float start;
        float dt;
        float frame;    // after the step
        bool callback;  // the hook on frame 19 fired
    } cases[] = {
        {"clamp stops at last - 1", sg::ModelNode::kPlayClamp, 1.0f, 18.0f, 0.5f, 19.0f, true},
        {"clamp stays there", sg::ModelNode::kPlayClamp, 1.0f, 19.0f, 0.5f, 19.0f, false},
        {"no limit", 2, 1.0f, 18.0f, 0.5f, 23.0f, true},
        {"paused", sg::ModelNode::kPlayLoop, 1.0f, 18.0f, 0.0f, 18.0f, false},
        {"speed doubles", sg::ModelNode::kPlayLoop, 2.0f, 11.0f, 0.2f, 15.0f, false},
        {"speed 0 holds", sg::ModelNode::kPlayLoop, 0.0f, 18.0f, 0.5f, 18.0f, false},
        {"frame delta, no callbacks", sg::ModelNode::kPlayLoop, 1.0f, 18.0f, -1.0f, 19.0f, false},
        {"long step wraps many laps", sg::ModelNode::kPlayLoop, 1.0f, 10.0f, 900.5f, 15.0f, false},
    };
    // The case with dt -1 expects 18 to become 19. That matches this clock delta of 0.1 s at 10
    // fps, which is one frame, with no callback.
    GetFrameClock().delta = 0.1f;
    // Worked numbers: "no limit" gives 18 + 0.5 s × 10 = 23. "speed doubles" gives 11 + 0.2 × 10 ×
    // 2 = 15. "long step" is 9005 frames from 10, and 9005 mod 9 = 5, so the frame lands on 15.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sg::ModelNode node(model);
        node.SetClip("walk");
        node.SetPlayMode(c.mode);
        node.SetSpeed(c.speed);
        node.SetFrame(c.start);
        fired.frames.clear();
        // Each case adds one fresh hook on frame 19 to its own node. Hooks from earlier cases stay
        // in `hooks` but belong to nodes already destroyed.
        Hooks(node, {19});
        node.Animate(c.dt);
        EXPECT_NEAR(node.GetFrame(), c.frame, 1e-3f);
        EXPECT_EQ(!fired.frames.empty(), c.callback);
    }

    // Frames near 2^30: the clip's 64 frames are one step of a float there, and a lap
    // taken off the frame after the step (2^30 + 256) rounds back to it.
    sg::ModelNode far(model);
    far.SetClip("far");
    far.SetPlayMode(sg::ModelNode::kPlayLoop);
    far.SetFrame(1073741696.0f);
    // 38.4 s at 10 fps is 384 frames, several laps of the clip. The checks only require the result
    // to stay inside the clip's range.
    far.Animate(38.4f);
    EXPECT_GE(far.GetFrame(), 1073741696.0f);
    EXPECT_LE(far.GetFrame(), 1073741760.0f);

    // A one-frame clip cannot loop: it holds its frame.
    sg::ModelNode still(model);
    still.SetClip("still");
    still.SetPlayMode(sg::ModelNode::kPlayLoop);
    still.Animate(1.0f);
    EXPECT_EQ(still.GetFrame(), 5.0f);
    // No clip set: the frame stays at 0 in either mode.
    sg::ModelNode idle(model);
    // No SetClip call was made, so Animate leaves the frame at its initial 0.
    idle.Animate(1.0f);
    EXPECT_EQ(idle.GetFrame(), 0.0f);
}

TEST_F(ModelNodeTest, SetFrameOnlyInsideTheClipOfASkinnedModel) {
    boost::shared_ptr<Graphics::Model> model = Unit();
    ASSERT_TRUE(model);
    sg::ModelNode node(model);
    node.SetClip("walk");
    node.SetFrame(20.0f);
    EXPECT_EQ(node.GetFrame(), 20.0f);
    // Frames 9 and 21 fall outside walk's 10..20, so both calls are ignored and the frame stays at
    // 20.
    node.SetFrame(9.0f);
    node.SetFrame(21.0f);
    EXPECT_EQ(node.GetFrame(), 20.0f);

    boost::shared_ptr<Graphics::Model> crate = Load("crate", worldfixture::OneMesh(1, Layout::Static));
    sg::ModelNode plain(crate);
    // A model without a clip table ignores SetFrame, so 0.5 is dropped.
    plain.SetFrame(0.0f);
    plain.SetFrame(0.5f);
    EXPECT_EQ(plain.GetFrame(), 0.0f);
    plain.Animate(1.0f);  // no clip table: never animated
    EXPECT_EQ(plain.GetFrame(), 0.0f);
}

TEST_F(ModelNodeTest, BoundsFollowTheFrameAndTheWorld) {
    boost::shared_ptr<Graphics::Model> model = Unit();
    ASSERT_TRUE(model);
    sg::ModelNode node(model);
    EXPECT_TRUE(node.CastsShadow());
    // Before any clip or frame is set, the node reports the model's own sphere radius.
    EXPECT_EQ(node.GetBoundingSphere().radius, model->sphere_.radius);
    node.SetClip("walk");
    node.SetFrame(12.7f);
    node.Translate(100.0f, 0.0f, 0.0f);
    // Refresh applies the translation. Frame 12.7 selects frame 12's sphere, so its centre x of 12
    // plus 100 gives 112.
    node.Refresh(nullptr);
    // frame 12's sphere: centre (12, 0, 0), radius 13
    EXPECT_FLOAT_EQ(node.GetBoundingSphere().center.x, 112.0f);
    EXPECT_FLOAT_EQ(node.GetBoundingSphere().radius, 13.0f);

    boost::shared_ptr<Graphics::Model> crate = Load("crate", worldfixture::OneMesh(1, Layout::Static));
    sg::ModelNode plain(crate);
    plain.Translate(0.0f, 50.0f, 0.0f);
    plain.Refresh(nullptr);
    EXPECT_FLOAT_EQ(plain.GetBoundingSphere().center.y, 50.0f + crate->sphere_.center.y);
    EXPECT_FLOAT_EQ(plain.GetBoundingSphere().radius, crate->sphere_.radius);
}

TEST_F(ModelNodeTest, AttachmentsDrawOnTheirBone) {
    boost::shared_ptr<Graphics::Model> model = Unit();
    ASSERT_TRUE(model);
    podwriter::Scene weapons;
    weapons.meshes = {worldfixture::Triangles(1, Layout::Static), worldfixture::Triangles(2, Layout::Static)};
    weapons.nodes = {worldfixture::MeshNode(0, "sword", 0), worldfixture::MeshNode(1, "shield", 0)};
    weapons.meshNodeCount = 2;
    weapons.textures = {"weapons.png"};
    weapons.materials = {{"weapons", 0, -1}};
    boost::shared_ptr<Graphics::Model> arms = Load("weapons", weapons);
    ASSERT_TRUE(arms);

    sg::ModelNode node(model);
    // Attaching succeeds only when both the bone and the mesh node name exist. "Tail" and "axe"
    // return false and add no attachment.
    EXPECT_TRUE(node.AttachToBone("Body", "RightForeArm", arms, "sword"));
    EXPECT_TRUE(node.AttachToBone("Body", "RightForeArm", arms, "shield"));
    EXPECT_FALSE(node.AttachToBone("Body", "Tail", arms, "sword"));
    EXPECT_FALSE(node.AttachToBone("Body", "RightForeArm", arms, "axe"));
    ASSERT_EQ(node.GetAttachments().size(), 2u);

    sg::Camera camera;
    camera.SetLookAt(Vector3(0, -100, 50), Vector3(0, 0, 0), Vector3(0, 0, 1));
    camera.SetPerspective(45.0f, 4.0f / 3.0f, 10.0f, 10000.0f);
    node.SetEffect(graphics->GetEffect().get());
    null->ClearLog();
    // The log shows RenderSkinned for the body, then RenderStatic once for both attachments,
    // across three draws.
    node.Draw(&camera);
    EXPECT_EQ(LogLines({"ID3DXEffect::SetTechnique"}),
              (std::vector<std::string>{"ID3DXEffect::SetTechnique(RenderSkinned)",
                                        "ID3DXEffect::SetTechnique(RenderStatic)"}));
    ASSERT_EQ(null->Draws().size(), 3u);
    EXPECT_EQ(null->Draws()[1].stream0, arms->GetVertexBuffer(0));
    // Draw 2 is the shield, made of two triangles. It shares the forearm bone with the sword, so
    // its world matrix is checked against that bone.
    EXPECT_EQ(null->Draws()[2].primitiveCount, 2u);
    // The sword sits on the forearm: 9 units up its parent chain, then the node's prefix.
    Matrix4 bone;
    // Node 3 is RightForeArm, and element 14 of its world matrix holds the z offset of 9 given to
    // it in Unit.
    model->GetPod().GetWorldMatrix(bone, 3);
    EXPECT_FLOAT_EQ(bone[14], 9.0f);
    worldfixture::ExpectMatrixNear(Uniform(null->Draws()[2], "g_WorldXf"), Graphics::ModelWorldTransform * bone);

    // Removes only the first attachment on the bone, the sword, leaving the shield on mesh node 1.
    EXPECT_TRUE(node.DetachFromBone("RightForeArm"));  // the first of the two
    ASSERT_EQ(node.GetAttachments().size(), 1u);
    EXPECT_EQ(node.GetAttachments()[0].mesh_node, 1u);
    EXPECT_FALSE(node.DetachFromBone("Tail"));
}

}  // namespace
