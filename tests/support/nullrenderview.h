// CNullRenderView: a render view that draws and records nothing: a full blend
// and colour, every leaf visible, no sky, no water, an empty world list of its
// own. Fakes derive from it and record what their test reads.
#pragma once

#include "interfaces/iqenginerenderview.h"

// Stands in for the engine's render view: scene, view and drawing calls are dropped, and queries
// return constants that don't depend on earlier setters. World lists follow the usual create,
// build, draw and destroy order, but each step works on one placeholder handle and an empty
// result. The only field exists to give that handle an address.
class CNullRenderView : public IQEngineRenderView
{
public:
	void SetBlend(float) override {}
	float GetBlend() override { return 1.0f; }
	void SetColorModulation(const float *) override {}
	// Writes three floats, so the caller's array must hold at least three.
	void GetColorModulation(float *pflColor) override { pflColor[0] = pflColor[1] = pflColor[2] = 1.0f; }
	void SetMainView(const ViewSetup &) override {}
	void SetupView3D(const ViewSetup &, int, ViewFrustum_t &) override {}
	void SetupView2D(const ViewSetup &, int) override {}
	void PushView3D(const ViewSetup &, int, const char *) override {}
	void PushView2D(const ViewSetup &, int, const char *) override {}
	void PopView() override {}
	void BeginScene() override {}
	void EndScene() override {}
	void DrawSceneLights() override {}
	void ComputeVisibility(bool, int, const Vector *) override {}
	// The leaf array and count are not looked at, so even an empty list counts as visible.
	bool AreAnyLeavesVisible(const int *, int) override { return true; }
	// The bit buffer is left as it was, so the caller must fill it before reading it.
	void GetAreaBits(unsigned char *, int) override {}
	void SetAreaBits(const unsigned char *, int) override {}
	bool IsSkyVisibleFrom(const Vector &) override { return false; }
	// The handle is the address of a plain int, which makes it non-null and distinct for each view
	// object. No world list lives there, so it may be passed around and compared but never
	// dereferenced. Repeated calls on one view return the same handle.
	IQWorldList *CreateWorldList() override { return reinterpret_cast<IQWorldList *>(&m_nNullWorldList); }
	void DestroyWorldList(IQWorldList *) override {}
	// Assigning a fresh value clears whatever the caller's struct held from an earlier build.
	void BuildWorldList(IQWorldList *, WorldListLeaves_t &leaves, bool, int) override { leaves = WorldListLeaves_t(); }
	void DrawWorldList(IQWorldList *, int, float) override {}
	bool LeafHasTranslucentSurfaces(IQWorldList *, int, int) override { return false; }
	void DrawTranslucentLeafSurfaces(IQWorldList *, int, int) override {}
	void DrawWorld(const Vector &, const QAngle &) override {}
	void DrawBrushModel(int, int, const Vector &, const QAngle &, int) override {}
	void DrawBrushModelShadow(IClientRenderable *) override {}
	void InstallBrushSurfaceRenderer(IBrushRenderer *) override {}
	void GetWaterViewInfo(const Vector &, WaterViewInfo_t &info) override { info = WaterViewInfo_t(); }
	void SelectFogVolume(int, bool) override {}
	bool DoesBoxTouchWaterVolume(const Vector &, const Vector &, int) override { return false; }
	void DrawScreenFade(IQMaterial *, const unsigned char *, bool) override {}
	void Paint2D() override {}

private:
	int m_nNullWorldList = 0;
};
