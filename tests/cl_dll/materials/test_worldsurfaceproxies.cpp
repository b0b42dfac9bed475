// The proxies of two world surfaces: "ConveyorScroll" moves its
// "textureScrollVar" along s by the bound conveyor's speed (128 units a
// second one repeat, forward toward negative s), wrapped into one repeat at
// any time, and leaves it alone for other entities; without the key or the
// variable it refuses the material. "BreakableSurface" puts the bound pane's
// piece texture into "$basetexture".
#include "proxyfixture.h"

#include "cl_dll/clientworld/c_breakablesurface.h"
#include "cl_dll/clientworld/c_funcconveyor.h"
#include "interfaces/imaterialproxy.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <string>

namespace worldsurfaceproxytest
{
using proxytest::ProxyTest;

// Makes a proxy directly from the interface factory, under its name plus the common suffix, so
// that a test can call Init itself and see the answer. The caller owns the result and must Release
// it. The joined string is a temporary that lives until the call has returned.
IMaterialProxy *NewProxy(const char *pszName)
{
	return static_cast<IMaterialProxy *>(
		CreateInterface((std::string(pszName) + MATERIAL_PROXY_INTERFACE_SUFFIX).c_str(), nullptr));
}
} // namespace worldsurfaceproxytest

using proxytest::ProxyTest;

TEST_F(ProxyTest, ConveyorScrollRefusesAMaterialWithoutItsVariable)
{
	IQMaterial *pMaterial = Material("test/belt_setup", "\"UnlitGeneric\"\n{\n\"$scroll\" \"[0 0 0]\"\n}\n");
	// A null name stands for leaving the key out altogether, which is a different failure from
	// naming a variable that the material does not have.
	const struct
	{
		const char *m_pszVar;
		bool m_bWorks;
	} cases[] = {{nullptr, false}, {"$missing", false}, {"$scroll", true}};
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszVar ? entry.m_pszVar : "no key");
		KeyValues *pKeys = new KeyValues("ConveyorScroll");
		if (entry.m_pszVar)
			pKeys->SetString("textureScrollVar", entry.m_pszVar);
		IMaterialProxy *pProxy = worldsurfaceproxytest::NewProxy("ConveyorScroll");
		// The proxy is used right after this, so a failed creation must end the test here.
		ASSERT_NE(pProxy, nullptr);
		EXPECT_EQ(pProxy->Init(pMaterial, pKeys), entry.m_bWorks);
		// The proxy is released whether Init accepted the material or not. The keys stay the
		// test's own and are destroyed after it.
		pProxy->Release();
		pKeys->Destroy();
	}
}

TEST_F(ProxyTest, ConveyorScrollFollowsTheBeltsSpeedWithinOneRepeat)
{
	// The expected s is -(speed / 128) x time, wrapped into 0 to 1: 128 at 0.25 gives -0.25, so
	// 0.75, and 64 at 3 gives -1.5, so 0.5. 1048576.25 is exact as a float, so its quarter must
	// survive the long running time. A float near 1e12 is a multiple of 65536, so 100/128 of it is
	// a whole number and s is 0.
	const struct
	{
		float m_flSpeed;
		float m_flTime;
		float m_flS;
	} cases[] = {
		{128.0f, 0.25f, 0.75f},	 {-128.0f, 0.25f, 0.25f},		{0.0f, 7.0f, 0.0f},
		{64.0f, 3.0f, 0.5f},	 {128.0f, 1048576.25f, 0.75f}, {-128.0f, 1048576.25f, 0.25f},
		{100.0f, 1.0e12f, 0.0f}, {-256.0f, 2.0f, 0.0f},
	};
	auto *pBelt = Networked<C_FuncConveyor>(6);
	for (const char *pszInitial : {"[0.5 0.5 0.5]", "[1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1]"})
	{
		// The third character tells the two initial values apart: a space in "[1 0", a point in
		// "[0.5". It gives the vector and the matrix material different names.
		IQMaterial *pMaterial =
			ProxyMaterial(std::string("test/belt") + (pszInitial[2] == ' ' ? "_matrix" : "_vector"),
						  "\"$scroll\" \"" + std::string(pszInitial) + "\"",
						  "\"ConveyorScroll\" { \"textureScrollVar\" \"$scroll\" }");
		const bool bMatrix = Var(pMaterial, "$scroll")->GetType() == MATERIAL_VAR_TYPE_MATRIX;
		// One material serves all the speeds in turn, so each result must follow from the current
		// speed and time alone and not add to the offset left by the previous bind.
		for (const auto &entry : cases)
		{
			SCOPED_TRACE("speed " + std::to_string(entry.m_flSpeed) + " at " + std::to_string(entry.m_flTime) +
						 (bMatrix ? " matrix" : " vector"));
			pBelt->m_flConveyorSpeed = entry.m_flSpeed;
			SetTime(entry.m_flTime);
			BindEntity(pMaterial, pBelt);
			float s = 0.0f, u = 0.0f, z = 0.0f;
			if (bMatrix)
			{
				const float *pMatrix = Var(pMaterial, "$scroll")->GetMatrixValue();
				s = pMatrix[12];
				u = pMatrix[13];
				z = pMatrix[14];
				// The diagonal must keep its ones: the scroll changes the translation and does not
				// scale the texture.
				EXPECT_FLOAT_EQ(pMatrix[0], 1.0f);
				EXPECT_FLOAT_EQ(pMatrix[5], 1.0f);
			}
			else
			{
				s = Vec(pMaterial, "$scroll")[0];
				u = Vec(pMaterial, "$scroll")[1];
				z = Vec(pMaterial, "$scroll")[2];
			}
			EXPECT_NEAR(s, entry.m_flS, 1e-6f);
			// The tolerance above would accept a value just below zero where 0 is expected, so the
			// lower bound of the repeat is checked exactly, as is the excluded upper bound.
			EXPECT_GE(s, 0.0f);
			EXPECT_LT(s, 1.0f);
			EXPECT_EQ(u, 0.0f);
			EXPECT_EQ(z, 0.0f);
		}
	}
	pBelt->Release();
}

// Both a bind with an entity that is no conveyor and a bind with no entity must leave the initial
// 0.5. The conveyor tests show a second coordinate of 0 after a scroll, so an untouched one is
// told apart from a written one.
TEST_F(ProxyTest, ConveyorScrollLeavesOtherEntitiesAlone)
{
	IQMaterial *pMaterial =
		ProxyMaterial("test/belt_other", "\"$scroll\" \"[0.5 0.5 0.5]\"",
					  "\"ConveyorScroll\" { \"textureScrollVar\" \"$scroll\" }");
	auto *pOther = Networked<C_BaseEntity>(7);
	SetTime(0.25f);
	BindEntity(pMaterial, pOther);
	Bind(pMaterial);
	EXPECT_FLOAT_EQ(Vec(pMaterial, "$scroll")[0], 0.5f);
	EXPECT_FLOAT_EQ(Vec(pMaterial, "$scroll")[1], 0.5f);
	pOther->Release();
}

TEST_F(ProxyTest, BreakableSurfaceShowsThePanesPieceTexture)
{
	IQMaterial *pMaterial = ProxyMaterial("test/pane", "\"$basetexture\" \"test/none\"", "\"BreakableSurface\" { }");
	auto *pPane = Networked<C_BreakableSurface>(8);
	pPane->m_pPieceTexture = &m_FramedTexture;
	BindEntity(pMaterial, pPane);
	EXPECT_EQ(Var(pMaterial, "$basetexture")->GetTextureValue(), &m_FramedTexture);

	// A second texture takes the place of the pane's, so that a proxy which wrongly wrote the old
	// piece texture again would be noticed.
	proxytest::CFramedTexture before(1);
	Var(pMaterial, "$basetexture")->SetTextureValue(&before);
	auto *pOther = Networked<C_BaseEntity>(9);
	BindEntity(pMaterial, pOther);
	EXPECT_EQ(Var(pMaterial, "$basetexture")->GetTextureValue(), &before) << "no pane, no change";
	// The variable must let go of the local texture before that goes out of scope at the end of
	// the test.
	Var(pMaterial, "$basetexture")->SetTextureValue(nullptr);
	pPane->m_pPieceTexture = nullptr;
	pOther->Release();
	pPane->Release();
}
