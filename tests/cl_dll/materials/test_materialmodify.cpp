// The material modify control and its proxy: the control's table follows the
// base entity's with its three texts; it finds its material once, when it
// arrives, and is never drawn; the "MaterialModify" proxy sets the named
// variable from each matching control among the drawn entity's children, the
// one reached later in the walk winning, and an empty value, another
// material or a missing variable changes nothing. "WaterLOD" copies the view
// renderer's cheap water distances at each bind and refuses a material that
// has only the end distance.
#include "proxyfixture.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/materials/modify/c_materialmodifycontrol.h"
#include "cl_dll/view/viewrender.h"
#include "interfaces/imaterialproxy.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <string>
#include <vector>

namespace
{
using proxytest::ProxyTest;

// The base of the control tests. It owns the entities listed in m_Entities: Control adds the one
// it makes, a test adds its parents, and TearDown releases them, so a test must not release them
// itself.
class MaterialModifyTest : public ProxyTest
{
protected:
	// A control arrived for the parent, naming the material, variable and value.
	C_MaterialModifyControl *Control(int index, C_BaseEntity *pParent, const char *pszMaterial, const char *pszVar,
									 const char *pszValue)
	{
		auto *pControl = Networked<C_MaterialModifyControl>(index);
		// The three texts are filled in before OnDataChanged, because the control looks its
		// material up on the created update and does not follow a name written later.
		Q_strncpy(pControl->m_szMaterialName, pszMaterial, sizeof(pControl->m_szMaterialName));
		Q_strncpy(pControl->m_szMaterialVar, pszVar, sizeof(pControl->m_szMaterialVar));
		Q_strncpy(pControl->m_szMaterialVarValue, pszValue, sizeof(pControl->m_szMaterialVarValue));
		pControl->OnDataChanged(DATA_UPDATE_CREATED);
		pControl->SetParent(pParent);
		m_Entities.push_back(pControl);
		return pControl;
	}
	void TearDown() override
	{
		// The entities go first, while what the base fixture set up still stands.
		for (C_BaseEntity *pEntity : m_Entities)
			pEntity->Release();
		ProxyTest::TearDown();
	}
	IQMaterial *Modified(const char *pszName)
	{
		// The start values, alpha 1 and colour (1 1 1), differ from the values the controls carry,
		// so a change shows.
		return ProxyMaterial(pszName, "\"$alpha\" \"1.0\"\n\"$color\" \"[1 1 1]\"", "\"MaterialModify\" { }");
	}

	std::vector<C_BaseEntity *> m_Entities;
};

TEST(MaterialModifyTableTest, TheTableCarriesTheThreeTextsAfterTheBaseEntitys)
{
	const ClientClassRegistration *pClass = FindClientClass("CMaterialModifyControl");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_MaterialModifyControl");
	// The whole list is compared, so the order counts too: the base class table first, then the
	// three texts.
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable),
			  (std::vector<std::string>{"baseclass", "m_szMaterialName", "m_szMaterialVar", "m_szMaterialVarValue"}));
}

TEST_F(MaterialModifyTest, TheControlsOfTheDrawnEntitySetTheirMaterialsVariable)
{
	// Both materials are made before the controls, since each control searches for its material
	// once, on arrival.
	IQMaterial *pMaterial = Modified("test/modified");
	IQMaterial *pOther = Modified("test/other");
	auto *pParent = Networked<C_BaseEntity>(5);
	m_Entities.push_back(pParent);
	auto *pStranger = Networked<C_BaseEntity>(6);
	m_Entities.push_back(pStranger);
	C_MaterialModifyControl *pControl = Control(10, pParent, "test/modified", "$alpha", "0.25");
	EXPECT_EQ(pControl->GetMaterial(), pMaterial);
	EXPECT_FALSE(pControl->ShouldDraw());
	// Each of these four controls fails one condition: an empty value, another material, a
	// variable the material lacks, and a parent that is not the drawn entity. The control with
	// 0.25 must be the one that acts.
	Control(11, pParent, "test/modified", "$color", "");
	Control(12, pParent, "test/other", "$alpha", "0.5");
	Control(13, pParent, "test/modified", "$nothing", "0.5");
	Control(14, pStranger, "test/modified", "$alpha", "0.75");

	BindEntity(pMaterial, pParent);
	EXPECT_FLOAT_EQ(Float(pMaterial, "$alpha"), 0.25f);
	EXPECT_EQ(Vec(pMaterial, "$color"), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 0.0f})) << "an empty value";
	EXPECT_EQ(Var(pMaterial, "$nothing")->GetType(), MATERIAL_VAR_TYPE_UNDEFINED) << "a variable it does not have";
	EXPECT_FLOAT_EQ(Float(pOther, "$alpha"), 1.0f) << "another material is not bound";
	// Without an entity there are no children to walk, so the value of the last bind stays.
	Bind(pMaterial, nullptr);
	EXPECT_FLOAT_EQ(Float(pMaterial, "$alpha"), 0.25f);

	// A second control of the same variable: the one the walk reaches later wins.
	Control(15, pParent, "test/modified", "$alpha", "0.5");
	// The test repeats the walk over the children instead of assuming where SetParent links a new
	// child. If control 15 comes after control 10 the result is 0.5, otherwise 0.25.
	const char *pszLast = nullptr;
	for (C_BaseEntity *pChild = pParent->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
	{
		auto *pModify = dynamic_cast<C_MaterialModifyControl *>(pChild);
		if (pModify && pModify->GetMaterial() == pMaterial && std::string(pModify->m_szMaterialVar) == "$alpha")
			pszLast = pModify->m_szMaterialVarValue;
	}
	ASSERT_NE(pszLast, nullptr);
	BindEntity(pMaterial, pParent);
	EXPECT_FLOAT_EQ(Float(pMaterial, "$alpha"), std::stof(pszLast));
}

TEST_F(MaterialModifyTest, AControlOfNoMaterialMatchesNothingAndKeepsItsFirstMaterial)
{
	IQMaterial *pMaterial = Modified("test/kept");
	auto *pParent = Networked<C_BaseEntity>(5);
	m_Entities.push_back(pParent);
	testsupport::CSpewCapture spew;
	C_MaterialModifyControl *pMissing = Control(10, pParent, "test/missing", "$alpha", "0.1");
	EXPECT_EQ(pMissing->GetMaterial(), nullptr);
	C_MaterialModifyControl *pKept = Control(11, pParent, "test/kept", "$alpha", "0.2");
	// The name changes after arrival and the update is not a created one, so the pointer found
	// first must stay.
	Q_strncpy(pKept->m_szMaterialName, "test/missing", sizeof(pKept->m_szMaterialName));
	pKept->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(pKept->GetMaterial(), pMaterial) << "a later name is not followed";
	// The result is 0.2 and not 0.1: the control without a material does not match, and the
	// renamed one still acts through the pointer it kept.
	BindEntity(pMaterial, pParent);
	EXPECT_FLOAT_EQ(Float(pMaterial, "$alpha"), 0.2f);
}

// The cheap water distances belong to the shared view renderer, so SetUp reads them before a test
// changes them and TearDown writes them back.
class WaterLODProxyTest : public ProxyTest
{
protected:
	void SetUp() override
	{
		ProxyTest::SetUp();
		ViewRender().GetWaterLODParams(m_flSavedStart, m_flSavedEnd);
	}
	void TearDown() override
	{
		ViewRender().SetCheapWaterStartDistance(m_flSavedStart);
		ViewRender().SetCheapWaterEndDistance(m_flSavedEnd);
		ProxyTest::TearDown();
	}

	float m_flSavedStart = 0.0f;
	float m_flSavedEnd = 0.0f;
};

TEST_F(WaterLODProxyTest, TheWaterFollowsTheCheapWaterDistances)
{
	IQMaterial *pWater = ProxyMaterial("test/water",
									   "\"$CHEAPWATERSTARTDISTANCE\" \"0\"\n\"$CHEAPWATERENDDISTANCE\" \"0\"",
									   "\"WaterLOD\" { }");
	// There are two pairs so that the second bind proves the distances are read again and not kept
	// from the first.
	const float distances[][2] = {{300.0f, 1000.0f}, {50.0f, 75.0f}};
	for (const auto &pair : distances)
	{
		ViewRender().SetCheapWaterStartDistance(pair[0]);
		ViewRender().SetCheapWaterEndDistance(pair[1]);
		Bind(pWater);
		// The lower-case name finds the variable that the material wrote in capitals.
		EXPECT_EQ(Float(pWater, "$cheapwaterstartdistance"), pair[0]);
		EXPECT_EQ(Float(pWater, "$CHEAPWATERENDDISTANCE"), pair[1]);
	}
	IQMaterial *pEndOnly = ProxyMaterial("test/endonly", "\"$CHEAPWATERENDDISTANCE\" \"7\"", "\"WaterLOD\" { }");
	testsupport::CSpewCapture spew;
	Bind(pEndOnly);
	EXPECT_EQ(Float(pEndOnly, "$CHEAPWATERENDDISTANCE"), 7.0f) << "the material is refused";
	// Init is called directly because the bind above shows the unchanged 7 but not the answer. The
	// test keeps the key values and destroys them itself.
	auto *pProxy = static_cast<IMaterialProxy *>(CreateInterface("WaterLOD" MATERIAL_PROXY_INTERFACE_SUFFIX, nullptr));
	ASSERT_NE(pProxy, nullptr);
	KeyValues *pKeys = new KeyValues("WaterLOD");
	EXPECT_FALSE(pProxy->Init(pEndOnly, pKeys));
	pKeys->Destroy();
	pProxy->Release();
}
} // namespace
