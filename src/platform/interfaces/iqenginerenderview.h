// IQEngineRenderView, "QEngineRenderView011": the engine's world renderer:
// the blend and colour modulation the client sets before drawing an entity,
// the views each frame is drawn in, what is visible from where (the level's
// leaves and areas), the world lists of a view with their water and
// translucent surfaces, the world and brush models drawn from a view, the
// water seen from a point and its fog, the screen fade and the engine's 2-D
// layer.
//
// Views: the render view keeps one set-up view open at a time. SetMainView
// opens the frame's main 3-D view over the screen, clearing colour and depth.
// SetupView3D draws into the material system's current render target; it
// goes on drawing in the open view when it is the same view and asks for no
// clear, or only for clears that view made with nothing drawn in it since;
// any other set-up (a different 3-D view, SetupView2D, the screen fade, the
// 2-D paint) closes the open view and opens its own after it, so views are
// drawn in the order they were set up. The last one closes at the end of the
// host's client frame. PushView3D and PushView2D open a view inside the open
// one (a pass into a render target: the one named, or with none named the
// material system's current render target), drawn before it; PopView closes
// the newest pushed view. Fog and clip state the render
// context was given while no view was open apply to the next view opened.
#pragma once

#include "interfaces/viewsetup.h"
#include "ostrum1/mathlib/vector.h"

#define QENGINERENDERVIEW_INTERFACE_VERSION "QEngineRenderView011"

class IBrushRenderer;
class IClientRenderable;
class IQMaterial;

// One bounding plane of a view's volume: a point p is inside when
// DotProduct(m_vecNormal, p) - m_flDist >= 0.
struct ViewPlane_t
{
	Vector m_vecNormal{0.0f, 0.0f, 0.0f};
	float m_flDist = 0.0f;
};

// The volume a 3-D view sees: left, right, bottom, top, near and far planes.
struct ViewFrustum_t
{
	static constexpr int PLANE_COUNT = 6;
	ViewPlane_t m_Planes[PLANE_COUNT];
};

// How a view clears its target before drawing.
enum ViewClearFlags_t
{
	VIEW_CLEAR_COLOR = 0x1,
	VIEW_CLEAR_DEPTH = 0x2,
};

// What the world list drawing draws (several may be given).
enum WorldDrawFlags_t
{
	// The world above water, below it, and the world's opaque faces at all.
	WORLD_DRAW_ABOVE_WATER = 0x1,
	WORLD_DRAW_UNDER_WATER = 0x2,
	WORLD_DRAW_WORLD = 0x4,
	// Water surfaces.
	WORLD_DRAW_WATER = 0x8,
	// The sky (its faces draw nothing: the clear colour shows).
	WORLD_DRAW_SKY = 0x10,
	WORLD_DRAW_CLIP_SKY = 0x20,
	WORLD_DRAW_PASS_BIT31 = static_cast<int>(0x80000000u),
};

// Brush model drawing flags: the top bit draws in the translucent order.
constexpr int BRUSH_MODEL_DRAW_SORTED = static_cast<int>(0x80000000u);

// The leaves of a built world list, in the engine's memory until the list is
// built again or destroyed; per entry its leaf and its water volume (-1 for
// none).
struct WorldListLeaves_t
{
	int m_nLeafCount = 0;
	const int *m_pLeaves = nullptr;
	const int *m_pWaterIds = nullptr;
};

// An opaque list of what a view sees of the world, made and kept by the engine.
class IQWorldList
{
protected:
	~IQWorldList() = default;
};

// What a point sees of the level's water: the water volume (its fog volume)
// the point is in, or the nearest one under it; -1 and none when there is no
// water.
struct WaterViewInfo_t
{
	int m_nFogVolume = -1;
	int m_nWaterLeaf = -1;
	bool m_bEyeInWater = false;
	float m_flDistanceToWater = 0.0f;
	float m_flWaterHeight = 0.0f;
	IQMaterial *m_pWaterMaterial = nullptr;
};

class IQEngineRenderView
{
public:
	virtual void SetBlend(float flBlend) = 0;
	virtual float GetBlend() = 0;
	// Red, green and blue, 0 .. 1.
	virtual void SetColorModulation(const float *pflColor) = 0;
	virtual void GetColorModulation(float *pflColor) = 0;

	// The view the client draws this frame from: origin, angles, clip planes
	// and the fields of view of the world and of the view models. Opens the
	// frame's main 3-D view over the whole screen.
	virtual void SetMainView(const ViewSetup &view) = 0;
	// Sets up a 3-D view (see above) and gives the volume it sees.
	virtual void SetupView3D(const ViewSetup &view, int nClearFlags, ViewFrustum_t &frustum) = 0;
	// Sets up a 2-D view over the view's rectangle, in screen pixels.
	virtual void SetupView2D(const ViewSetup &view, int nClearFlags) = 0;
	// Opens a view inside the open one, drawn into the named render target
	// ("" for the screen) before it.
	virtual void PushView3D(const ViewSetup &view, int nClearFlags, const char *pszTarget) = 0;
	virtual void PushView2D(const ViewSetup &view, int nClearFlags, const char *pszTarget) = 0;
	virtual void PopView() = 0;
	// A scene: the world and what stands in it, drawn between the two.
	virtual void BeginScene() = 0;
	virtual void EndScene() = 0;
	// Records the frame's dynamic lights in the open view (once in a view).
	virtual void DrawSceneLights() = 0;

	// Visibility from the origins (all leaves when bDisabled or none given).
	virtual void ComputeVisibility(bool bDisabled, int nOrigins, const Vector *pOrigins) = 0;
	// True when any of the leaves is visible.
	virtual bool AreAnyLeavesVisible(const int *pLeaves, int nCount) = 0;
	// The areas a view may see, one bit each (area n is bit n % 8 of byte
	// n / 8), up to 32 bytes; every area at first.
	virtual void GetAreaBits(unsigned char *pBits, int nBytes) = 0;
	virtual void SetAreaBits(const unsigned char *pBits, int nBytes) = 0;
	// True when the level's sky can be seen from the point.
	virtual bool IsSkyVisibleFrom(const Vector &point) = 0;

	virtual IQWorldList *CreateWorldList() = 0;
	virtual void DestroyWorldList(IQWorldList *pList) = 0;
	// Fills the list with the leaves the last visibility sees (only the forced
	// leaf when it is one), keeping the list as it was when bUpdate is false
	// and it was built before.
	virtual void BuildWorldList(IQWorldList *pList, WorldListLeaves_t &leaves, bool bUpdate, int nForcedViewLeaf) = 0;
	// Draws the list's opaque world faces (WorldDrawFlags_t), leaf by leaf, the
	// water's surfaces raised by flWaterZAdjust (the eye kept off the water).
	virtual void DrawWorldList(IQWorldList *pList, int nFlags, float flWaterZAdjust) = 0;
	// Whether entry nIndex of the list holds translucent world faces that the
	// flags draw, and their drawing.
	virtual bool LeafHasTranslucentSurfaces(IQWorldList *pList, int nIndex, int nFlags) = 0;
	virtual void DrawTranslucentLeafSurfaces(IQWorldList *pList, int nIndex, int nFlags) = 0;
	// Draws the whole world as seen from the origin and angles, with the
	// decals shot at it, and the projected shadows (once in a view).
	virtual void DrawWorld(const Vector &origin, const QAngle &angles) = 0;
	// Draws an entity's brush model at a placement with the renderer's flags,
	// with the blend and colour modulation set.
	virtual void DrawBrushModel(int nEntityIndex, int nModelIndex, const Vector &origin, const QAngle &angles,
								int nFlags) = 0;
	// Draws the renderable's brush model in one colour into the current render
	// target (its silhouette in a shadow texture).
	virtual void DrawBrushModelShadow(IClientRenderable *pRenderable) = 0;
	// While installed (null: none), every surface DrawBrushModel draws is first
	// offered to the renderer, and left undrawn when it answers false (the
	// model's decals then too).
	virtual void InstallBrushSurfaceRenderer(IBrushRenderer *pRenderer) = 0;

	// The level's water as seen from the point.
	virtual void GetWaterViewInfo(const Vector &point, WaterViewInfo_t &info) = 0;
	// Fog of a water volume for the draws that follow: the volume's own fog,
	// limited to below its surface with bHeightFog.
	virtual void SelectFogVolume(int nFogVolume, bool bHeightFog) = 0;
	// True when the box touches the water volume.
	virtual bool DoesBoxTouchWaterVolume(const Vector &mins, const Vector &maxs, int nFogVolume) = 0;

	// Fades the screen with the colour (red, green, blue, alpha, 0 .. 255):
	// over it by alpha, or multiplying it with bModulate.
	virtual void DrawScreenFade(IQMaterial *pMaterial, const unsigned char *pColour, bool bModulate) = 0;
	// Paints the engine's 2-D layer (the positioned console lines).
	virtual void Paint2D() = 0;

protected:
	~IQEngineRenderView() = default;
};
