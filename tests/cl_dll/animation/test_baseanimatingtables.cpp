// The client's animated and overlay entities: their receive tables in order,
// their pairing with the server's tables, and the layer list's length as it
// arrives.
#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/animation/c_baseanimatingoverlay.h"
#include "engine/net/netclasses.h"
#include "interfaces/clientclass.h"
#include "interfaces/iservergamedll.h"
#include "interfaces/recvtable.h"
#include "interfaces/serverclass.h"
#include "support/testsupport.h"

#include <string>
#include <vector>

namespace
{
using namespace baseentitytest;

TEST(BaseAnimatingTables, PropertiesInOrder)
{
	const RecvPropTable &table = *C_BaseAnimating::GetRecvTable();
	EXPECT_STREQ(table.m_pNetTableName, "DT_BaseAnimating");
	// Names are compared as a whole list, so a property that is added, missing or moved fails
	// here, not just a misspelt one.
	EXPECT_EQ(RecvPropNames(table),
			  (std::vector<std::string>{"baseclass", "m_nSequence", "m_nForceBone", "m_vecForce", "m_nSkin", "m_nBody",
										"m_nHitboxSet", "m_flModelWidthScale", "m_flPoseParameter",
										"m_flPlaybackRate", "m_flEncodedController", "m_bClientSideAnimation",
										"m_bClientSideFrameReset", "m_nNewSequenceParity", "m_nResetEventsParity",
										"m_nMuzzleFlashParity", "m_hLightingOrigin", "serveranimdata"}));
	// The pose parameters arrive as a table of their own, with one property for each.
	EXPECT_EQ(RecvPropNamed(table, "m_flPoseParameter").m_pChildTable->m_nProps, MAXSTUDIOPOSEPARAM);
	const RecvPropTable *pServerData = RecvPropNamed(table, "serveranimdata").m_pChildTable;
	ASSERT_NE(pServerData, nullptr);
	EXPECT_STREQ(pServerData->m_pNetTableName, "DT_ServerAnimationData");
	EXPECT_EQ(RecvPropNames(*pServerData), std::vector<std::string>{"m_flCycle"});

	const RecvPropTable &overlay = *C_BaseAnimatingOverlay::GetRecvTable();
	EXPECT_STREQ(overlay.m_pNetTableName, "DT_BaseAnimatingOverlay");
	EXPECT_EQ(RecvPropNames(overlay), (std::vector<std::string>{"baseclass", "overlay_vars"}));
	// Compares addresses: the overlay's base class entry must lead to the very table examined
	// above, not to an equal copy.
	EXPECT_EQ(RecvPropNamed(overlay, "baseclass").m_pChildTable, &table);
	const RecvPropTable &vars = *RecvPropNamed(overlay, "overlay_vars").m_pChildTable;
	EXPECT_STREQ(vars.m_pNetTableName, "DT_OverlayVars");
	EXPECT_EQ(RecvPropNames(vars), std::vector<std::string>{"m_AnimOverlay"});
	// In the list's table, property 0 leads to the length and property 1 is the first layer.
	// ReceiveLength below depends on the same layout.
	const RecvPropTable &layer = *RecvPropNamed(vars, "m_AnimOverlay").m_pChildTable->m_pProps[1].m_pChildTable;
	EXPECT_STREQ(layer.m_pNetTableName, "DT_Animationlayer");
	EXPECT_EQ(RecvPropNames(layer), (std::vector<std::string>{"sequence", "cycle", "prevcycle", "weight", "order"}));

	// The client classes are registered under the names of the server's classes, with C instead of
	// C_ in front.
	EXPECT_STREQ(C_BaseAnimating::GetClientClassStatic()->m_pNetworkName, "CBaseAnimating");
	EXPECT_STREQ(C_BaseAnimatingOverlay::GetClientClassStatic()->m_pNetworkName, "CBaseAnimatingOverlay");
}

TEST(BaseAnimatingTables, EveryValueOfTheServersTablesPairs)
{
	// Needs the built server library. It is declared first and therefore unloaded last, after the
	// class table made from its server classes has been destroyed.
	testsupport::CLoadedLibrary server("server.so");
	auto *pServer = server.Get<IServerGameDLL>(IFACE_NAME_SERVER_GAME);
	ASSERT_NE(pServer, nullptr);
	testsupport::CSpewCapture spew;
	// Pairs the server's classes with the client's. The loop then picks out the two classes of
	// interest by their client class and ignores the rest.
	CNetClassTable classes(pServer->GetAllServerClasses(), ClientClassListHead());
	int paired = 0;
	for (int i = 0; i < classes.Count(); ++i)
	{
		const NetClass &netClass = classes.Class(i);
		if (netClass.m_pClientClass != C_BaseAnimating::GetClientClassStatic() &&
			netClass.m_pClientClass != C_BaseAnimatingOverlay::GetClientClassStatic())
			continue;
		++paired;
		// A binding without a property is a value the server sends and the client has nowhere to
		// put.
		for (const RecvBinding &binding : netClass.m_Bindings)
			EXPECT_NE(binding.m_pProp, nullptr);
	}
	// Guards the loop above: if neither class were found, it would check nothing and still pass.
	EXPECT_EQ(paired, 2);
	// The searched text is also the beginning of CBaseAnimatingOverlay, so mismatches of both
	// classes are caught.
	for (const std::string &mismatch : classes.Mismatches())
		EXPECT_EQ(mismatch.find("CBaseAnimating"), std::string::npos) << mismatch;
}

class BaseAnimatingOverlayTest : public BaseEntityTest
{
protected:
	// Plays the arrival of a list length without a network message: it walks from the overlay's
	// table through overlay_vars and m_AnimOverlay to the length property and calls that
	// property's proxy, which changes the entity's list.
	static void ReceiveLength(C_BaseAnimatingOverlay *pEntity, int length)
	{
		const RecvPropTable &vars = *RecvPropNamed(*C_BaseAnimatingOverlay::GetRecvTable(), "overlay_vars").m_pChildTable;
		const RecvPropTable &list = *RecvPropNamed(vars, "m_AnimOverlay").m_pChildTable;
		const RecvPropDesc &lengthProp = list.m_pProps[0].m_pChildTable->m_pProps[0];
		RecvValue value;
		value.m_pProp = &lengthProp;
		value.m_nInt = length;
		// The proxy is given the address of the entity's C_BaseEntity part. The cast happens here,
		// where the full type is known, since the address of a base can differ from that of the
		// object.
		lengthProp.m_ValueProxy(&value, static_cast<C_BaseEntity *>(pEntity), nullptr);
	}
};

TEST_F(BaseAnimatingOverlayTest, TheListTakesTheLengthReceivedAndRefusesOneOutOfRange)
{
	auto *pEntity = Networked<C_BaseAnimatingOverlay>(4);
	EXPECT_STREQ(pEntity->GetClientClassName(), "C_BaseAnimatingOverlay");
	EXPECT_EQ(pEntity->GetBaseAnimating(), pEntity);
	ReceiveLength(pEntity, 3);
	ASSERT_EQ(pEntity->GetNumAnimOverlays(), 3);
	// Marks the first layer, to show that shrinking from 3 to 1 keeps the remaining layer's
	// contents.
	pEntity->GetAnimOverlay(0)->m_nSequence = 5;
	ReceiveLength(pEntity, 1);
	ASSERT_EQ(pEntity->GetNumAnimOverlays(), 1);
	EXPECT_EQ(pEntity->GetAnimOverlay(0)->m_nSequence, 5);
	// The nearest lengths outside 0..15. A refused length leaves the list as it was, neither
	// emptied nor cut to the limit.
	for (int length : {-1, 16})
	{
		ReceiveLength(pEntity, length);
		EXPECT_EQ(pEntity->GetNumAnimOverlays(), 1) << length;
	}
	// Layers added by growing start at weight 0, so they add nothing to the blend until they are
	// filled.
	pEntity->SetNumAnimOverlays(4);
	EXPECT_EQ(pEntity->GetAnimOverlay(3)->m_flWeight, 0.0f);
	EXPECT_EQ(pEntity->GetAnimOverlay(3)->m_nOrder, 0);
}
} // namespace
