// CMatRenderContext: the host's render context of the material system. It
// records into the frame's draw lists (CDrawListRecorder): dynamic meshes as
// mesh items in world space with the model matrix they were drawn under (or,
// when the view or projection stacks no longer hold the view's own, the
// matrix that brings them there), screen quads as screen passes, frame copies,
// fog and clip state, and what occlusion queries count as occlusion-query
// items; render targets open views of
// their own (CTargetViews).
#pragma once

#include "engine/services/matrender/dynamicmesh.h"
#include "engine/services/matrender/matrixstacks.h"
#include "engine/services/matrender/occlusionqueries.h"
#include "engine/services/matrender/rendertargets.h"
#include "engine/services/matrender/targetviews.h"
#include "interfaces/iqmatrendercontext.h"

#include <string>
#include <vector>

class CMatRenderContext final : public IQMatRenderContext
{
public:
	// What a query answers while no picture has measured it: visible.
	static constexpr int UNMEASURED_SAMPLES = 1;
	// The frame-buffer copies materials can sample.
	static constexpr int FRAME_BUFFER_COPIES = 4;

	// The host's one context.
	static CMatRenderContext &Get();

	CMatRenderContext();

	// The screen the named targets and the screen's viewport follow.
	void SetScreenSize(int nWidth, int nHeight);
	// Records fog and clip state set while no view was open (the render view
	// calls it when it opens a view; the next draw does it otherwise).
	void FlushPendingState();
	// An item made outside the dynamic mesh, its vertices in world space, as a
	// mesh drawn now would be: the current target's view opened for it and the
	// matrices on the stacks carried in its model matrix.
	void PlaceWorldItem(DrawItem_t &item);
	// Runs the restore callbacks, in the order they were added; their count.
	int RestoreDevice();

	void Bind(IQMaterial *pMaterial, void *pProxyData = nullptr) override;
	IQMaterial *GetBoundMaterial() const override { return m_pBoundMaterial; }
	IQMesh *GetDynamicMesh(bool bBuffered = true, IQMaterial *pMaterial = nullptr) override;

	bool CreateRenderTarget(const char *pszName, int nWidth, int nHeight, int nSizeMode, int nImageFormat,
							int nDepthMode) override;
	bool FindRenderTarget(const char *pszName, int &nWidth, int &nHeight) const override;
	const char *GetRenderTarget() const override { return m_Views.Current().c_str(); }
	void SetRenderTarget(const char *pszName) override;
	void PushRenderTarget(const char *pszName) override;
	void PopRenderTarget() override;

	void SetViewport(int x, int y, int nWidth, int nHeight) override;
	void GetViewport(int &x, int &y, int &nWidth, int &nHeight) const override;
	void SetClearColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) override;
	// Red, green, blue and alpha, 0 .. 1, that views opened now clear to.
	const float *ClearColour() const { return m_Views.ClearColour(); }
	// The render view recorded a fog of its own (a water volume's): the next
	// fog mode set is recorded whatever it is.
	void NoteFogReplaced() { m_bFogReplaced = true; }
	void Clear(bool bColour, bool bDepth) override;
	void DepthRange(float flNear, float flFar) override;

	void SelectMatrixStack(MatrixStack_t eStack) override;
	MatrixStack_t GetMatrixStack() const override { return m_Matrices.Selected(); }
	void PushMatrix() override;
	void PopMatrix() override;
	void LoadIdentity() override;
	void LoadMatrix(const Matrix4x4 &matrix) override;
	void MultiplyMatrix(const Matrix4x4 &matrix) override;
	void Translate(float x, float y, float z) override;
	void Rotate(float flDegrees, float x, float y, float z) override;
	void Scale(float x, float y, float z) override;
	void Ortho(double flLeft, double flTop, double flRight, double flBottom, double flNear, double flFar) override;
	void Perspective(double flFovY, double flAspect, double flNear, double flFar) override;
	void GetMatrix(MatrixStack_t eStack, Matrix4x4 &matrix) const override;

	void SetFogMode(FogMode_t eMode) override;
	FogMode_t GetFogMode() const override { return m_eFogMode; }
	void SetFogStart(float flStart) override;
	void SetFogEnd(float flEnd) override;
	void SetFogColour(uint8_t r, uint8_t g, uint8_t b) override;
	void GetFogColour(uint8_t *pRgb) const override;
	void SetFogZ(float flZ) override;
	void SetHeightClipMode(HeightClipMode_t eMode) override;
	void SetHeightClipZ(float flZ) override;
	void SetUserClipTransformOverride(bool bOn, const Matrix4x4 &matrix) override;

	void DrawScreenSpaceQuad(IQMaterial *pMaterial) override;
	void CopyRenderTargetToTexture(const char *pszTarget) override;
	void SetFrameBufferCopyTexture(const char *pszTarget, int nIndex = 0) override;
	const char *GetFrameBufferCopyTexture(int nIndex) const override;
	bool MaterialSamplesFullFrame(IQMaterial *pMaterial) override;
	bool MaterialSamplesPowerOfTwoFrame(IQMaterial *pMaterial) override;
	bool ReadBackPixels(int x, int y, int nWidth, int nHeight, int nImageFormat, uint8_t *pDest) override;
	float ComputePixelWidthOfSphere(const Vector &centre, float flRadius) const override;

	int CreateOcclusionQuery() override;
	void DestroyOcclusionQuery(int nQuery) override;
	void BeginOcclusionQueryDrawing(int nQuery) override;
	void EndOcclusionQueryDrawing(int nQuery) override;
	int GetOcclusionQueryResult(int nQuery) override;

	void AddRestoreCallback(MaterialRestoreFunc_t pFunc) override;
	void RemoveRestoreCallback(MaterialRestoreFunc_t pFunc) override;

private:
	// The view the next item goes into: the innermost open one, or the
	// screen's 2-D view the recorder makes when none is.
	const DrawView_t &DestinationView() const;
	long long DestinationKey() const;
	// Loads a newly opened view's own matrices (views of render targets keep
	// the stacks as they are, and so does the view around one when it closes).
	void SyncMatrices() const;
	// Opens the current target's view when needed and records pending state.
	void BeginContent();
	// The matrix that takes the model's vertices to the world of the
	// destination view; false when it is the identity.
	bool ItemModelMatrix(Matrix4x4 &matrix) const;
	void RecordMesh(const CDynamicMesh &mesh);
	// Records a fog or clip item now, or keeps it (replacing the one of the
	// same kind and text) until a view is open.
	void RecordState(DrawItem_t item);
	DrawItem_t FogItem() const;
	DrawItem_t HeightClipItem() const;
	// The passes the material draws (one unlit pass without a material).
	std::vector<DrawShading_t> Shading(IQMaterial *pMaterial, void *pProxyData) const;
	bool MaterialSamplesTarget(IQMaterial *pMaterial, const char *pszPrefix, bool bPrefix);
	void WarnOnce(bool &bWarned, const char *pszMessage) const;

	CRenderTargetTable m_Targets;
	// The screen's 2-D view, as the recorder makes it for items drawn with no
	// view open.
	DrawView_t m_ScreenView;
	CTargetViews m_Views;
	mutable CMatrixStacks m_Matrices;
	mutable long long m_nSyncedKey = -2;
	COcclusionQueries m_Queries;
	int m_nOpenQuery = -1;
	CDynamicMesh m_Mesh;

	IQMaterial *m_pBoundMaterial = nullptr;
	void *m_pProxyData = nullptr;

	FogMode_t m_eFogMode = FOG_MODE_NONE;
	// A fog recorded past the context (a water volume's) stands until the
	// mode is set again, even to the mode the context already had.
	bool m_bFogReplaced = false;
	float m_flFogStart = 0.0f;
	float m_flFogEnd = 0.0f;
	uint8_t m_FogColour[3] = {0, 0, 0};
	float m_flFogZ = 0.0f;
	HeightClipMode_t m_eHeightClipMode = HEIGHT_CLIP_NONE;
	float m_flHeightClipZ = 0.0f;
	float m_flDepthRange[2] = {0.0f, 1.0f};
	bool m_bUserClipOverride = false;
	// State set while no view was open, recorded at the next content.
	std::vector<DrawItem_t> m_PendingState;

	std::string m_strFrameBufferCopies[FRAME_BUFFER_COPIES];
	std::vector<MaterialRestoreFunc_t> m_RestoreCallbacks;

	bool m_bWarnedMatrixPop = false;
	bool m_bWarnedTargetPop = false;
	mutable bool m_bWarnedReadBack = false;
};
