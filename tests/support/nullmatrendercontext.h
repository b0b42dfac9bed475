// A material render context that draws nothing and answers every question
// with nothing: fakes of tests and benchmarks derive from it and override
// what they watch or need (the dynamic mesh, the bound material, matrices,
// occlusion queries).
#pragma once

#include "interfaces/iqmatrendercontext.h"

// Stands in for the render context without holding any state: binding, target, matrix, fog and
// clip calls are dropped, and the queries return constants. Pushes and pops are therefore not
// counted or checked against each other. Some queries with output parameters leave them unwritten,
// so a test whose code reads those values must override them or set the variables beforehand.
class CNullMatRenderContext : public IQMatRenderContext
{
public:
	void Bind(IQMaterial *, void *) override {}
	// Null is returned even straight after Bind, since Bind keeps no record of the material.
	IQMaterial *GetBoundMaterial() const override { return nullptr; }
	// There is no mesh to write into, so a test whose code builds geometry through the result must
	// override this.
	IQMesh *GetDynamicMesh(bool, IQMaterial *) override { return nullptr; }
	bool CreateRenderTarget(const char *, int, int, int, int, int) override { return false; }
	bool FindRenderTarget(const char *, int &, int &) const override { return false; }
	// The name is empty, not null, and stays so after SetRenderTarget or PushRenderTarget.
	const char *GetRenderTarget() const override { return ""; }
	void SetRenderTarget(const char *) override {}
	void PushRenderTarget(const char *) override {}
	void PopRenderTarget() override {}
	void SetViewport(int, int, int, int) override {}
	// None of the four references is written: a caller that passes uninitialised variables still
	// has uninitialised variables afterwards.
	void GetViewport(int &, int &, int &, int &) const override {}
	void SetClearColour(uint8_t, uint8_t, uint8_t, uint8_t) override {}
	void Clear(bool, bool) override {}
	void DepthRange(float, float) override {}
	void SelectMatrixStack(MatrixStack_t) override {}
	// The view stack is reported whatever SelectMatrixStack chose, so code that saves and later
	// restores the current stack gets a valid value to hand back.
	MatrixStack_t GetMatrixStack() const override { return MATRIX_STACK_VIEW; }
	void PushMatrix() override {}
	void PopMatrix() override {}
	void LoadIdentity() override {}
	void LoadMatrix(const Matrix4x4 &) override {}
	void MultiplyMatrix(const Matrix4x4 &) override {}
	void Translate(float, float, float) override {}
	void Rotate(float, float, float, float) override {}
	void Scale(float, float, float) override {}
	void Ortho(double, double, double, double, double, double) override {}
	void Perspective(double, double, double, double) override {}
	// The matrix is left as the caller had it, not set to identity.
	void GetMatrix(MatrixStack_t, Matrix4x4 &) const override {}
	void SetFogMode(FogMode_t) override {}
	FogMode_t GetFogMode() const override { return FOG_MODE_NONE; }
	void SetFogStart(float) override {}
	void SetFogEnd(float) override {}
	void SetFogColour(uint8_t, uint8_t, uint8_t) override {}
	// The colour bytes are not written, even after SetFogColour.
	void GetFogColour(uint8_t *) const override {}
	void SetFogZ(float) override {}
	void SetHeightClipMode(HeightClipMode_t) override {}
	void SetHeightClipZ(float) override {}
	void SetUserClipTransformOverride(bool, const Matrix4x4 &) override {}
	void DrawScreenSpaceQuad(IQMaterial *) override {}
	void CopyRenderTargetToTexture(const char *) override {}
	void SetFrameBufferCopyTexture(const char *, int) override {}
	const char *GetFrameBufferCopyTexture(int) const override { return ""; }
	bool MaterialSamplesFullFrame(IQMaterial *) override { return false; }
	bool MaterialSamplesPowerOfTwoFrame(IQMaterial *) override { return false; }
	// False goes with an untouched pixel buffer.
	bool ReadBackPixels(int, int, int, int, int, uint8_t *) override { return false; }
	float ComputePixelWidthOfSphere(const Vector &, float) const override { return 0.0f; }
	// No query is created: each call gives the same -1, and GetOcclusionQueryResult answers 0 for
	// any handle, this one included.
	int CreateOcclusionQuery() override { return -1; }
	void DestroyOcclusionQuery(int) override {}
	void BeginOcclusionQueryDrawing(int) override {}
	void EndOcclusionQueryDrawing(int) override {}
	int GetOcclusionQueryResult(int) override { return 0; }
	void AddRestoreCallback(MaterialRestoreFunc_t) override {}
	void RemoveRestoreCallback(MaterialRestoreFunc_t) override {}
};
