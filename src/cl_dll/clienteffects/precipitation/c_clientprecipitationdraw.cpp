// Drawing the precipitation volumes: each volume's ripples where drops crossed
// water since the last draw, then its streaks as quads already in view space,
// drawn with an identity view matrix while user clip planes still go through
// the scene's view.
#include "cl_dll/clienteffects/precipitation/c_clientprecipitation.h"

#include "cl_dll/clienteffects/fx/fxwater.h"
#include "cl_dll/clienteffects/precipitation/precipitationconvars.h"
#include "cl_dll/clienteffects/precipitation/precipitationstreak.h"
#include "cl_dll/clienteffects/precipitation/precipitationstreakbatch.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/iviewrender.h"
#include "cl_dll/view/viewdrawflags.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/vectormath.h"

namespace
{
// A scene flag of views that draw no rain, beside reflections and refractions.
constexpr int PRECIP_HIDDEN_VIEW_FLAG = 0x10000;
constexpr int PRECIP_UNDRAWN_VIEW_FLAGS = VDF_REFRACTION | VDF_REFLECTION | PRECIP_HIDDEN_VIEW_FLAG;
constexpr int PRECIP_RENDER_PROFILE_LINE = 16;

// The ripple a drop leaves on water.
constexpr float PRECIP_RIPPLE_SCALE = 0.15f;
constexpr float PRECIP_RIPPLE_GREY = 0.5f;
constexpr float PRECIP_RIPPLE_LIFETIME = 0.5f;
constexpr float PRECIP_RIPPLE_ALPHA = 0.3f;
// Splash points nearer the eye plane than this make no ripple.
constexpr float PRECIP_RIPPLE_NEAREST = 1.0f;

bool IsPrecipitationView()
{
	return !g_pViewRender || (g_pViewRender->GetDrawFlags() & PRECIP_UNDRAWN_VIEW_FLAGS) == 0;
}
} // namespace

void CClient_Precipitation::DrawAll()
{
	for (CClient_Precipitation *pVolume : LiveVolumes())
		pVolume->DrawStreaks();
}

void CClient_Precipitation::DrawStreaks()
{
	if (!r_DrawRain.GetBool() || !IsPrecipitationView())
		return;
	CFastTimer timer;
	timer.Start();
	MakeRipples();
	DrawParticleStreaks();
	timer.End();
	if (r_RainProfile.GetBool() && g_pEngineClient)
		g_pEngineClient->Con_NPrintf(PRECIP_RENDER_PROFILE_LINE, "Rain render    : %du",
									 static_cast<int>(timer.GetDurationInMilliseconds() * 1000.0));
}

void CClient_Precipitation::MakeRipples()
{
	const Vector colour(PRECIP_RIPPLE_GREY, PRECIP_RIPPLE_GREY, PRECIP_RIPPLE_GREY);
	for (const Vector &point : m_SplashPoints)
		if (DotProduct(point - CurrentViewOrigin(), CurrentViewForward()) > PRECIP_RIPPLE_NEAREST)
			FX_WaterRipple(point, PRECIP_RIPPLE_SCALE, &colour, PRECIP_RIPPLE_LIFETIME, PRECIP_RIPPLE_ALPHA);
	m_SplashPoints.clear();
}

void CClient_Precipitation::DrawParticleStreaks()
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (!pContext || !m_pMaterial || m_Particles.Count() == 0)
		return;
	Matrix4x4 sceneView;
	sceneView.SetIdentity();
	pContext->GetMatrix(MATRIX_STACK_VIEW, sceneView);
	const MatrixStack_t eSavedStack = pContext->GetMatrixStack();
	pContext->SelectMatrixStack(MATRIX_STACK_VIEW);
	pContext->LoadIdentity();
	pContext->SetUserClipTransformOverride(true, sceneView);
	pContext->Bind(m_pMaterial);

	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	const PrecipitationStreakView view =
		MakePrecipitationStreakView(CurrentWorldToViewMatrix(), m_flHalfScreenWidth, flNow, m_flLifetime, IsSnow());
	CPrecipitationStreakBatch batch;
	batch.Begin(pContext->GetDynamicMesh(), m_Particles.Count());
	for (uint16_t i = m_Particles.Head(); i != CPrecipitationParticleList::INVALID_INDEX; i = m_Particles.Next(i))
		DrawPrecipitationStreak(batch, m_Particles[i], view);
	batch.End();

	pContext->SetUserClipTransformOverride(false, sceneView);
	pContext->LoadMatrix(sceneView);
	pContext->SelectMatrixStack(eSavedStack);
}
