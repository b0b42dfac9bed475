// BeamDrawTest: the beam shapes drawn into the glow tests' recording render
// context, with the fake model table's sprite (model 3) as the beam sprite,
// an engine client whose box tests the test sets, and a view at the origin
// looking along +x (main and current view alike). Beams run along y at x = 100.
#pragma once

#include "../glowrenderfixture.h"

#include "cl_dll/clienteffects/sprites/spritemodeldata.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "support/fakeengineclient.h"

#include <string>
#include <vector>

namespace beamdrawtest
{
using baseentitytest::kSpriteModel;
using glowrendertest::DrawnMesh_t;

class BeamDrawTest : public glowrendertest::GlowRenderTest
{
protected:
	void SetUp() override
	{
		GlowRenderTest::SetUp();
		m_pSavedEngineClient = g_pEngineClient;
		g_pEngineClient = &m_EngineClient;
		m_vecSavedMainOrigin = MainViewOrigin();
		m_angSavedMainAngles = MainViewAngles();
		SetMainView(Vector(0, 0, 0), QAngle(0, 0, 0));
		m_Globals.m_flCurTime = 10.0f;
		m_Noise.assign(129, 0.0f);
	}
	void TearDown() override
	{
		r_DrawBeams.SetValue(1);
		mat_wireframe.SetValue(0);
		ReleaseSpriteModelData();
		SetMainView(m_vecSavedMainOrigin, m_angSavedMainAngles);
		g_pEngineClient = m_pSavedEngineClient;
		GlowRenderTest::TearDown();
	}

	const modeldata_t *Sprite() { return m_ModelInfo.GetModel(kSpriteModel); }
	const std::vector<DrawnMesh_t> &Drawn() const { return m_Context.m_Drawn; }
	// Vertices of the only mesh drawn; -1 when none or several were drawn.
	int OnlyMeshVertices() const
	{
		return Drawn().size() == 1 ? static_cast<int>(Drawn()[0].m_Vertices.size()) : -1;
	}
	// A straight white strip of the length along +y at x = 100.
	void DrawStrip(float flLength, float flWidth, int nSegments, int nFlags = 0, float flFadeLength = 0.0f,
				   float flAmplitude = 0.0f)
	{
		DrawBeamStrip(128, m_Noise.data(), Sprite(), 0.0f, BEAM_RENDERMODE_ADDITIVE, Vector(100, 0, 0),
					  Vector(0, flLength, 0), flWidth, flWidth, flAmplitude, 0.0f, 0.0f, nSegments, nFlags, kWhite,
					  flFadeLength);
	}

	static constexpr float kWhite[3] = {1.0f, 1.0f, 1.0f};

	testsupport::CFakeEngineClient m_EngineClient;
	std::vector<float> m_Noise;

private:
	IQEngineClient *m_pSavedEngineClient = nullptr;
	Vector m_vecSavedMainOrigin{0, 0, 0};
	QAngle m_angSavedMainAngles{0, 0, 0};
};

// The middle of a strip's two vertices at segment i: where the segment lies.
inline Vector SegmentCentre(const DrawnMesh_t &mesh, int i)
{
	return (mesh.m_Vertices[static_cast<size_t>(2 * i)] + mesh.m_Vertices[static_cast<size_t>(2 * i + 1)]) * 0.5f;
}
} // namespace beamdrawtest
