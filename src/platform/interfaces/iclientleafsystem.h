// IClientLeafSystemEngine, "ClientLeafSystem001": what the engine asks of the
// client library's leaf system: handles for renderables it places itself (the
// level's static props) and the leaves it puts them in. IClientLeafSystem is
// the whole leaf system as the client reaches it: renderables in render
// groups and leaves, the detail objects of each leaf and the render lists of
// a view, and the shadows lying in leaves with the renderables they fall on.
#pragma once

#include "interfaces/iclientrenderable.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

#define CLIENTLEAFSYSTEM_INTERFACE_VERSION "ClientLeafSystem001"

class CRenderList;
struct RenderListSetup_t;

// Told of each shadow lying in some leaves; false stops the telling.
class IClientLeafShadowEnum
{
public:
	virtual bool EnumShadow(ClientShadowHandle_t hShadowManagerShadow) = 0;

protected:
	~IClientLeafShadowEnum() = default;
};

class IClientLeafSystemEngine
{
public:
	// A new handle, written through the renderable's RenderHandle, in the
	// translucent group when the renderable is transparent; it lies in no leaf.
	virtual void CreateRenderableHandle(IClientRenderable *pRenderable, bool bIsStaticProp) = 0;
	// A handle holding no renderable is ignored.
	virtual void RemoveRenderable(ClientRenderHandle_t handle) = 0;
	virtual void AddRenderableToLeaves(ClientRenderHandle_t handle, int nLeafCount, const unsigned short *pLeaves) = 0;
	// Stores the group as given.
	virtual void ChangeRenderableRenderGroup(ClientRenderHandle_t handle, int renderGroup) = 0;

protected:
	~IClientLeafSystemEngine() = default;
};

class IClientLeafSystem : public IClientLeafSystemEngine
{
public:
	// The renderable's new handle (also written through its RenderHandle),
	// placed in leaves before the next frame is drawn.
	virtual ClientRenderHandle_t AddRenderable(IClientRenderable *pRenderable, int renderGroup) = 0;
	// Whether any leaf of the renderable can be seen from the view.
	virtual bool IsRenderableInPVS(IClientRenderable *pRenderable) = 0;
	virtual void SetDetailObjectsInLeaf(int nLeaf, int nFirstDetailObject, int nDetailObjectCount) = 0;
	virtual void GetDetailObjectsInLeaf(int nLeaf, int &nFirstDetailObject, int &nDetailObjectCount) = 0;
	// Marks the leaf's detail objects as drawn in that frame and gives their
	// range.
	virtual void DrawDetailObjectsInLeaf(int nLeaf, int nFrameNumber, int &nFirstDetailObject,
										 int &nDetailObjectCount) = 0;
	virtual bool ShouldDrawDetailObjectsInLeaf(int nLeaf, int nFrameNumber) = 0;
	// The renderable's placement or bounds changed: it is placed in leaves
	// anew before the next frame is drawn.
	virtual void RenderableChanged(ClientRenderHandle_t handle) = 0;
	// Changes the group keeping the two-pass mark and the view models up to date.
	virtual void SetRenderGroupOverride(ClientRenderHandle_t handle, int renderGroup) = 0;
	// Each renderable of the leaves computes its blend once for the frame; a
	// translucent one is listed through the first of the leaves it lies in.
	virtual void ComputeTranslucentRenderLeaf(int nLeafCount, const unsigned short *pLeaves, int nFrameNumber) = 0;
	// Adds the renderables of one visible leaf, at its place in the view's
	// leaf list, to the setup's render list.
	virtual void BuildRenderablesList(int nLeaf, int nLeafOrder, const RenderListSetup_t &info) = 0;
	virtual void CollateViewModelRenderables(std::vector<IClientRenderable *> &opaque,
											 std::vector<IClientRenderable *> &translucent) = 0;
	// Whether render lists take static props.
	virtual void SetDrawFlagA(bool bDraw) = 0;
	virtual void SetDrawFlagB(bool bDraw) = 0;
	// A shadow of the shadow manager's, in no leaf yet; answers the leaf system's
	// handle of it.
	virtual unsigned short AddShadow(ClientShadowHandle_t hShadowManagerShadow, unsigned short nShadowFlags) = 0;
	virtual void RemoveShadow(unsigned short hShadow) = 0;
	// Places the shadow in the leaves its box, square of the larger side of
	// size, sweeps from origin along direction for maxDistance, and on the
	// renderables there that take it.
	virtual void ProjectShadow(unsigned short hShadow, const Vector &origin, const Vector &direction,
							   const Vector2D &size, float flMaxDistance) = 0;
	// Tells the enumerator once of each shadow lying in the leaves.
	virtual void EnumerateShadowsInLeaves(int nLeafCount, const unsigned short *pLeaves,
										  IClientLeafShadowEnum *pEnum) = 0;

protected:
	~IClientLeafSystem() = default;
};
