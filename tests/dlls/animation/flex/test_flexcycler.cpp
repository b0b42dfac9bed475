// The flex test cycler: built-in expressions, controller lists, numbered
// sentences, pair partners and the sequence step of a shot.
#include "flexfacefixture.h"

#include "dlls/animation/flex/flexcycler.h"
#include "dlls/animation/flex/sentencelookup.h"
#include "dlls/entities/animation/flexconvars.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <climits>
#include <string>

namespace
{
using namespace flexscenetest;

// The lookup receives just a name, so it reports what it was asked through this global. The value
// survives from one test to the next and holds the latest request.
std::string g_LastSentenceAsked;

// Knows two names: "T3" gives 7 and "T" with the largest int gives 8. Any other name, such as
// "T4", gives -1, which the cycler treats as the end of the series. The fixture's TearDown
// uninstalls the function.
int FlexCyclerTestSentence(const char *pszName)
{
	g_LastSentenceAsked = pszName;
	const std::string name = pszName;
	if (name == "T3")
		return 7;
	return name == "T" + std::to_string(INT_MAX) ? 8 : -1;
}

class FlexCyclerTest : public FlexFaceTest
{
protected:
	// The default model carries the whole expression table plus the right and left smile pair, so
	// tests can look up controllers by name.
	CFlexCycler *Cycler(const char *pszModel = FLEXTEST)
	{
		return SpawnFace<CFlexCycler>("cycler_flex", "bust", pszModel);
	}
};

// Separates the target, which takes the table's value at once, from the weight, which moves
// towards it. One think must bring the weight to between a quarter and a half of the target: for
// 0.7 that is 0.175 to 0.35. A target of 0 leaves the weight at 0, within the small margin.
TEST_F(FlexCyclerTest, ABuiltInExpressionSetsItsRowAndTheWeightsFollow)
{
	CFlexCycler *pCycler = Cycler();
	flex_expression.SetValue("+2");
	pCycler->Think();
	struct Case
	{
		const char *m_pszName;
		float m_flTarget;
	};
	const Case cases[] = {{"right_cheek_raiser", 0.7f}, {"left_cheek_raiser", 0.7f}, {"jaw_clencher", 0.85f},
						  {"jaw_drop", 0.0f}, {"right_smile", 0.0f}};
	for (const Case &c : cases)
	{
		const int index = pCycler->LookupFlexController(c.m_pszName);
		ASSERT_GE(index, 0) << c.m_pszName;
		EXPECT_FLOAT_EQ(pCycler->m_flextarget[index], c.m_flTarget) << c.m_pszName;
		const float weight = pCycler->GetFlexWeight(index);
		EXPECT_GE(weight, c.m_flTarget / 4.0f - 1e-5f) << c.m_pszName;
		EXPECT_LE(weight, c.m_flTarget / 2.0f + 1e-5f) << c.m_pszName;
	}
}

TEST_F(FlexCyclerTest, ExpressionNumbersOutsideTheTableAreIgnored)
{
	CFlexCycler *pCycler = Cycler();
	// Row 1 first puts jaw_clencher at 1. A rejected number must leave that value alone, so a
	// wrong row or a cleared face would show up here.
	flex_expression.SetValue("+1");
	pCycler->Think();
	const int jaw = pCycler->LookupFlexController("jaw_clencher");
	for (const char *pszText : {"+7", "+-1", "+99"})
	{
		flex_expression.SetValue(pszText);
		pCycler->Think();
		EXPECT_FLOAT_EQ(pCycler->m_flextarget[jaw], 1.0f) << pszText;
	}
}

TEST_F(FlexCyclerTest, AListOfNamesJoinedByPlusRaisesEachAndADashClearsAll)
{
	CFlexCycler *pCycler = Cycler();
	// The unknown last name must not stop the two known ones from being raised. A list of names
	// also leaves m_flexnum at -1, as no numbered row is chosen.
	flex_expression.SetValue("jaw_drop+wrinkler+no_such_controller");
	pCycler->Think();
	EXPECT_FLOAT_EQ(pCycler->m_flextarget[pCycler->LookupFlexController("jaw_drop")], 1.0f);
	EXPECT_FLOAT_EQ(pCycler->m_flextarget[pCycler->LookupFlexController("wrinkler")], 1.0f);
	EXPECT_EQ(pCycler->m_flexnum, -1);
	flex_expression.SetValue("-");
	pCycler->Think();
	EXPECT_FLOAT_EQ(pCycler->m_flextarget[pCycler->LookupFlexController("jaw_drop")], 0.0f);
}

TEST_F(FlexCyclerTest, TheNumberedSentenceSeriesSpeaksTheNextAndAdvances)
{
	SetSentenceLookup(FlexCyclerTestSentence);
	CFlexCycler *pCycler = Cycler();
	pCycler->KeyValue("Sentence", "T");
	// The name asked for is the "Sentence" key followed by this number, so "T" and 3 give "T3".
	// The lookup finds it, and the number moves on to 4.
	pCycler->m_sentence = 3;
	flex_talk.SetValue("-1");
	pCycler->Think();
	EXPECT_EQ(g_LastSentenceAsked, "T3");
	EXPECT_EQ(pCycler->m_sentence, 4);
	EXPECT_EQ(pCycler->m_istalking, 1);
	EXPECT_STREQ(flex_talk.GetString(), "0");
	// The think set the variable back to "0", so each sentence needs a new request. This one asks
	// for "T4", gets -1, and the series starts over at 0.
	flex_talk.SetValue("-1");
	pCycler->Think();
	EXPECT_EQ(g_LastSentenceAsked, "T4");
	EXPECT_EQ(pCycler->m_sentence, 0);
}

TEST_F(FlexCyclerTest, ASpokenSentenceAdvancesTheNumberUpToTheLastInt)
{
	struct Case
	{
		int m_nSentence;
		int m_nNext;
	};
	// Adding 1 to INT_MAX would overflow a signed int, so the number must stay there. The lookup
	// answers 8 for that name, which makes the test take the path of a spoken sentence and not the
	// one that resets to 0.
	const Case cases[] = {{3, 4}, {INT_MAX, INT_MAX}};
	SetSentenceLookup(FlexCyclerTestSentence);
	CFlexCycler *pCycler = Cycler();
	pCycler->KeyValue("Sentence", "T");
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nSentence);
		pCycler->m_sentence = c.m_nSentence;
		flex_talk.SetValue("-1");
		pCycler->Think();
		EXPECT_EQ(g_LastSentenceAsked, "T" + std::to_string(c.m_nSentence));
		EXPECT_EQ(pCycler->m_sentence, c.m_nNext);
	}
}

TEST_F(FlexCyclerTest, APairPartnerGetsTheSameTargetAndAMissingOneIsSkipped)
{
	CFlexCycler *pCycler = Cycler();
	const int right = pCycler->LookupFlexController("right_smile");
	const int left = pCycler->LookupFlexController("left_smile");
	pCycler->SetFlexTarget(right);
	EXPECT_GE(pCycler->m_flextarget[right], 0.5f);
	EXPECT_FLOAT_EQ(pCycler->m_flextarget[left], pCycler->m_flextarget[right]);
	// Clears the values left by the first call, so a match below has to come from setting the left
	// controller.
	std::fill(std::begin(pCycler->m_flextarget), std::end(pCycler->m_flextarget), 0.0f);
	pCycler->SetFlexTarget(left);
	EXPECT_FLOAT_EQ(pCycler->m_flextarget[right], pCycler->m_flextarget[left]);
	// The first controller names a left partner before it: there is none.
	std::ofstream(m_FileSystem.GameDir() / "models" / "lonely.mdl")
		<< "{ \"name\" \"lonely.mdl\" \"bone\" { \"name\" \"root\" }"
		   " \"animation\" { \"name\" \"still\" \"frames\" \"2\" } \"sequence\" { \"name\" \"idle\" \"animation\" \"still\" }"
		   " \"flexcontroller\" { \"name\" \"left_first\" \"type\" \"a\" \"min\" \"0\" \"max\" \"1\" }"
		   " \"flexcontroller\" { \"name\" \"middle\" \"type\" \"b\" \"min\" \"0\" \"max\" \"1\" }"
		   " \"flexcontroller\" { \"name\" \"right_last\" \"type\" \"c\" \"min\" \"0\" \"max\" \"1\" } }\n";
	CFlexCycler *pLonely = Cycler("models/lonely.mdl");
	pLonely->SetFlexTarget(0);
	// In the pair above, right comes directly before left. By that layout index 0 would look for a
	// partner at -1 and index 2 at 3, both outside the three controllers. The middle one must stay
	// at 0.
	pLonely->SetFlexTarget(2);
	EXPECT_FLOAT_EQ(pLonely->m_flextarget[1], 0.0f);
	EXPECT_GE(pLonely->m_flextarget[2], 0.5f);
}

TEST_F(FlexCyclerTest, AShotStepsToTheNextSequenceAndTakesNoHealth)
{
	CFlexCycler *pCycler = Cycler();
	const int before = pCycler->GetSequence();
	const int health = pCycler->GetHealth();
	EXPECT_EQ(pCycler->OnTakeDamage(CTakeDamageInfo(pCycler, pCycler, 10.0f, 0)), 0);
	// The expected step needs a further sequence after the current one in the model. The new
	// sequence starts from cycle 0.
	EXPECT_EQ(pCycler->GetSequence(), before + 1);
	EXPECT_EQ(pCycler->GetHealth(), health);
	EXPECT_EQ(pCycler->GetCycle(), 0.0f);
}

TEST_F(FlexCyclerTest, ACyclerWithoutAModelRemovesItself)
{
	// Does not use Cycler(), because that helper sets the "model" key before spawning. The entity
	// is marked and not yet freed, so it can still be examined.
	auto *pCycler = static_cast<CFlexCycler *>(Create("cycler_flex", "bust"));
	pCycler->Spawn();
	EXPECT_TRUE(pCycler->IsMarkedForDeletion());
}

TEST_F(FlexCyclerTest, ACyclerWhoseModelIsMissingSaysItHasNoEyes)
{
	// Has to exist before the spawn, which is when the message is printed. The model name is given
	// but no such file was written.
	testsupport::CSpewCapture capture;
	Cycler("models/nowhere.mdl");
	EXPECT_NE(capture.Text().find("GetEyePosition() Can't get pstudiohdr ptr!"), std::string::npos) << capture.Text();
}
} // namespace
