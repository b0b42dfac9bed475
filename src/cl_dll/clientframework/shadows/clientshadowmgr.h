// CClientShadowMgr: the client's shadows. Every entity that casts a shadow,
// and every projected flashlight, owns one record here; the manager works out
// where each falls (a blob under the caster, or the caster's silhouette drawn
// into the shadow atlas) and hands the projection to the engine's shadow
// manager and to the leaf system. Entities queue their shadow when they move;
// the queue is worked off before each frame is drawn.
#pragma once

#include "cl_dll/clientframework/shadows/shadowtextureatlas.h"
#include "cl_dll/clientframework/util/handleslots.h"
#include "cl_dll/view/materialreference.h"
#include "game_shared/gamesystem.h"
#include "interfaces/basehandle.h"
#include "interfaces/flashlightstate.h"
#include "interfaces/iclientrenderable.h"
#include "interfaces/iqengineshadowmgr.h"
#include "ostrum1/mathlib/matrix4x4.h"
#include "ostrum1/mathlib/vector.h"

#include <array>
#include <set>

class C_BaseEntity;
class CVisibleShadowList;
class IQMatRenderContext;
class IQTexture;

// Shadow creation flags.
enum ClientShadowFlags_t
{
	SHADOW_FLAGS_USE_RENDER_TO_TEXTURE = 0x2,
	SHADOW_FLAGS_ANIMATING_SOURCE = 0x4,
	SHADOW_FLAGS_USE_DEPTH_TEXTURE = 0x8,
};

// What a shadow record is and what it needs.
enum ShadowRecordFlags_t
{
	SHADOWREC_FLASHLIGHT = 0x01,
	// Every entity shadow.
	SHADOWREC_SHADOW = 0x02,
	// The caster wants its silhouette drawn.
	SHADOWREC_RENDER_TO_TEXTURE = 0x04,
	// The caster animates: its silhouette stays dirty after each redraw.
	SHADOWREC_ANIMATING = 0x08,
	SHADOWREC_TEXTURE_DIRTY = 0x10,
	SHADOWREC_BRUSH_MODEL = 0x20,
	// A silhouette shadow shown for now with the blob material.
	SHADOWREC_USING_BLOB = 0x40,
};

// An entity's m_iEFlags bit: its shadow is queued for this frame.
constexpr int ENTFLAG_SHADOW_UPDATE_QUEUED = 0x20;

class CClientShadowMgr : public CBaseGameSystem
{
public:
	bool Init() override;
	void Shutdown() override;
	void LevelInitPreEntity() override;
	void LevelShutdownPostEntity() override;
	// Follows "r_shadowrendertotexture", or works off the queued shadows.
	void PreRender() override;

	ClientShadowHandle_t CreateShadow(const CEntityHandleBase &entity, int flags);
	void DestroyShadow(ClientShadowHandle_t handle);

	// A projected light shining as the state says; its owner steers it with
	// UpdateFlashlightState and lets it go with DestroyFlashlight.
	ClientShadowHandle_t CreateFlashlight(const FlashlightState_t &state);
	void UpdateFlashlightState(ClientShadowHandle_t handle, const FlashlightState_t &state);
	void DestroyFlashlight(ClientShadowHandle_t handle);
	// Places the shadow or light now rather than at the next frame; an
	// invalid handle is ignored.
	void UpdateProjectedTexture(ClientShadowHandle_t handle, bool bForce);

	// Queues the renderable's shadow, at most once a frame.
	void AddRenderableToDirtyShadowList(IClientRenderable *pRenderable, bool bForce);
	// Queues the shadow; bForce recomputes it even when its caster has not moved.
	void AddToDirtyShadowList(ClientShadowHandle_t handle, bool bForce);
	void MarkRenderToTextureShadowDirty(ClientShadowHandle_t handle);
	void SetFalloffBias(ClientShadowHandle_t handle, unsigned char bias);
	// The leaf system's word that the shadow falls on a receiver (kind 0 a
	// brush model, 1 a static prop, 2 a studio model), and that a receiver
	// placed anew keeps none of its shadows.
	void ApplyShadowToReceiver(ClientShadowHandle_t handle, IClientRenderable *pReceiver, int nReceiverKind);
	void ClearShadowsOnReceiver(IClientRenderable *pReceiver, int nReceiverKind);

	// The light every shadow falls along, stored normalised (a zero vector
	// stays zero); while silhouettes are off shadows fall straight down.
	void SetShadowDirection(const Vector &direction);
	const Vector &GetShadowDirection() const;
	void SetShadowColor(unsigned char r, unsigned char g, unsigned char b);
	// How far behind its caster a shadow reaches.
	void SetShadowDistance(float flMaxDistance);
	void SetShadowCutoffArea(float flArea) { m_flShadowCutoffArea = flArea; }
	// Redraws into the atlas, largest on screen first and at most
	// "r_shadowmaxrendered" a call, the silhouettes of the shadows in the
	// view's leaves whose pictures are missing or stale; those past the limit
	// show the blob for now. Called once per drawn view.
	void ComputeShadowTextures(int nLeafCount, const int *pLeaves);
	// The whole atlas over the screen from (0, 0) to (width, height), while silhouettes are on.
	void RenderShadowTexture(int nWidth, int nHeight);
	// The atlas's render target; null while silhouettes are off.
	IQTexture *ShadowAtlasTexture() const { return m_ShadowAtlas.RenderTargetTexture(); }
	int MaxRenderedShadows() const { return m_nMaxRenderedShadows; }
	// Recomputes every shadow and light.
	void UpdateAllShadows();

	// Whether the handle holds a shadow, and the creation flags it keeps (-1 for none).
	bool IsShadow(ClientShadowHandle_t handle) const;
	int GetShadowFlags(ClientShadowHandle_t handle) const;
	// How the record's caster casts: none, a blob or its silhouette.
	ShadowType_t ShadowKind(ClientShadowHandle_t handle) const;
	int ShadowCount() const;
	bool IsRenderToTextureActive() const { return m_bRenderToTextureActive; }
	bool IsQueued(ClientShadowHandle_t handle) const { return m_DirtyShadows.count(handle) != 0; }
	// Whether the shadow's silhouette waits to be redrawn; false for a handle holding none.
	bool IsTextureDirty(ClientShadowHandle_t handle) const;
	ShadowHandle_t EngineShadow(ClientShadowHandle_t handle) const;
	AtlasTextureHandle_t AtlasTexture(ClientShadowHandle_t handle) const;
	const Vector &StoredShadowDirection() const { return m_vecShadowDirection; }
	const unsigned char *ShadowColor() const { return m_ShadowColor; }
	float ShadowDistance() const { return m_flShadowDistance; }
	float ShadowCutoffArea() const { return m_flShadowCutoffArea; }
	// The state the flashlight shines by; null for a handle that holds none.
	const FlashlightState_t *GetFlashlightState(ClientShadowHandle_t handle) const;
	const CShadowTextureAtlas &ShadowAtlas() const { return m_ShadowAtlas; }
	int DirtyListCount() const { return m_nDirtyListAdds; }
	int DirtyMarkCount() const { return m_nDirtyMarks; }
	int ReceiverApplyCount() const { return m_nReceiverApplies; }
	int ReceiverClearCount() const { return m_nReceiverClears; }
	// Forgets every shadow and count, telling no partner.
	void Reset();
	// After the material system's device came back: every silhouette is
	// redrawn into a cleared atlas and the colour is given to the materials again.
	void OnMaterialRestore();
	bool IsAtlasClearPending() const { return m_bClearAtlas; }

private:
	// A plane of the caster's own faces towards the light: nothing of its silhouette shows past it.
	struct CasterClipPlane_t
	{
		Vector m_vecNormal;
		float m_flDistance = 0.0f;
	};
	struct ShadowRecord_t
	{
		CEntityHandleBase m_hEntity;
		ShadowHandle_t m_hEngineShadow = SHADOW_HANDLE_INVALID;
		unsigned short m_hLeafShadow = 0xFFFF;
		unsigned short m_nFlags = 0;
		Matrix4x4 m_WorldToShadow{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
		float m_flWidth = 0.0f;
		float m_flHeight = 0.0f;
		Vector m_vecLastOrigin;
		QAngle m_angLastAngles;
		AtlasTextureHandle_t m_hAtlasTexture = ATLAS_TEXTURE_INVALID;
		FlashlightState_t m_Flashlight;
		// The silhouette's clip planes from its last projection (none for a blob's), kept so that a shadow
		// leaving the blob material gets them back without waiting for its caster to move.
		std::array<CasterClipPlane_t, 3> m_CasterClipPlanes{};
		int m_nCasterClipPlanes = 0;
		// The frame the shadow was last found in view; -1 for never.
		int m_nLastVisibleFrame = -1;
	};
	// A point of the caster's local space and how far a shadow falls behind it.
	struct ProjectionOffset_t
	{
		Vector m_vecPoint;
		float m_flDistance;
	};
	static constexpr int DIRECTION_RING_SIZE = 128;

	ClientShadowHandle_t CreateRecord(const CEntityHandleBase &entity, int flags);
	void UpdateShadow(ClientShadowHandle_t handle, bool bForce);
	void UpdateFlashlight(ShadowRecord_t &record);
	void UpdateDirtyShadows();
	// The nearest ancestor of the entity with a shadow of its own; null for none.
	static C_BaseEntity *ShadowAncestor(C_BaseEntity *pEntity);
	void ProjectEntityShadow(ShadowRecord_t &record, IClientRenderable &caster);
	void ProjectBlobShadow(ShadowRecord_t &record, IClientRenderable &caster, const Vector &mins, const Vector &maxs);
	void ProjectRenderToTextureShadow(ShadowRecord_t &record, IClientRenderable &caster, const Vector &mins,
									  const Vector &maxs);
	void HandProjection(ShadowRecord_t &record, IClientRenderable &caster, const Vector &origin,
						const Vector &direction, float flFalloffOffset);
	ShadowType_t ShadowBoundsWithChildren(C_BaseEntity &caster, ShadowType_t kind, Vector &mins, Vector &maxs);
	const Vector &ShadowDirectionOf(IClientRenderable &caster, ShadowType_t kind);
	float ShadowDistanceOf(IClientRenderable &caster, ShadowType_t kind) const;
	static ProjectionOffset_t ProjectionOffset(const Vector &mins, const Vector &maxs, const Vector &localDirection,
											   float flScale);
	// Whether the receiver lies where the shadow or flashlight cannot fall.
	bool IsReceiverCulled(const ShadowRecord_t &record, IClientRenderable *pCaster, IClientRenderable &receiver);
	static bool IsFlashlightReceiverCulled(const ShadowRecord_t &record, IClientRenderable &receiver);
	bool IsShadowReceiverCulled(const ShadowRecord_t &record, IClientRenderable &caster, IClientRenderable &receiver);
	// Whether a record's shadow may fall on a receiver of the kind.
	bool CastsOnReceiverKind(const ShadowRecord_t &record, int nReceiverKind) const;
	void CastOnReceiver(const ShadowRecord_t &record, IClientRenderable &receiver, int nReceiverKind);
	// The shadow materials tinted by the shadow colour.
	void ModulateShadowMaterials();
	// The flashlight's frustum as debug lines.
	static void DrawFlashlightFrustum(const ShadowRecord_t &record);
	void InitRenderToTextureShadows();
	void ShutdownRenderToTextureShadows();
	AtlasTextureHandle_t AllocateAtlasTexture(const CEntityHandleBase &caster, int nFlags);
	friend class CVisibleShadowList;
	// The renderable's shadow bounds (of its own kind) as a world sphere.
	static void CasterBoundingSphere(IClientRenderable &renderable, Vector &centre, float &flRadius);
	// True when the shadow's picture was drawn with a studio model in it.
	bool UpdateShadowTexture(IQMatRenderContext &context, ClientShadowHandle_t handle, float flArea);
	bool DrawCasterHierarchy(IClientRenderable &renderable, const ShadowRecord_t &record, bool bChild);
	void SetTextureRectFromFragment(const ShadowRecord_t &record);
	// The engine shadow's extra clip planes become the record's own.
	static void HandCasterClipPlanes(const ShadowRecord_t &record);
	void FallBackToBlob(ClientShadowHandle_t handle);

	CHandleSlots<ShadowRecord_t> m_Shadows;
	Vector m_vecShadowDirection{0.0f, 0.0f, -1.0f};
	unsigned char m_ShadowColor[3] = {0, 0, 0};
	CMaterialReference m_SimpleShadow;
	CMaterialReference m_RenderShadow;
	CMaterialReference m_RenderModelShadow;
	CShadowTextureAtlas m_ShadowAtlas;
	bool m_bRenderToTextureActive = false;
	int m_nMaxRenderedShadows = 8;
	// The whole atlas waits to be cleared before the next silhouettes are drawn.
	bool m_bClearAtlas = false;
	bool m_bUpdatingDirtyShadows = false;
	float m_flShadowDistance = 50.0f;
	float m_flShadowCutoffArea = 0.005f;
	std::set<ClientShadowHandle_t> m_DirtyShadows;
	std::array<Vector, DIRECTION_RING_SIZE> m_DirectionRing{};
	int m_nDirectionRingIndex = 0;
	int m_nDirtyListAdds = 0;
	int m_nDirtyMarks = 0;
	int m_nReceiverApplies = 0;
	int m_nReceiverClears = 0;
};

CClientShadowMgr &ClientShadowMgr();
