// "Shield": the bound entity's render alpha (0 to 255) into "$translucency",
// and "textureScrollVar" scrolled at the rate along the angle, s by the
// sine and t by the cosine, each kept in [0, 1) by its floor; a material
// without "$translucency" or a scroll variable of its own gets no proxy.
#include "cl_dll/materials/proxyfixture.h"

#include <string>

namespace
{
using proxytest::ProxyTest;

class ShieldProxyTest : public ProxyTest
{
protected:
	void SetUp() override
	{
		ProxyTest::SetUp();
		m_pEntity = Networked<C_BaseEntity>(5);
		m_pEntity->SetRenderColorA(128);
	}
	// A shield material of the variables and the proxy's keys.
	IQMaterial *Shield(const std::string &variables, const std::string &keys)
	{
		return ProxyMaterial("test/shield" + std::to_string(m_nMaterials++), variables, "\"Shield\" { " + keys + " }");
	}
	// The scroll vector, or a matrix variable's translation.
	static std::array<float, 3> Scroll(IQMaterial *pMaterial)
	{
		IQMaterialVar *pScroll = Var(pMaterial, "$scroll");
		if (pScroll->GetType() == MATERIAL_VAR_TYPE_MATRIX)
			return {pScroll->GetMatrixValue()[12], pScroll->GetMatrixValue()[13], pScroll->GetMatrixValue()[14]};
		const std::array<float, 4> value = Vec(pMaterial, "$scroll");
		return {value[0], value[1], value[2]};
	}

	C_BaseEntity *m_pEntity = nullptr;
	int m_nMaterials = 0;
};

TEST_F(ShieldProxyTest, WithoutTranslucencyOrItsOwnScrollVariableTheMaterialGetsNoProxy)
{
	const struct
	{
		const char *m_pszVariables;
		const char *m_pszKeys;
	} cases[] = {
		{"\"$translucency\" \"0.25\"", ""},
		{"\"$translucency\" \"0.25\"", "\"textureScrollVar\" \"$scroll\""},
		{"\"$translucency\" \"0.25\" \"$scroll\" \"[0 0 0]\"", "\"textureScrollVar\" \"\""},
		{"\"$alpha\" \"0.25\" \"$scroll\" \"[0 0 0]\"", "\"textureScrollVar\" \"$scroll\""},
	};
	for (const auto &test : cases)
	{
		SCOPED_TRACE(std::string(test.m_pszVariables) + " / " + test.m_pszKeys);
		IQMaterial *pMaterial = Shield(test.m_pszVariables, test.m_pszKeys);
		BindEntity(pMaterial, m_pEntity);
		const char *pszKept = Var(pMaterial, "$translucency")->IsDefined() ? "$translucency" : "$alpha";
		EXPECT_EQ(Float(pMaterial, pszKept), 0.25f) << "no proxy ran";
	}
}

TEST_F(ShieldProxyTest, TheTranslucencyIsTheRenderAlphaUnscaled)
{
	IQMaterial *pMaterial =
		Shield("\"$translucency\" \"0\" \"$scroll\" \"[0 0 0]\"", "\"textureScrollVar\" \"$scroll\"");
	for (const int nAlpha : {128, 0, 255})
	{
		m_pEntity->SetRenderColorA(nAlpha);
		BindEntity(pMaterial, m_pEntity);
		EXPECT_EQ(Float(pMaterial, "$translucency"), static_cast<float>(nAlpha));
	}
	m_pEntity->SetRenderColorA(7);
	Bind(pMaterial, nullptr);
	EXPECT_EQ(Float(pMaterial, "$translucency"), 255.0f) << "a bind of no entity changes nothing";
}

TEST_F(ShieldProxyTest, TheScrollMovesAlongItsAngleAndWrapsWithinOneRepeat)
{
	const struct
	{
		const char *m_pszScroll;
		const char *m_pszKeys;
		float m_flTime;
		float m_flS;
		float m_flT;
	} cases[] = {
		// Rate 0.5 at 90 degrees: s grows by 0.5 a second and wraps at 1; t stays 0.
		{"[0 0 0]", "\"textureScrollRate\" \"0.5\" \"textureScrollAngle\" \"90\"", 1.0f, 0.5f, 0.0f},
		{"[0 0 0]", "\"textureScrollRate\" \"0.5\" \"textureScrollAngle\" \"90\"", 1.9f, 0.95f, 0.0f},
		{"[0 0 0]", "\"textureScrollRate\" \"0.5\" \"textureScrollAngle\" \"90\"", 2.1f, 0.05f, 0.0f},
		// At 180 degrees t falls, from 0 to just below 1.
		{"[0 0 0]", "\"textureScrollAngle\" \"180\"", 0.0f, 0.0f, 0.0f},
		{"[0 0 0]", "\"textureScrollAngle\" \"180\"", 0.001f, 0.0f, 0.999f},
		{"[0 0 0]", "\"textureScrollAngle\" \"180\"", 0.3f, 0.0f, 0.7f},
		// Defaults: rate 1 along 0 degrees, t grows.
		{"[0 0 0]", "", 2.25f, 0.0f, 0.25f},
		// A texture transform gets the translation.
		{"[1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1]", "\"textureScrollRate\" \"0.5\" \"textureScrollAngle\" \"90\"", 1.0f,
		 0.5f, 0.0f},
	};
	for (const auto &test : cases)
	{
		SCOPED_TRACE(std::string(test.m_pszKeys) + " at " + std::to_string(test.m_flTime));
		IQMaterial *pMaterial = Shield("\"$translucency\" \"0\" \"$scroll\" \"" + std::string(test.m_pszScroll) + "\"",
									   "\"textureScrollVar\" \"$scroll\" " + std::string(test.m_pszKeys));
		SetTime(test.m_flTime);
		BindEntity(pMaterial, m_pEntity);
		const std::array<float, 3> scroll = Scroll(pMaterial);
		EXPECT_NEAR(scroll[0], test.m_flS, 1e-4f);
		EXPECT_NEAR(scroll[1], test.m_flT, 1e-4f);
		EXPECT_EQ(scroll[2], 0.0f);
		EXPECT_GE(scroll[0], 0.0f);
		EXPECT_LT(scroll[0], 1.0f);
		EXPECT_GE(scroll[1], 0.0f);
		EXPECT_LT(scroll[1], 1.0f);
	}
}

TEST_F(ShieldProxyTest, ARateOrAngleThatIsNoNumberScrollsNowhere)
{
	IQMaterial *pMaterial = Shield("\"$translucency\" \"0\" \"$scroll\" \"[0.5 0.5 0.5]\"",
								   "\"textureScrollVar\" \"$scroll\" \"textureScrollRate\" \"inf\"");
	SetTime(3.0f);
	BindEntity(pMaterial, m_pEntity);
	EXPECT_EQ(Scroll(pMaterial), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}
} // namespace
