// CStubViewRender: a view renderer that draws nothing and answers only the view
// set-up, frustum and draw flags a test gives it, whatever frames other tests
// ran through the real one.
#pragma once

#include "cl_dll/view/iviewrender.h"
#include "interfaces/viewsetup.h"

class CStubViewRender final : public IViewRender
{
public:
	void Init() override {}
	void LevelInit() override {}
	void Shutdown() override {}
	void SetUpView() override {}
	void Render(const vrect_t &) override {}
	void RenderView(const ViewSetup &, bool) override {}
	int GetDrawFlags() override { return m_nDrawFlags; }
	void StartPitchDrift() override {}
	void StopPitchDrift() override {}
	const ViewFrustum_t &GetFrustum() override { return m_Frustum; }
	bool ShouldDrawBrushModels() override { return true; }
	const ViewSetup &GetViewSetup() const override { return m_View; }
	void AddVisOrigin(const Vector &) override {}
	void DisableVis() override {}
	int GetViewCounter() const override { return 0; }
	int GetViewValue() const override { return 0; }
	void SetCheapWaterStartDistance(float) override {}
	void SetCheapWaterEndDistance(float) override {}
	void GetWaterLODParams(float &flStart, float &flEnd) override { flStart = flEnd = 0.0f; }
	void DriftPitch() override {}
	void SetScreenOverlayMaterial(IQMaterial *) override {}
	IQMaterial *GetScreenOverlayMaterial() override { return nullptr; }
	void WriteSaveGameScreenshot(const char *) override {}
	void DrawVoiceSpeakerIcons() override {}

	// Every plane faces +x from x = 0: a point is in view when x >= 0.
	void LookAlongX()
	{
		for (ViewPlane_t &plane : m_Frustum.m_Planes)
			plane = ViewPlane_t{Vector(1, 0, 0), 0.0f};
	}

	ViewSetup m_View{};
	ViewFrustum_t m_Frustum{};
	int m_nDrawFlags = 0;
};
