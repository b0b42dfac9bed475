// CEngineRenderView: the host's "QEngineRenderView011". It keeps the blend and
// colour modulation the client sets and records each view and what it is
// asked to draw.
#include "engine/services/standincalls.h"
#include "interfaces/iqenginerenderview.h"
#include "ostrum1/interface/interface.h"

namespace
{
constexpr const char *RENDER_VIEW_SERVICE = QENGINERENDERVIEW_INTERFACE_VERSION;

class CEngineRenderView final : public IQEngineRenderView
{
public:
	void SetBlend(float flBlend) override { m_flBlend = flBlend; }
	float GetBlend() override { return m_flBlend; }
	void SetColorModulation(const float *pflColor) override
	{
		for (int i = 0; i < 3; ++i)
			m_flColor[i] = pflColor[i];
	}
	void GetColorModulation(float *pflColor) override
	{
		for (int i = 0; i < 3; ++i)
			pflColor[i] = m_flColor[i];
	}
	void SetMainView(const CViewSetup &view) override
	{
		StandInCalls().RecordNumbers(RENDER_VIEW_SERVICE, "SetMainView",
									 "origin (%.2f %.2f %.2f) angles (%.2f %.2f %.2f) fov %.2f viewmodel fov %.2f",
									 view.origin.x, view.origin.y, view.origin.z, view.angles.x, view.angles.y,
									 view.angles.z, view.fov, view.fovViewmodel);
	}
	void DrawWorld(const Vector &, const QAngle &) override { StandInCalls().Record(RENDER_VIEW_SERVICE, "DrawWorld"); }
	void DrawBrushModel(int nEntityIndex, int nModelIndex, const Vector &, const QAngle &, int nFlags) override
	{
		StandInCalls().RecordNumbers(RENDER_VIEW_SERVICE, "DrawBrushModel", "entity %d model %d flags %d",
									 nEntityIndex, nModelIndex, nFlags);
	}

private:
	float m_flBlend = 1.0f;
	float m_flColor[3] = {1.0f, 1.0f, 1.0f};
};
} // namespace

PUBLISH_INTERFACE(CEngineRenderView, IQEngineRenderView, QENGINERENDERVIEW_INTERFACE_VERSION);
