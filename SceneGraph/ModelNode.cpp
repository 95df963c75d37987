/*
 * Draws one model at its world transform and animates it through a named clip. SetClip sets the
 * clip's frame range and puts the frame at its first frame. Animate moves the frame by the clip's
 * rate and speed, wraps or clamps it according to the play mode, and then fires the callbacks
 * whose frames were passed. UpdateBounds takes the sphere for the current frame and moves it by
 * the world matrix. Draw renders the model at that frame, then draws the meshes of other models on
 * its bones, posing the owner's nodes at the same frame so the bones line up.
 */
#include "SceneGraph/ModelNode.h"

#include <algorithm>
#include <cmath>

#include "Core/FrameClock.h"
#include "Graphics/Effect.h"
#include "Graphics/Model/Model.h"
#include "SceneGraph/Camera.h"
#include "SceneGraph/Material.h"

namespace sg {

const NodeType ModelNode::Type{"sg.ModelNode", &Node::Type};

namespace {

// Uses w[12..14] as the translation and the first three columns as rotation and scale; the last
// row is ignored, so there is no projective divide.
Vector3 ModelWorldPoint(const Vector3& p, const Matrix4& w) {
    return Vector3(p.x * w[0] + p.y * w[4] + p.z * w[8] + w[12], p.x * w[1] + p.y * w[5] + p.z * w[9] + w[13],
                   p.x * w[2] + p.y * w[6] + p.z * w[10] + w[14]);
}

// Index of the model's node with that exact name; -1 when there is none.
int64_t FindNode(const Graphics::Model& model, const std::string& name) {
    const CPodScene& pod = model.GetPod();
    // Bounded by both the count and the stored nodes, so an overstated count is not read past;
    // with duplicate names the first one wins.
    for (uint32_t i = 0; i < pod.nNumNode && i < pod.pNode.size(); ++i)
        if (pod.pNode[i].name == name) return i;
    return -1;
}

}  // namespace

ModelNode::ModelNode(const boost::shared_ptr<Graphics::Model>& model) : model_(model) {
    // Without a model the bounds keep their defaults.
    if (model_) {
        sphere_ = model_->sphere_;
        box_min_ = model_->min_;
        box_max_ = model_->max_;
    }
    SetCastsShadow(true);
}

ModelNode::~ModelNode() = default;

void ModelNode::Accept(NodeTraverser& traverser) { traverser.VisitModelNode(*this); }

void ModelNode::UpdateBounds() {
    if (!model_) return;
    const Graphics::ModelBvh& bvh = model_->bvh_;
    // The index is the frame truncated and clamped to the last sphere: frame 3.7 uses sphere 3.
    // The radius is used as stored, because the world matrix moves only the centre.
    if (bvh.frame_count > 0 && !bvh.spheres.empty()) {
        // The frame is kept inside the clip, so the index stays within the file's frames.
        int64_t f = frame_ > 0.0f ? static_cast<int64_t>(frame_) : 0;
        if (f >= static_cast<int64_t>(bvh.spheres.size())) f = static_cast<int64_t>(bvh.spheres.size()) - 1;
        const BoundingSphere& s = bvh.spheres[static_cast<size_t>(f)];
        sphere_.center = ModelWorldPoint(s.center, world_);
        sphere_.radius = s.radius;
    } else {
        sphere_.center = ModelWorldPoint(model_->sphere_.center, world_);
    }
}

void ModelNode::SetClip(const std::string& name) {
    if (!model_) return;
    const Graphics::AnimationClip& clip = model_->GetClip(name);
    // Negative clip bounds become frame 0.
    clip_.first = clip.first > 0 ? uint32_t(clip.first) : 0;
    clip_.last = clip.last > 0 ? uint32_t(clip.last) : 0;
    clip_.id = clip.extra;
    clip_name_ = name;
    frame_ = static_cast<float>(clip_.first);
}

void ModelNode::SetFrame(float frame) {
    // A frame outside the clip, or on an unskinned model, leaves the frame unchanged.
    if (model_ && model_->IsSkinned() && frame >= static_cast<float>(clip_.first) &&
        frame <= static_cast<float>(clip_.last))
        frame_ = frame;
}

void ModelNode::AddFrameCallback(uint32_t frame, const FrameCallback& callback) {
    frame_callbacks_.insert(std::make_pair(frame, callback));
}

void ModelNode::Animate(float dt) {
    if (!model_) return;
    boost::shared_ptr<Graphics::AnimationClips> clips = model_->GetAnimationClips();
    if (!clips) return;
    // Recorded before the early returns, so a call that cannot advance leaves the previous and
    // current frames equal.
    previous_frame_ = frame_;
    const float rate = clips->GetFps();
    if (rate <= 0.0f || speed_ <= 0.0f) return;
    // A negative dt means one frame clock step, and callbacks fire only for a positive dt.
    frame_ += (dt < 0.0f ? GetFrameDelta() : dt) * rate * speed_;

    const float first = static_cast<float>(clip_.first);
    // The last frame played; a clip of fewer than one frame holds at its first.
    const float end = std::max(first, static_cast<float>(clip_.last) - 1.0f);
    if (play_mode_ == kPlayLoop) {
        const float span = end - first;
        if (span <= 0.0f) {
            frame_ = first;
        } else {
            // A very long step would take many turns of the loop below: drop whole laps first.
            if (frame_ - end > 64.0f * span) frame_ = end - span + std::fmod(frame_ - end, span);
            // Far from 0 a lap can be below the frame's precision and leave it where it
            // was: such a clip starts again at its first frame rather than loop for ever.
            while (frame_ > end) {
                const float before = frame_;
                frame_ -= span;
                if (frame_ == before) {
                    frame_ = first;
                    break;
                }
            }
        }
    } else if (play_mode_ == kPlayClamp) {
        // Other modes let the frame run past the end.
        if (frame_ >= end) frame_ = end;
    }
    if (dt > 0.0f) FireCallbacks();
}

void ModelNode::FireCallbacks() {
    if (frame_callbacks_.empty()) return;
    // Collected first: a callback may add further callbacks.
    std::vector<FrameCallback> due;
    // Example after a wrap in clip 10 to 20, going from 18 to 12: the first loop takes frames 19
    // and 20, and the second takes frames 10 to 12. A callback added while these run waits for a
    // later step.
    if (frame_ >= previous_frame_) {
        // previous < k <= frame
        for (auto it = frame_callbacks_.begin(); it != frame_callbacks_.end(); ++it) {
            const float k = static_cast<float>(it->first);
            if (previous_frame_ < k && k <= frame_) due.push_back(it->second);
        }
    } else {
        // The loop wrapped: up to the clip's last frame, then from its first.
        const float first = static_cast<float>(clip_.first);
        const float last = static_cast<float>(clip_.last);
        for (auto it = frame_callbacks_.begin(); it != frame_callbacks_.end(); ++it) {
            const float k = static_cast<float>(it->first);
            if (previous_frame_ < k && k <= last) due.push_back(it->second);
        }
        for (auto it = frame_callbacks_.begin(); it != frame_callbacks_.end(); ++it) {
            const float k = static_cast<float>(it->first);
            if (first <= k && k <= frame_) due.push_back(it->second);
        }
    }
    for (const FrameCallback& callback : due)
        if (callback.function != nullptr) callback.function(callback.user);
}

void ModelNode::Draw(Camera* camera) {
    if (!model_) return;
    model_->SetEffect(effect_);
    model_->Draw(camera, world_, frame_, material_.get());
    DrawAttachments(camera);
}

void ModelNode::DrawAttachments(Camera* /*camera*/) {
    // Attachments need an effect. They are drawn with its static technique between one Begin and
    // End.
    if (attachments_.empty() || !model_ || effect_ == nullptr) return;
    CPodScene& owner = model_->GetPod();
    // Poses the owner's nodes at the drawn frame so each bone's world matrix matches the model
    // shown.
    owner.SetFrame(frame_);
    effect_->technique_ = effect_->static_technique_;
    effect_->Begin();
    for (const BoneAttachment& attachment : attachments_) {
        Matrix4 bone;
        owner.GetWorldMatrix(bone, attachment.bone);
        const PodNode& meshNode = attachment.model->GetPod().pNode[attachment.mesh_node];
        attachment.model->SetEffect(effect_);
        attachment.model->SetMaterial(meshNode.nIdxMaterial, material_.get());
        attachment.model->DrawMeshWithMatrix(uint32_t(meshNode.nIdx), bone);
    }
    effect_->End();
}

bool ModelNode::AttachToBone(const std::string& /*name*/, const std::string& boneName,
                             const boost::shared_ptr<Graphics::Model>& model, const std::string& meshName) {
    // The bone is looked up in this model and the mesh in the attached one. The checks below are
    // what let DrawAttachments index without checking.
    if (!model_ || !model) return false;
    const int64_t bone = FindNode(*model_, boneName);
    const int64_t mesh = FindNode(*model, meshName);
    // The mesh node must name a mesh of its model.
    if (bone < 0 || mesh < 0 || uint32_t(mesh) >= model->GetPod().nNumMeshNode) return false;
    const int32_t meshIndex = model->GetPod().pNode[size_t(mesh)].nIdx;
    if (meshIndex < 0 || uint32_t(meshIndex) >= model->GetPod().nNumMesh) return false;
    attachments_.push_back(BoneAttachment{uint32_t(bone), model, uint32_t(mesh)});
    return true;
}

bool ModelNode::DetachFromBone(const std::string& boneName) {
    // Attachments exist only once a model was set, so the body may read it. Only the first
    // attachment on a bone of that name is removed.
    for (auto it = attachments_.begin(); it != attachments_.end(); ++it) {
        const CPodScene& pod = model_->GetPod();
        if (it->bone < pod.pNode.size() && pod.pNode[it->bone].name == boneName) {
            attachments_.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace sg
