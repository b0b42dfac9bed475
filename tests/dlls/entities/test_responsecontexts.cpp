#include "iotestfixture.h"

#include "dlls/entities/mapload/mapentities.h"
#include "dlls/entities/simple/world.h"
#include "support/testsupport.h"

namespace
{
using iotest::Text;

// The criteria as "name=value" in order.
std::vector<std::string> Criteria(const AI_CriteriaSet &criteria)
{
	std::vector<std::string> list;
	for (int i = 0; i < criteria.GetCount(); ++i)
		list.push_back(std::string(criteria.GetName(i)) + "=" + criteria.GetValue(i));
	return list;
}
} // namespace

TEST_F(IoTest, ContextInputsAddReplaceRemoveAndClear)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	pEntity->AcceptInput("AddContext", nullptr, nullptr, Text("mood:angry,alert:1"), 0);
	ASSERT_EQ(pEntity->GetContextCount(), 2);
	pEntity->AcceptInput("AddContext", nullptr, nullptr, Text("mood:calm"), 0);
	EXPECT_STREQ(pEntity->GetContextName(0), "mood");
	EXPECT_STREQ(pEntity->GetContextValue(0), "calm");
	EXPECT_STREQ(pEntity->GetContextName(1), "alert");
	EXPECT_STREQ(pEntity->GetContextValue(5), "");

	pEntity->AcceptInput("RemoveContext", nullptr, nullptr, Text("MOOD"), 0);
	ASSERT_EQ(pEntity->GetContextCount(), 1);
	EXPECT_STREQ(pEntity->GetContextName(0), "alert");
	pEntity->AcceptInput("ClearContext", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(pEntity->GetContextCount(), 0);
}

TEST_F(IoTest, ContextTextWithoutColonIsIgnored)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	testsupport::CSpewCapture capture;
	pEntity->AddContext("nocolon");
	EXPECT_EQ(pEntity->GetContextCount(), 0);
	EXPECT_NE(capture.Text().find("SplitContext:  warning, ignoring context 'nocolon', missing colon separator!"),
			  std::string::npos);
	pEntity->AddContext("a:1,b");
	ASSERT_EQ(pEntity->GetContextCount(), 1);
	EXPECT_STREQ(pEntity->GetContextName(0), "a");

	const std::string longName(300, 'n');
	pEntity->AddContext((longName + ":v").c_str());
	EXPECT_EQ(strlen(pEntity->GetContextName(1)), 127u);
}

TEST_F(IoTest, CriteriaOfAnEntity)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"worldspawn\" }");
	GetWorldEntity()->AddContext("weather:rain");
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	pEntity->KeyValue("health", "25");
	pEntity->KeyValue("max_health", "100");
	pEntity->AddContext("mood:calm");

	AI_CriteriaSet criteria;
	pEntity->ModifyOrAppendCriteria(criteria);
	EXPECT_EQ(Criteria(criteria), (std::vector<std::string>{"map=", "classname=test_io_recorder", "name=e",
															 "health=25", "healthfrac=0.250", "mood=calm",
															 "worldweather=rain"}));

	pEntity->KeyValue("max_health", "0");
	AI_CriteriaSet other;
	pEntity->ModifyOrAppendCriteria(other);
	EXPECT_STREQ(other.GetValue(other.FindCriterionIndex("HEALTHFRAC")), "0.000");
}
