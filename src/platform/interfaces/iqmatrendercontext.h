// IQMatRenderContext: the drawing side of the material system, reached from
// IQMaterialSystem. It keeps the state a draw is made in (bound material,
// render target, viewport, matrix stacks, fog, clipping) and records what is
// drawn into the frame's draw lists; pictures are drawn from those lists later.
// IQMesh is its dynamic mesh: locked for a number of vertices and indices,
// written through the lock's attribute pointers, unlocked and drawn.
#pragma once

#include "ostrum1/mathlib/matrix4x4.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

class IQMaterial;

// The matrix stacks, by the codes callers pass.
enum MatrixStack_t
{
	MATRIX_STACK_VIEW = 0,
	MATRIX_STACK_PROJECTION = 1,
	MATRIX_STACK_MODEL = 2,
	MATRIX_STACK_COUNT,
};

// What a mesh's vertices make, by the codes callers pass. A mesh itself draws
// points, lines, triangles or a triangle strip; the other kinds are index
// lists the mesh generates (lines or triangles).
enum MeshPrimitiveKind_t
{
	MESH_PRIMITIVE_POINTS = 0,
	MESH_PRIMITIVE_LINES = 1,
	MESH_PRIMITIVE_TRIANGLES = 2,
	MESH_PRIMITIVE_TRIANGLE_STRIP = 3,
	MESH_PRIMITIVE_LINE_STRIP = 4,
	MESH_PRIMITIVE_LINE_LOOP = 5,
	MESH_PRIMITIVE_POLYGON = 6,
	MESH_PRIMITIVE_QUADS = 7,
	MESH_PRIMITIVE_KIND_COUNT,
};

enum FogMode_t
{
	FOG_MODE_NONE = 0,
	FOG_MODE_LINEAR = 1,
};

// Which side of the clip height is kept.
enum HeightClipMode_t
{
	HEIGHT_CLIP_NONE = 0,
	HEIGHT_CLIP_KEEP_ABOVE = 1,
	HEIGHT_CLIP_KEEP_BELOW = 2,
};

// Where a locked mesh's attributes are written: a base pointer per attribute
// and the bytes from one vertex to the next. Colours are packed in 32 bits,
// alpha in the top byte, then red, green, blue.
struct MeshLock_t
{
	static constexpr int TEXCOORD_STAGES = 2;

	float *m_pPosition = nullptr;
	int m_nPositionStride = 0;
	float *m_pNormal = nullptr;
	int m_nNormalStride = 0;
	uint32_t *m_pColour = nullptr;
	int m_nColourStride = 0;
	float *m_pTexCoord[TEXCOORD_STAGES] = {nullptr, nullptr};
	int m_nTexCoordStride[TEXCOORD_STAGES] = {0, 0};
	float *m_pTangentS = nullptr;
	int m_nTangentSStride = 0;
	float *m_pTangentT = nullptr;
	int m_nTangentTStride = 0;
	uint16_t *m_pIndices = nullptr;
	// What the lock gave room for (less than asked when asked for too many).
	int m_nVertexCount = 0;
	int m_nIndexCount = 0;
};

class IQMesh
{
public:
	// The most vertices, and indices, one lock gives room for.
	static constexpr int MAX_VERTICES = 32768;
	static constexpr int MAX_INDICES = 65536;

	virtual void SetPrimitive(MeshPrimitiveKind_t eKind) = 0;
	// Room for the counts; what was written before is forgotten.
	virtual void Lock(int nVertexCount, int nIndexCount, MeshLock_t &lock) = 0;
	// The counts actually written.
	virtual void Unlock(int nVertexCount, int nIndexCount) = 0;
	// Writes the index list of a kind over nVertexCount vertices from
	// nFirstVertex at the start of the locked indices: sequential for points,
	// lines, triangles and strips; lines for line strips and loops; triangles
	// for polygons (a fan) and quads. Returns the count written.
	virtual int GenerateIndices(MeshPrimitiveKind_t eKind, int nFirstVertex, int nVertexCount) = 0;
	// Records what was unlocked (by its indices when it has any) with the
	// material bound now.
	virtual void Draw() = 0;

protected:
	~IQMesh() = default;
};

// Run after the material system has restored its device resources.
using MaterialRestoreFunc_t = void (*)();

class IQMatRenderContext
{
public:
	// The material whose shading the next draws take, its proxies bound with
	// pProxyData (the renderable, or null) at each draw.
	virtual void Bind(IQMaterial *pMaterial, void *pProxyData = nullptr) = 0;
	virtual IQMaterial *GetBoundMaterial() const = 0;
	// The shared dynamic mesh; with a material it binds that material.
	virtual IQMesh *GetDynamicMesh(bool bBuffered = true, IQMaterial *pMaterial = nullptr) = 0;

	// Render targets by name (without regard to case): "" is the screen. The
	// named targets "_rt_FullFrameFB" (and "_rt_FullFrameFB1".."3"),
	// "_rt_PowerOfTwoFB", "_rt_Camera", "_rt_WaterReflection" and
	// "_rt_WaterRefraction" exist from the start. Creation takes the size and
	// the size mode, image format and depth mode codes (every target has RGBA
	// colour and depth at the size given); a side below 1 or over 4096 is
	// refused with a warning.
	virtual bool CreateRenderTarget(const char *pszName, int nWidth, int nHeight, int nSizeMode, int nImageFormat,
									int nDepthMode) = 0;
	virtual bool FindRenderTarget(const char *pszName, int &nWidth, int &nHeight) const = 0;
	// The target drawn into now; "" for the screen.
	virtual const char *GetRenderTarget() const = 0;
	// Replaces the target drawn into (an unknown name keeps the current one).
	virtual void SetRenderTarget(const char *pszName) = 0;
	// Draws into the target until the matching pop.
	virtual void PushRenderTarget(const char *pszName) = 0;
	virtual void PopRenderTarget() = 0;

	virtual void SetViewport(int x, int y, int nWidth, int nHeight) = 0;
	virtual void GetViewport(int &x, int &y, int &nWidth, int &nHeight) const = 0;
	virtual void SetClearColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) = 0;
	// Clears the viewport of the current target.
	virtual void Clear(bool bColour, bool bDepth) = 0;
	// The depth range the next draws are made in, 0..1 by default.
	virtual void DepthRange(float flNear, float flFar) = 0;

	// Matrix stacks: the selected stack takes the operations below. At the
	// start of each view the view and projection stacks hold its own matrices.
	virtual void SelectMatrixStack(MatrixStack_t eStack) = 0;
	virtual MatrixStack_t GetMatrixStack() const = 0;
	virtual void PushMatrix() = 0;
	virtual void PopMatrix() = 0;
	virtual void LoadIdentity() = 0;
	virtual void LoadMatrix(const Matrix4x4 &matrix) = 0;
	// The top becomes top * matrix, as do the builders below.
	virtual void MultiplyMatrix(const Matrix4x4 &matrix) = 0;
	virtual void Translate(float x, float y, float z) = 0;
	// Degrees about the axis, counter-clockwise looking down the axis.
	virtual void Rotate(float flDegrees, float x, float y, float z) = 0;
	virtual void Scale(float x, float y, float z) = 0;
	virtual void Ortho(double flLeft, double flTop, double flRight, double flBottom, double flNear,
					   double flFar) = 0;
	// Vertical field of view in degrees.
	virtual void Perspective(double flFovY, double flAspect, double flNear, double flFar) = 0;
	virtual void GetMatrix(MatrixStack_t eStack, Matrix4x4 &matrix) const = 0;

	virtual void SetFogMode(FogMode_t eMode) = 0;
	virtual FogMode_t GetFogMode() const = 0;
	virtual void SetFogStart(float flStart) = 0;
	virtual void SetFogEnd(float flEnd) = 0;
	// Each channel 0..255.
	virtual void SetFogColour(uint8_t r, uint8_t g, uint8_t b) = 0;
	virtual void GetFogColour(uint8_t *pRgb) const = 0;
	// The height of a water surface fog is measured from.
	virtual void SetFogZ(float flZ) = 0;
	virtual void SetHeightClipMode(HeightClipMode_t eMode) = 0;
	virtual void SetHeightClipZ(float flZ) = 0;
	// While on, user clip planes are taken through this matrix instead of the
	// view stack's.
	virtual void SetUserClipTransformOverride(bool bOn, const Matrix4x4 &matrix) = 0;

	// The material (bound by it) drawn over the current viewport of the
	// current target, whatever the matrices.
	virtual void DrawScreenSpaceQuad(IQMaterial *pMaterial) = 0;
	// Copies the current target's picture into the target of the name.
	virtual void CopyRenderTargetToTexture(const char *pszTarget) = 0;
	// The targets materials sampling frame-buffer copy n read.
	virtual void SetFrameBufferCopyTexture(const char *pszTarget, int nIndex = 0) = 0;
	virtual const char *GetFrameBufferCopyTexture(int nIndex) const = 0;
	// Whether the material samples the full-frame texture, and the
	// power-of-two frame texture (its proxies are bound, with no renderable,
	// to find out).
	virtual bool MaterialSamplesFullFrame(IQMaterial *pMaterial) = 0;
	virtual bool MaterialSamplesPowerOfTwoFrame(IQMaterial *pMaterial) = 0;
	// Copies pixels of the current target into pDest in the image format
	// (RGBA8888 0, ABGR8888 1, RGB888 2, BGR888 3, ARGB8888 11, BGRA8888 12);
	// false for another format or a bad rectangle.
	virtual bool ReadBackPixels(int x, int y, int nWidth, int nHeight, int nImageFormat, uint8_t *pDest) = 0;
	// The pixels across the sphere in the current view.
	virtual float ComputePixelWidthOfSphere(const Vector &centre, float flRadius) const = 0;

	// Occlusion queries: what is drawn between begin and end is counted.
	virtual int CreateOcclusionQuery() = 0;
	virtual void DestroyOcclusionQuery(int nQuery) = 0;
	virtual void BeginOcclusionQueryDrawing(int nQuery) = 0;
	virtual void EndOcclusionQueryDrawing(int nQuery) = 0;
	// The samples that passed; negative while no answer is ready.
	virtual int GetOcclusionQueryResult(int nQuery) = 0;

	virtual void AddRestoreCallback(MaterialRestoreFunc_t pFunc) = 0;
	virtual void RemoveRestoreCallback(MaterialRestoreFunc_t pFunc) = 0;

protected:
	~IQMatRenderContext() = default;
};
