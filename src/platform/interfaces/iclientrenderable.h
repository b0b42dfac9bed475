// IClientRenderable: the drawing side of a client object as the engine's
// renderer, leaf system and shadow manager see it.
#pragma once

class Vector;
class QAngle;
class Matrix3x4;
class IClientUnknown;
class IPVSNotify;
struct modeldata_t;

// The leaf system's handle of a renderable; 0xFFFF for none.
using ClientRenderHandle_t = unsigned short;
// The shadow manager's handle of a shadow; 0xFFFF for none.
using ClientShadowHandle_t = unsigned short;
constexpr unsigned short INVALID_CLIENT_RENDER_HANDLE = 0xFFFF;
constexpr unsigned short CLIENTSHADOW_INVALID_HANDLE = 0xFFFF;

// How an object casts its shadow.
enum ShadowType_t
{
	// No shadow.
	SHADOWTYPE_NONE = 0,
	// A simple shadow: the blob material under the object.
	SHADOWTYPE_BLOB,
	// Render to texture: the object's silhouette drawn from the light.
	SHADOWTYPE_SILHOUETTE,
	// Render to texture of an animating object, whose texture is redrawn as it moves.
	SHADOWTYPE_SILHOUETTE_DYNAMIC,
	// A shadow drawn into a depth texture; no object casts one.
	SHADOWTYPE_DEPTH,
};

class IClientRenderable
{
public:
	virtual IClientUnknown *GetIClientUnknown() = 0;
	virtual const Vector &GetDrawOrigin() = 0;
	virtual const QAngle &GetDrawAngles() = 0;
	virtual bool ShouldDraw() = 0;
	virtual bool IsTransparent() = 0;
	virtual bool UsesFrameBufferTexture() = 0;
	virtual ClientShadowHandle_t GetShadowHandle() const = 0;
	// The leaf system writes the handle it gives the object here.
	virtual ClientRenderHandle_t &RenderHandle() = 0;
	virtual const modeldata_t *GetModel() const = 0;
	// Draws with the renderer's flags; answers the number of draws made.
	virtual int DrawModel(int flags) = 0;
	virtual int GetRenderBody() = 0;
	virtual void ComputeFxBlend() = 0;
	virtual int GetFxBlend() = 0;
	// Three factors, red, green, blue.
	virtual void GetColorModulation(float *pColor) = 0;
	virtual bool LODTest() = 0;
	// Fills at most nMaxBones bone transforms for the bones of the mask at that time.
	virtual bool SetupBones(Matrix3x4 *pBoneToWorld, int nMaxBones, int boneMask, float currentTime) = 0;
	virtual void SetupWeights() = 0;
	virtual void DoAnimationEvents() = 0;
	virtual IPVSNotify *GetPVSNotifyInterface() = 0;
	virtual void GetRenderBounds(Vector &mins, Vector &maxs) = 0;
	virtual void GetRenderBoundsWorldspace(Vector &mins, Vector &maxs) = 0;
	virtual void GetShadowRenderBounds(Vector &mins, Vector &maxs, ShadowType_t shadowType) = 0;
	virtual bool ShouldReceiveProjectedTextures(int flags) = 0;
	virtual bool GetShadowCastDistance(float *pDistance, ShadowType_t shadowType) const = 0;
	virtual bool GetShadowCastDirection(Vector *pDirection, ShadowType_t shadowType) const = 0;

protected:
	~IClientRenderable() = default;
};
