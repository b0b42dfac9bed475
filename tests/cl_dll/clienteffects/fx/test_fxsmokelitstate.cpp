// The lighting state of lit smoke: new, it names no manager and no frame; its
// material lights the puffs itself only with a "$USINGPIXELSHADER" found and
// not 0 (asked for without complaint); each update hands the owner's light to
// the manager and stamps the frame.
#include "cl_dll/clienteffects/fx/litsmokematerialstate.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "platform/engine/services/shaderside/fakematerialvar.h"

#include <gtest/gtest.h>

#include <string>

namespace fxsmokelitstatetest
{
// A material whose "$USINGPIXELSHADER" holds the value given, or that is not
// found (a stand-in variable still handed back, as material systems do).
class CShaderFlagMaterial final : public IQMaterial
{
public:
	CShaderFlagMaterial(bool bFound, int nValue) : m_bFound(bFound) { m_Var.SetIntValue(nValue); }
	const char *GetName() const override { return "particle/litsmoke"; }
	const char *GetTextureGroupName() const override { return "Particle textures"; }
	bool IsErrorMaterial() const override { return false; }
	void IncrementReferenceCount() override {}
	void DecrementReferenceCount() override {}
	int GetReferenceCount() const override { return 0; }
	const char *GetVariableText(const char *) const override { return nullptr; }
	// The variable comes back even when the name is not found, so a caller that read its value
	// without looking at *pbFound would see the 1 of the "no flag" case and wrongly light the
	// puffs.
	IQMaterialVar *FindVar(const char *pszName, bool *pbFound, bool bComplain) override
	{
		// The wish to complain is gathered over the calls: one complaining lookup keeps it true,
		// whatever quiet lookups follow.
		m_bAskedToComplain = m_bAskedToComplain || bComplain;
		const bool bFound = m_bFound && std::string(pszName) == "$USINGPIXELSHADER";
		if (pbFound)
			*pbFound = bFound;
		return &m_Var;
	}
	const char *GetShaderName() const override { return "Sprite"; }

	bool m_bAskedToComplain = false;

private:
	bool m_bFound;
	shadersidetest::CFakeMaterialVar m_Var{"$USINGPIXELSHADER"};
};

// Puts a frame state of its own in place of the global one, so the frame an update stamps is
// known: 42 until a test changes it.
class LitSmokeMaterialStateTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pSavedFrameState = g_pFrameState;
		g_pFrameState = &m_Globals;
		m_Globals.m_nFrameCount = 42;
	}
	void TearDown() override
	{
		// The particle manager is global and keeps the last light handed to it. Without this reset
		// a later test would start with that light, and the check for intensity 0 before any
		// manager is named would depend on the order of the tests.
		g_ParticleMgr.SetDirectionalLight(ParticleDirectionalLight());
		g_pFrameState = m_pSavedFrameState;
	}

	CSharedFrameState m_Globals;

private:
	CSharedFrameState *m_pSavedFrameState = nullptr;
};

TEST_F(LitSmokeMaterialStateTest, ItStartsWithNoManagerNoFrameAndNoShaderOfItsOwn)
{
	const CLitSmokeMaterialState state;
	EXPECT_EQ(state.m_nFrameStamp, -1);
	EXPECT_EQ(state.m_pTarget, nullptr);
	EXPECT_FALSE(state.m_bUsingPixelShader);
	EXPECT_EQ(state.m_Light.m_flIntensity, 0.0f);
}

TEST_F(LitSmokeMaterialStateTest, OnlyAShaderFlagFoundAndNotZeroLightsThePuffsInTheMaterial)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bFound;
		int m_nValue;
		bool m_bUsingPixelShader;
	};
	const Case cases[] = {
		{"flag 1", true, 1, true},
		{"flag 2", true, 2, true},
		{"flag 0", true, 0, false},
		{"no flag", false, 1, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		CShaderFlagMaterial material(c.m_bFound, c.m_nValue);
		CLitSmokeMaterialState state;
		// Each case starts from the opposite of the flag it expects, so Init must write the flag
		// both ways: "flag 0" has to turn true into false, "flag 2" false into true.
		state.m_bUsingPixelShader = !c.m_bUsingPixelShader;
		state.Init(&g_ParticleMgr, &material);
		EXPECT_EQ(state.m_bUsingPixelShader, c.m_bUsingPixelShader);
		EXPECT_EQ(state.m_pTarget, &g_ParticleMgr);
		EXPECT_FALSE(material.m_bAskedToComplain);
	}
	CLitSmokeMaterialState state;
	// Set beforehand for the same reason: with a null material Init must clear the flag, not just
	// leave it.
	state.m_bUsingPixelShader = true;
	state.Init(&g_ParticleMgr, nullptr);
	EXPECT_FALSE(state.m_bUsingPixelShader) << "no material";
}

TEST_F(LitSmokeMaterialStateTest, AnUpdateHandsTheOwnersLightToTheManagerAndStampsTheFrame)
{
	CLitSmokeMaterialState state;
	state.m_Light.m_vecPosition = Vector(1.0f, 2.0f, 3.0f);
	state.m_Light.m_vecColour = Vector(0.5f, 0.25f, 1.0f);
	state.m_Light.m_flIntensity = 7.0f;
	// No Init has run yet, so there is no target: the frame is stamped all the same, but the light
	// goes nowhere.
	state.Update();
	EXPECT_EQ(state.m_nFrameStamp, 42);
	ParticleDirectionalLight handed;
	g_ParticleMgr.GetDirectionalLight(handed);
	EXPECT_EQ(handed.m_flIntensity, 0.0f) << "no manager yet: nothing handed";
	state.Init(&g_ParticleMgr, nullptr);
	// A new frame number tells the second stamp from the first; with 42 again, an update that left
	// the stamp alone would go unnoticed.
	m_Globals.m_nFrameCount = 43;
	state.Update();
	EXPECT_EQ(state.m_nFrameStamp, 43);
	g_ParticleMgr.GetDirectionalLight(handed);
	EXPECT_EQ(handed.m_vecPosition, Vector(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(handed.m_vecColour, Vector(0.5f, 0.25f, 1.0f));
	EXPECT_EQ(handed.m_flIntensity, 7.0f);
}
} // namespace fxsmokelitstatetest
