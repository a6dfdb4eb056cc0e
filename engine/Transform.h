#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Position, rotation about z (degrees) and scale relative to the parent. Every GameObject has
// exactly one Transform (or RectTransform), always its first component.
class Transform : public Component {
public:
    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void setLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) { localScale_ = s; }
    // Only z turns the 2D world; x and y are kept as values.
    Vector3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vector3 e) { localEuler_ = e; }

    Transform* parent() const;

    // World position through the parents' positions, rotations and scales.
    Vector3 position() const;
    void setPosition(Vector3 world);
    // World scale: the product of the local scales up the tree.
    Vector3 lossyScale() const;
    // World rotation about z, in degrees.
    float rotationZ() const;
    // Turns the local angles so the forward axis (+z) points at `worldTarget` (a light's aim).
    void LookAt(Vector3 worldTarget);
    // Turns by `eulers` about the object's own axes: z turns the 2D world, x and y add to the kept values.
    void Rotate(Vector3 eulers) { localEuler_ = localEuler_ + eulers; }
    // Moves by `delta` along the object's own axes, as the world sees them (turned, not scaled).
    void Translate(Vector3 delta);

    // Maps a point from this transform's local space to the world and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Hierarchy shortcuts that forward to the GameObject.
    Transform* Find(std::string_view path) const;
    Transform* GetChild(int index) const;
    int childCount() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);

    void reflect(Reflector& r) override;

private:
    Vector3 localPosition_;
    Vector3 localScale_ = Vector3::one();
    Vector3 localEuler_;
};

// A transform for user-interface objects: a rectangle placed by anchors inside the parent's
// rectangle (a parent without a RectTransform counts as an empty rectangle at its origin).
// Anchors are normalised points of the parent rectangle; with anchorMin == anchorMax (the default,
// the centre) anchoredPosition is the pivot's offset from that point and sizeDelta is the size.
// localPosition's x and y follow from the anchored layout; setting it moves anchoredPosition.
class RectTransform : public Transform {
public:
    Vector3 localPosition() const override;
    void setLocalPosition(Vector3 p) override;

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v) { assign(anchorMin_, v); }
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v) { assign(anchorMax_, v); }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v) { assign(sizeDelta_, v); }
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v) { assign(pivot_, v); }

    // The rectangle in this transform's own local space (the pivot at the origin).
    Rect rect() const;
    // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // The axis-aligned world rectangle around the corners (what hit tests use).
    Rect worldRect() const;
    // Sets the size along one axis (0 horizontal, 1 vertical) whatever the anchors are.
    void SetSizeWithCurrentAnchors(int axis, float size);

    void reflect(Reflector& r) override;

private:
    Rect parentRect() const;
    Vector2 anchorReference() const;
    // Sets a field the rectangles below depend on, telling the engine when it changes.
    void assign(Vector2& field, Vector2 value);
    static void rectsChanged();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
    // The rectangle worked out at a rect version (versions start above 0).
    mutable Rect rect_;
    mutable std::uint64_t rectAt_ = 0;
};

}  // namespace engine
