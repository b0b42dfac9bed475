// EffectsDrawTest: the effects list's entries drawn into the glow tests'
// recording render context, whose material system hands out one counted
// material per name; the view is at the origin looking along +x. The client's
// effects list is emptied before each test (and after, with the entities).
#pragma once

#include "cl_dll/view/glowrenderfixture.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"

#include <cstdint>
#include <string>
#include <vector>

namespace effectsdrawtest
{
using glowrendertest::DrawnMesh_t;

class EffectsDrawTest : public glowrendertest::GlowRenderTest
{
protected:
	void SetUp() override
	{
		GlowRenderTest::SetUp();
		g_pEffectsList->ClearEffects();
	}

	CEffectsList &List() { return static_cast<CEffectsList &>(*g_pEffectsList); }
	const std::vector<DrawnMesh_t> &Drawn() const { return m_Context.m_Drawn; }
	int References(const char *pszMaterial) const { return m_Materials.References(pszMaterial); }
};

// The bytes of a drawn colour (alpha in the top byte).
inline uint8_t AlphaOf(uint32_t nArgb)
{
	return static_cast<uint8_t>(nArgb >> 24);
}
inline uint8_t RedOf(uint32_t nArgb)
{
	return static_cast<uint8_t>(nArgb >> 16);
}
inline uint8_t GreenOf(uint32_t nArgb)
{
	return static_cast<uint8_t>(nArgb >> 8);
}
inline uint8_t BlueOf(uint32_t nArgb)
{
	return static_cast<uint8_t>(nArgb);
}
} // namespace effectsdrawtest
