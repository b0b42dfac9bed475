/*
 * Sends inputs to entities by name through AcceptInput and checks what they change, what they
 * return and what they print. Each test creates its entities through the fixture, wraps the
 * argument in a variant_t and reads the result from the entity, the captured console text or the
 * recorded deliveries. Outputs take a longer path: a connection added with AddOutput is queued
 * when its output fires, and reaches its target only when RunAt brings the time past the delay. A
 * spew capture has to exist before the input whose text is checked.
 */
#include "iotestfixture.h"

#include "dlls/entities/tempentcapture.h"
#include "support/testsupport.h"

namespace
{
using iotest::Text;

variant_t Integer(int value)
{
	variant_t variant;
	variant.SetInt(value);
	return variant;
}

variant_t Float(float value)
{
	variant_t variant;
	variant.SetFloat(value);
	return variant;
}

// One value sent to "Alpha" and the alpha it must leave. The name becomes the suffix of the
// generated test's name, so it must be unique and made of letters, digits or underscores.
struct AlphaCase
{
	const char *pszName;
	// Made inside the test: string values are pooled for the test's level only.
	variant_t (*pfnMakeValue)();
	int expected;
};

// The parameter interface is added separately because the fixture base is IoTest, which the tests
// without parameters use as well.
class AlphaInputTest : public IoTest, public ::testing::WithParamInterface<AlphaCase>
{
};

class CUseTypeRecorder : public CLogicalEntity
{
	CLASS_ALIASES(CUseTypeRecorder, CLogicalEntity);

public:
	void CountUse(CBaseEntity *, CBaseEntity *, UseMode_t useType, float) { m_LastUseType = useType; }
	// Starts at a mode other than the expected toggle, so a use handler that never ran cannot pass
	// the test.
	UseMode_t m_LastUseType = USEMODE_SWITCH_OFF;
};
} // namespace

ENTITY_FACTORY(test_io_usecounter, CUseTypeRecorder);

TEST_P(AlphaInputTest, ClampsAndConverts)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	ASSERT_TRUE(pEntity->AcceptInput("Alpha", nullptr, nullptr, GetParam().pfnMakeValue(), 0));
	EXPECT_EQ(pEntity->GetRenderColor().a(), GetParam().expected);
}

// 300 is clamped to 255 and -5 to 0, not wrapped to a byte. 12.7 loses its fraction and gives 12,
// and the text "40" is read as a number.
INSTANTIATE_TEST_SUITE_P(Values, AlphaInputTest,
						 ::testing::Values(AlphaCase{"Above", [] { return Integer(300); }, 255},
										   AlphaCase{"Negative", [] { return Integer(-5); }, 0},
										   AlphaCase{"Float", [] { return Float(12.7f); }, 12},
										   AlphaCase{"Text", [] { return Text("40"); }, 40}),
						 [](const auto &info) { return std::string(info.param.pszName); });

TEST_F(IoTest, InputNamesIgnoreCaseAndUnknownInputsAreReported)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	testsupport::CSpewCapture capture;
	// An unknown name makes AcceptInput return false and is reported with the class and name of
	// the entity that got it.
	EXPECT_FALSE(pEntity->AcceptInput("Jump", nullptr, nullptr, variant_t(), 0));
	EXPECT_NE(capture.Text().find("unhandled input: (Jump) -> (test_io_recorder,e)"), std::string::npos);
	EXPECT_TRUE(pEntity->AcceptInput("kill", nullptr, nullptr, variant_t(), 0));
	EXPECT_TRUE(pEntity->IsMarkedForDeletion());
	// The trace shows the input name in the lower case it was sent in, and <NULL> since there was
	// no caller.
	EXPECT_NE(capture.Text().find("input <NULL>: e.kill()"), std::string::npos);
}

TEST_F(IoTest, FailedConversionWarnsAndSkipsTheHandler)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	CBaseEntity *pCaller = Create("test_io_recorder", "sender");
	variant_t vector;
	vector.SetVector(Vector(1, 2, 3));
	testsupport::CSpewCapture capture;
	// A vector cannot become the number SetTeam takes, so the call fails before the handler. The
	// message names the caller, which is why one is created here.
	EXPECT_FALSE(pEntity->AcceptInput("SetTeam", nullptr, pCaller, vector, 0));
	EXPECT_NE(capture.Text().find("!! ERROR: bad input/output link:\n!! test_io_recorder(e,SetTeam) doesn't match "
								  "type from test_io_recorder(sender)"),
			  std::string::npos);
	// The same input with convertible text works, so the failure above came from the value's type
	// and not from the input.
	EXPECT_TRUE(pEntity->AcceptInput("SetTeam", nullptr, pCaller, Text("3"), 0));
	EXPECT_EQ(pEntity->GetTeamNumber(), 3);
	EXPECT_NE(capture.Text().find("input sender: e.SetTeam(3)"), std::string::npos);
}

TEST_F(IoTest, KeyInputWritesItsMember)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	EXPECT_TRUE(pEntity->AcceptInput("TeamNum", nullptr, nullptr, Text("4"), 0));
	// The text is converted to the member's integer type and stored there directly, which is not
	// the team number GetTeamNumber gives in the test above.
	EXPECT_EQ(pEntity->m_iInitialTeamNum, 4);
}

TEST_F(IoTest, AddOutputAddsAConnection)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	// The first space ends the output's name. Colons then divide target, input, parameter, delay
	// and number of firings; the empty third part leaves the parameter at STRING_NONE.
	ASSERT_TRUE(pEntity->AcceptInput("AddOutput", nullptr, nullptr, Text("OnUser2 relay:Trigger::2.5:-1"), 0));
	const CEventAction *pAction = pEntity->m_OnUser2.GetFirstAction();
	ASSERT_NE(pAction, nullptr);
	EXPECT_STREQ(STRING(pAction->m_iTarget), "relay");
	EXPECT_STREQ(STRING(pAction->m_iTargetInput), "Trigger");
	EXPECT_EQ(pAction->m_iParameter, STRING_NONE);
	EXPECT_EQ(pAction->m_flDelay, 2.5f);
	EXPECT_EQ(pAction->m_nTimesToFire, -1);

	// A first word that names no output is set as a key, so this renames the entity instead of
	// adding a connection.
	ASSERT_TRUE(pEntity->AcceptInput("AddOutput", nullptr, nullptr, Text("targetname renamed"), 0));
	EXPECT_STREQ(STRING(pEntity->GetEntityName()), "renamed");

	testsupport::CSpewCapture capture;
	// Text with no space cannot be split. The input still counts as accepted, and the bad text
	// shows only as a warning.
	EXPECT_TRUE(pEntity->AcceptInput("AddOutput", nullptr, nullptr, Text("nospace"), 0));
	EXPECT_NE(capture.Text().find("AddOutput input fired with bad string"), std::string::npos);
	// Still the one connection from the first call: neither the key nor the bad text added
	// another.
	EXPECT_EQ(pEntity->m_OnUser2.CountConnections(), 1);
}

TEST_F(IoTest, FireUserChainsThroughTheQueue)
{
	CBaseEntity *pSource = Create("test_io_recorder", "source");
	Create("test_io_recorder", "sink");
	// The last part is a delay of 1, so nothing may arrive at 0.5 and the delivery is due at 1.0.
	// The number of firings is left out.
	pSource->AcceptInput("AddOutput", nullptr, nullptr, Text("OnUser3 sink:Record:fired:1"), 0);
	pSource->AcceptInput("FireUser3", nullptr, nullptr, variant_t(), 0);
	RunAt(0.5f);
	EXPECT_TRUE(iotest::Deliveries().empty());
	RunAt(1.0f);
	EXPECT_EQ(iotest::Deliveries(), (std::vector<std::string>{"sink:fired"}));
}

// The connection's id stamp (1234 here) is no use mode: "Use" always toggles,
// so that no level or console text hands a use handler a mode it does not know.
TEST_F(IoTest, UsePassesTheToggleUseType)
{
	// The cast holds because the factory for this class name creates a CUseTypeRecorder.
	auto *pEntity = static_cast<CUseTypeRecorder *>(Create("test_io_usecounter", "u"));
	pEntity->m_pfnUse = static_cast<USEPTR>(&CUseTypeRecorder::CountUse);
	ASSERT_TRUE(pEntity->AcceptInput("Use", nullptr, nullptr, variant_t(), 1234));
	EXPECT_EQ(pEntity->m_LastUseType, USEMODE_TOGGLE);
}

TEST_F(IoTest, ColorShadowsDamageForcesAndFilter)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	CBaseEntity *pFilter = Create("test_io_recorder", "filter");
	// The three numbers of the colour text cover red, green and blue. An alpha set beforehand
	// shows that the input leaves the fourth channel alone.
	pEntity->SetRenderAlpha(77);
	ASSERT_TRUE(pEntity->AcceptInput("Color", nullptr, nullptr, Text("10 20 30"), 0));
	EXPECT_EQ(pEntity->GetRenderColor().r(), 10);
	EXPECT_EQ(pEntity->GetRenderColor().b(), 30);
	EXPECT_EQ(pEntity->GetRenderColor().a(), 77);

	pEntity->AcceptInput("DisableShadow", nullptr, nullptr, variant_t(), 0);
	// The flag means the opposite of the input's name: disabling the shadow sets it and enabling
	// clears it.
	EXPECT_TRUE(pEntity->IsEffectActive(EF_CASTS_NO_SHADOW));
	pEntity->AcceptInput("EnableShadow", nullptr, nullptr, variant_t(), 0);
	EXPECT_FALSE(pEntity->IsEffectActive(EF_CASTS_NO_SHADOW));
	pEntity->AcceptInput("DisableDamageForces", nullptr, nullptr, variant_t(), 0);
	EXPECT_TRUE(pEntity->IsEFlagSet(ENTFLAG_NO_DAMAGE_FORCES));
	pEntity->AcceptInput("EnableDamageForces", nullptr, nullptr, variant_t(), 0);
	EXPECT_FALSE(pEntity->IsEFlagSet(ENTFLAG_NO_DAMAGE_FORCES));

	// The text is looked up as an entity name and the found entity is kept in a handle; an empty
	// value clears the handle.
	pEntity->AcceptInput("SetDamageFilter", nullptr, nullptr, Text("filter"), 0);
	EXPECT_EQ(pEntity->m_hDamageFilter.Get(), pFilter);
	pEntity->AcceptInput("SetDamageFilter", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(pEntity->m_hDamageFilter.Get(), nullptr);
}

TEST_F(IoTest, ParentInputs)
{
	CBaseEntity *pParent = Create("test_io_recorder", "parent");
	CBaseEntity *pChild = Create("test_io_recorder", "child");
	// One capture gathers the text of all the steps. The two refusals are worded differently, so
	// the second search cannot match the first message.
	testsupport::CSpewCapture capture;
	pChild->AcceptInput("SetParentAttachment", nullptr, nullptr, Text("hand"), 0);
	EXPECT_NE(capture.Text().find("ERROR: Tried to SetParentAttachment for entity test_io_recorder (child), but it "
								  "has no parent."),
			  std::string::npos);
	pChild->AcceptInput("SetParent", nullptr, nullptr, Text("parent"), 0);
	EXPECT_EQ(pChild->GetMoveParent(), pParent);
	pChild->AcceptInput("SetParentAttachment", nullptr, nullptr, Text("hand"), 0);
	EXPECT_NE(capture.Text().find("but its parent has no model."), std::string::npos);
	pChild->AcceptInput("ClearParent", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(pChild->GetMoveParent(), nullptr);
}

TEST_F(IoTest, KillHierarchyRemovesChildrenAndNotifiesTheOwner)
{
	CBaseEntity *pRoot = Create("info_landmark", "root");
	CBaseEntity *pChild = Create("info_landmark", "child");
	CBaseEntity *pGrandChild = Create("info_landmark", "grandchild");
	CBaseEntity *pOwner = Create("test_io_recorder", "owner");
	// The chain is root, child, grandchild, so removal has to go deeper than the direct children.
	pChild->SetParent(pRoot);
	pGrandChild->SetParent(pChild);
	// Ownership is a link apart from the move hierarchy. The owner must outlive the removal, and
	// the root must let go of it.
	pRoot->SetOwnerEntity(pOwner);
	ASSERT_EQ(pRoot->FirstMoveChild(), pChild);
	ASSERT_EQ(pChild->FirstMoveChild(), pGrandChild);
	ASSERT_TRUE(pRoot->AcceptInput("KillHierarchy", nullptr, nullptr, variant_t(), 0));
	EXPECT_TRUE(pRoot->IsMarkedForDeletion());
	EXPECT_TRUE(pChild->IsMarkedForDeletion());
	EXPECT_TRUE(pGrandChild->IsMarkedForDeletion());
	EXPECT_FALSE(pOwner->IsMarkedForDeletion());
	EXPECT_EQ(pRoot->GetOwnerEntity(), nullptr);
}

// "DispatchEffect" sends the named effect from the entity's placement, facing
// its forward vector; leading digits of the name are skipped, no name sends nothing.
TEST_F(IoTest, DispatchEffectSendsTheNamedEffectFromTheEntity)
{
	CTempEntCapture capture;
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	pEntity->SetAbsOrigin(Vector(10, 20, 30));
	// A yaw of 90 turns the forward vector from +x to +y, so the normal's y is about 1. The small
	// tolerance covers rounding in the sine and cosine.
	pEntity->SetAbsAngles(QAngle(0, 90, 0));
	// The record of effects is shared, so it is emptied before counting and again at the end.
	ClearDispatchedEffects();
	EXPECT_TRUE(pEntity->AcceptInput("DispatchEffect", nullptr, nullptr, Text(""), 0));
	EXPECT_TRUE(DispatchedEffects().empty());
	EXPECT_TRUE(pEntity->AcceptInput("DispatchEffect", nullptr, nullptr, Text("12Sparks"), 0));
	ASSERT_EQ(DispatchedEffects().size(), 1u);
	const dispatchedeffect_t &effect = DispatchedEffects()[0];
	EXPECT_EQ(effect.m_strName, "Sparks");
	EXPECT_EQ(effect.m_data.m_vOrigin, Vector(10, 20, 30));
	EXPECT_EQ(effect.m_data.m_vStart, Vector(10, 20, 30));
	EXPECT_NEAR(effect.m_data.m_vNormal.y, 1.0f, 1e-5f);
	// An entity without an edict has no network index, and the effect then carries 0.
	EXPECT_EQ(effect.m_data.m_nEntIndex, pEntity->edict() ? pEntity->entindex() : 0);
	ClearDispatchedEffects();
}
