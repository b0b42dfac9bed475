// The predicted-field copier: copies, compares within tolerances, counts and
// prints differences, describes members, follows embedded members and derived
// overrides, watches one member; and the packed layout of a description.
#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/clientframework/prediction/fieldcopier/predictedfieldcopier.h"
#include "cl_dll/clientframework/prediction/fieldcopier/predictiondesc.h"
#include "cl_dll/clientframework/prediction/predictionconvars.h"
#include "engine/services/cvarservice.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The nested half of the test data: its one networked integer has a map of its own, so a transfer
// of CSample reaches it only by entering the embedded member.
struct CInner
{
	CLASS_ALIASES_ROOT(CInner);
	PREDDESC_DECLARE_EMBEDDED();
	int m_iInnerNet = 0;
};

PREDDESC_BEGIN_EMBEDDED(CInner)
	PREDDESC_MEMBER(m_iInnerNet, FIELD_INTEGER, FIELDFLAG_NETWORKED),
PREDDESC_END(CInner)

struct CSample
{
	CLASS_ALIASES_ROOT(CSample);
	PREDDESC_DECLARE_EMBEDDED();
	// Each member stands for one rule of the copier: a tolerance, an exact compare, no checking,
	// no networking, nesting, text, or a type that is passed over. All start at zero, so two fresh
	// samples compare equal.
	float m_flLoose = 0.0f;
	float m_flExact = 0.0f;
	int m_iCount = 0;
	int m_iUnchecked = 0;
	Vector m_vecLocal{0, 0, 0};
	bool m_bFlag = false;
	CInner m_Inner;
	// Described as two text elements of 4 packed bytes each, which together match its 8 bytes
	// here. m_szShort has the same size but is described as one element, so its packed room is
	// smaller than the member.
	char m_szName[8] = {};
	float m_flIdle = 0.0f;
	float m_flTime = 0.0f;
	char m_szShort[8] = {};
};

// The order of the entries is part of the tests: described members are picked by position (0
// m_flLoose, 2 m_iCount, 3 m_iUnchecked, 4 m_vecLocal), and m_szShort must stay last because its
// packed end is compared with the whole packed size. m_flIdle is listed twice on purpose, once
// with a tolerance and once without.
PREDDESC_BEGIN_EMBEDDED(CSample)
	PREDDESC_MEMBER_TOLERANT(m_flLoose, FIELD_FLOAT, FIELDFLAG_NETWORKED, 0.1f),
	PREDDESC_MEMBER(m_flExact, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_iCount, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_iUnchecked, FIELD_INTEGER, FIELDFLAG_NETWORKED | FIELDFLAG_UNCHECKED),
	DATADESC_MEMBER(m_vecLocal, FIELD_VECTOR),
	PREDDESC_MEMBER(m_bFlag, FIELD_BOOLEAN, FIELDFLAG_NETWORKED),
	PREDDESC_EMBEDDED(m_Inner),
	PREDDESC_ARRAY(m_szName, FIELD_STRING, 2, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER_TOLERANT(m_flIdle, FIELD_FLOAT, FIELDFLAG_NETWORKED, 0.001f),
	DATADESC_MEMBER(m_flIdle, FIELD_FLOAT),
	PREDDESC_MEMBER(m_flTime, FIELD_TIME, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_szShort, FIELD_STRING, FIELDFLAG_NETWORKED),
PREDDESC_END(CSample)

// A base and a derived table naming the same member; the derived entry overrides.
struct CDerived : CSample
{
	CLASS_ALIASES(CDerived, CSample);
	PREDDESC_DECLARE_EMBEDDED();
};

// Linked to CSample's map as its base from the start; the entries are filled in by
// SetUpPredictionDescMap.
datadescmap_t CDerived::m_PredMap = {nullptr, 0, "CDerived", &CSample::m_PredMap};
datadescmap_t *CDerived::SetUpPredictionDescMap()
{
	using DataDescClass = CDerived;
	// The first entry is a placeholder, so the count of 2 passed below covers it and the single
	// override. CDerived adds no data, and the offset is that of the CSample member it overrides.
	static fielddesc_t s_Entries[] = {
		DataDescPlaceholder(),
		PredictionField(FIELD_INTEGER, "m_iCount", offsetof(CSample, m_iCount), 1,
						FIELDFLAG_NETWORKED | FIELDFLAG_OVERRIDE, sizeof(int), 0.0f),
	};
	return PredictionDescFinish(&DataDescClass::m_PredMap, s_Entries, 2, &CSample::m_PredMap);
}
// Runs the set-up during static initialization, so the map is filled before a test uses it. Only
// that side effect matters, not the pointer.
[[maybe_unused]] datadescmap_t *s_pDerivedMap = CDerived::SetUpPredictionDescMap();

struct Described
{
	// The texts are copied into strings, so a record stays readable after the callback's pointers
	// are gone.
	std::string m_Class, m_Field, m_Type, m_Value;
	bool m_bNetworked, m_bNoCheck, m_bDiffers, m_bWithin;
};
// The callback takes no context argument, so its records land in this global. A test must clear it
// before its transfer, or it would see those of an earlier one.
std::vector<Described> g_Described;

void Describe(const char *pszClass, const char *pszField, const char *pszType, bool bNetworked, bool bNoCheck,
			  bool bDiffers, bool bWithin, const char *pszValue)
{
	// Follows the field order of Described, not the parameter order: the value arrives last but is
	// stored fourth, ahead of the flags.
	g_Described.push_back({pszClass, pszField, pszType, pszValue, bNetworked, bNoCheck, bDiffers, bWithin});
}

// Compares two objects as the post-network check does (nothing copied), or copies when asked.
int Compare(CSample &dest, const CSample &src, bool bReport = false, bool bCopy = false,
			datadescmap_t *pMap = &CSample::m_PredMap, int copyType = PREDCOPY_ALL)
{
	// The flag after each object tells whether it uses the packed layout; both are plain objects
	// here. The sixth argument, fixed to true, turns on error checking, so a test that needs a
	// plain copy builds its own copier. The result is the number of differences counted.
	CPredictedFieldCopier copier(copyType, &dest, false, &src, false, true, bReport, bCopy);
	return copier.TransferData("", -1, pMap);
}

TEST(PredictedFieldCopierTest, FloatWithinToleranceIsCopiedButNotCounted)
{
	CSample pred, net;
	pred.m_flLoose = 1.0f;
	net.m_flLoose = 1.05f;
	// The difference of 0.05 lies within the tolerance of 0.1, so it is not counted, yet the value
	// still moves over. That leaves m_flLoose equal on both sides, and the next compare counts
	// m_flExact alone.
	EXPECT_EQ(Compare(pred, net, false, true), 0);
	EXPECT_FLOAT_EQ(pred.m_flLoose, 1.05f);

	pred.m_flExact = 1.0f;
	net.m_flExact = 1.05f;
	testsupport::CSpewCapture capture;
	EXPECT_EQ(Compare(pred, net, true), 1);
	EXPECT_NE(capture.Text().find("CSample::m_flExact - float differs (net 1.050000 pred 1.000000)"), std::string::npos);

	// A value that is not a number is within no tolerance.
	CSample clean, broken;
	// Ordered comparisons with NaN are false, so a check that merely asked whether the difference
	// exceeds the tolerance would let this value pass as equal.
	broken.m_flLoose = std::numeric_limits<float>::quiet_NaN();
	EXPECT_EQ(Compare(clean, broken), 1);
}

TEST(PredictedFieldCopierTest, UncheckedMemberNeverCountsButIsCopied)
{
	CSample pred, net;
	pred.m_iUnchecked = 1;
	net.m_iUnchecked = 99;
	EXPECT_EQ(Compare(pred, net), 0);
	// Copying is on, but with error checking an unchecked member is taken as identical, and
	// identical members are not copied. The 1 therefore stays until the copier below runs without
	// checking.
	EXPECT_EQ(Compare(pred, net, false, true), 0);
	EXPECT_EQ(pred.m_iUnchecked, 1) << "an identical compare copies nothing";
	CPredictedFieldCopier copier(PREDCOPY_ALL, &pred, false, &net, false, false, false, true);
	copier.TransferData("", -1, &CSample::m_PredMap);
	EXPECT_EQ(pred.m_iUnchecked, 99) << "without error checking everything is copied";
}

TEST(PredictedFieldCopierTest, EachDifferingMemberCountsOnceAndPrintsNumberedLines)
{
	CSample pred, net;
	net.m_iCount = 5;
	net.m_vecLocal = Vector(1, 0, 0);
	net.m_bFlag = true;
	testsupport::CSpewCapture capture;
	EXPECT_EQ(Compare(pred, net, true), 3);
	const std::string text = capture.Text();
	// Searching backwards from position 0 makes this a prefix test, so the report must begin with
	// an empty line. The printed difference is predicted minus networked: 0 - 5 = -5.
	EXPECT_EQ(text.rfind("\n001 CSample::m_iCount - int differs (net 5 pred 0) diff(-5)\n", 0), 0u) << text;
	EXPECT_NE(text.find("002 CSample::m_vecLocal - vec[] differs (1st diff) (net 1.000000 0.000000 0.000000 - pred "
						"0.000000 0.000000 0.000000) delta(-1.000000 0.000000 0.000000)\n"),
			  std::string::npos)
		<< text;
	EXPECT_NE(text.find("003 CSample::m_bFlag - bool differs (net true pred false)\n"), std::string::npos);
	// One newline opens the report and each of the three differences ends with one, which makes 4.
	// A vector counts as one difference, however many of its components differ.
	EXPECT_EQ(testsupport::CountOf(text, "\n"), 4);
}

TEST(PredictedFieldCopierTest, AnIntegerDifferenceIsPrintedWholeEvenBeyondTheIntRange)
{
	struct Case
	{
		int m_nPred;
		int m_nNet;
		const char *m_pszLine;
	};
	constexpr int kMin = std::numeric_limits<int>::min();
	constexpr int kMax = std::numeric_limits<int>::max();
	// The difference must be taken in a type wider than int: the lowest minus the highest int is
	// -4294967295. The last case overflows by the least possible, 2147483647 - (-1) = 2147483648.
	const Case cases[] = {
		{0, 5, "int differs (net 5 pred 0) diff(-5)\n"},
		{kMin, kMax, "int differs (net 2147483647 pred -2147483648) diff(-4294967295)\n"},
		{kMax, kMin, "int differs (net -2147483648 pred 2147483647) diff(4294967295)\n"},
		{kMax, -1, "int differs (net -1 pred 2147483647) diff(2147483648)\n"},
	};
	for (const Case &c : cases)
	{
		CSample pred, net;
		pred.m_iCount = c.m_nPred;
		net.m_iCount = c.m_nNet;
		testsupport::CSpewCapture capture;
		EXPECT_EQ(Compare(pred, net, true), 1);
		EXPECT_NE(capture.Text().find(c.m_pszLine), std::string::npos) << capture.Text();
	}
}

TEST(PredictedFieldCopierTest, CopyTypesSelectNetworkedMembersAndAlwaysEnterEmbedded)
{
	CSample dest, src;
	src.m_vecLocal = Vector(1, 2, 3);
	src.m_iCount = 4;
	src.m_Inner.m_iInnerNet = 7;
	// The embedded entry carries no networked flag of its own, yet this pass must enter it; the
	// flags of the inner members then decide what is copied.
	CPredictedFieldCopier networked(PREDCOPY_NETWORKED, &dest, false, &src, false, false, false, true);
	networked.TransferData("", -1, &CSample::m_PredMap);
	EXPECT_EQ(dest.m_vecLocal, Vector(0, 0, 0));
	EXPECT_EQ(dest.m_iCount, 4);
	EXPECT_EQ(dest.m_Inner.m_iInnerNet, 7);

	CPredictedFieldCopier local(PREDCOPY_NON_NETWORKED, &dest, false, &src, false, false, false, true);
	// Changed after the first pass so that a wrong copy would show: the non-networked pass must
	// leave the 4 in place while it brings over m_vecLocal.
	src.m_iCount = 8;
	local.TransferData("", -1, &CSample::m_PredMap);
	EXPECT_EQ(dest.m_vecLocal, Vector(1, 2, 3));
	EXPECT_EQ(dest.m_iCount, 4);
}

TEST(PredictedFieldCopierTest, OverriddenBaseEntryIsTransferredOnce)
{
	CDerived pred, net;
	net.m_iCount = 3;
	// Both maps describe m_iCount at the same offset. Without the override the one difference
	// would be counted twice, once for each table.
	EXPECT_EQ(Compare(pred, net, false, false, &CDerived::m_PredMap), 1);
	g_Described.clear();
	CPredictedFieldCopier copier(PREDCOPY_ALL, &pred, false, &net, false, true, false, false, true, Describe);
	copier.TransferData("", -1, &CDerived::m_PredMap);
	int seen = 0;
	for (const Described &d : g_Described)
		seen += d.m_Field == "m_iCount";
	EXPECT_EQ(seen, 1);
	// The derived map's own entry is described before those of its base.
	EXPECT_EQ(g_Described.front().m_Class, "CDerived");
}

TEST(PredictedFieldCopierTest, AMemberListedTwiceIsComparedByEachEntry)
{
	CSample pred, net;
	pred.m_flIdle = 2.0f;
	// A difference of 0.0005 passes the tolerance of 0.001 and fails the exact entry, which gives
	// 1. At 0.01 both entries count it, which gives 2.
	net.m_flIdle = 2.0005f;
	EXPECT_EQ(Compare(pred, net), 1) << "the entry with a tolerance accepts it, the one without counts it";
	net.m_flIdle = 2.01f;
	EXPECT_EQ(Compare(pred, net), 2);
}

TEST(PredictedFieldCopierTest, DescribeCallbackSeesEveryComparedMember)
{
	CSample pred, net;
	net.m_flLoose = 0.05f;
	net.m_iCount = 2;
	g_Described.clear();
	testsupport::CSpewCapture capture;
	// Reporting is on as well, to show that the callback takes the place of the printed lines. The
	// result is 1 because m_flLoose, at 0.05, is within its tolerance and m_iCount is not equal.
	CPredictedFieldCopier copier(PREDCOPY_ALL, &pred, false, &net, false, true, true, false, true, Describe);
	EXPECT_EQ(copier.TransferData("", -1, &CSample::m_PredMap), 1);
	EXPECT_EQ(capture.Text(), "") << "a described transfer prints nothing";
	ASSERT_GE(g_Described.size(), 5u);
	const Described &loose = g_Described[0];
	EXPECT_EQ(loose.m_Field, "m_flLoose");
	EXPECT_EQ(loose.m_Type, "FIELD_FLOAT");
	// Differing and being within tolerance are reported separately, so both can be true for one
	// member.
	EXPECT_TRUE(loose.m_bNetworked && loose.m_bDiffers && loose.m_bWithin);
	// The value described is the destination's: 0 here, not the 0.05 of the source. The same holds
	// for m_iCount, shown as 0 against 2.
	EXPECT_EQ(loose.m_Value, "float (0.000000)\n");
	EXPECT_EQ(g_Described[2].m_Value, "integer (0)\n");
	EXPECT_EQ(g_Described[4].m_Value, "vector (0.000000 0.000000 0.000000)\n");
	EXPECT_TRUE(g_Described[3].m_bNoCheck);
	bool bInner = false;
	// An embedded member is described under the name of its own class, not that of the object that
	// holds it.
	for (const Described &d : g_Described)
		bInner |= d.m_Class == "CInner" && d.m_Field == "m_iInnerNet";
	EXPECT_TRUE(bInner);
}

TEST(PredictedFieldCopierTest, TextIsCutToTheSmallerSideAndAlwaysEnds)
{
	CSample dest, src;
	std::memcpy(src.m_szName, "abcdefg", 8);
	CPredictedFieldCopier copier(PREDCOPY_ALL, &dest, false, &src, false, false, false, true);
	copier.TransferData("", -1, &CSample::m_PredMap);
	EXPECT_STREQ(dest.m_szName, "abcdefg");

	// One text element packs into 4 bytes: the copy keeps 3 characters and the end.
	std::memcpy(src.m_szShort, "abcdefg", 8);
	unsigned char packed[64];
	// The filler byte marks what the copy has not written. A packed size below 60 keeps
	// packed[packedSize] inside the 64-byte buffer, where it shows a write past the end.
	std::memset(packed, 'x', sizeof(packed));
	datadescmap_t *pMap = &CSample::m_PredMap;
	const int packedSize = GetPredictionPackedSize(pMap);
	ASSERT_LT(packedSize, 60);
	const fielddesc_t *pShort = CPredictedFieldCopier::FindPredictedField("m_szShort", pMap);
	ASSERT_NE(pShort, nullptr);
	// m_szShort is the last entry and takes 4 bytes, so its room ends exactly at the packed size.
	// Seven characters must be cut to three plus the terminator.
	EXPECT_EQ(pShort->m_nPackedOffset + 4, packedSize);
	CPredictedFieldCopier intoPacked(PREDCOPY_ALL, packed, true, &src, false, false, false, true);
	intoPacked.TransferData("", -1, pMap);
	EXPECT_STREQ(reinterpret_cast<const char *>(packed + pShort->m_nPackedOffset), "abc");
	EXPECT_EQ(packed[packedSize], 'x') << "the copy stays within the member's room";
}

TEST(PredictedFieldCopierTest, UnhandledTypesAreSkippedAndBadTypesWarn)
{
	static fielddesc_t s_Bad[] = {DataDescPlaceholder(),
								  PredictionField(FIELD_VMATRIX, "m_matBad", 0, 1, FIELDFLAG_NETWORKED, 64, 0.0f)};
	static datadescmap_t s_BadMap = {nullptr, 0, "CBad", nullptr};
	PredictionDescFinish(&s_BadMap, s_Bad, 2, nullptr);
	// The first bytes differ, so both a comparison and a copy of the matrix would show: the count
	// stays 0 and a[0] stays 0.
	unsigned char a[64] = {}, b[64] = {1};
	testsupport::CSpewCapture capture;
	CPredictedFieldCopier copier(PREDCOPY_ALL, a, false, b, false, true, true, true);
	EXPECT_EQ(copier.TransferData("", -1, &s_BadMap), 0);
	EXPECT_EQ(capture.Text(), "Bad field type\n");
	EXPECT_EQ(a[0], 0);

	CSample pred, net;
	// A time member with 9 against 0 is neither counted nor copied, although it is networked and
	// copying is on.
	net.m_flTime = 9.0f;
	EXPECT_EQ(Compare(pred, net, false, true), 0) << "a time member is passed over";
	EXPECT_EQ(pred.m_flTime, 0.0f);
}

TEST(PredictedFieldCopierTest, FindPredictedFieldIgnoresCaseAndSearchesEmbeddedAndBaseMaps)
{
	EXPECT_NE(CPredictedFieldCopier::FindPredictedField("M_IINNERNET", &CSample::m_PredMap), nullptr);
	// The derived table holds just m_iCount besides its placeholder, so finding this name means
	// that the search went on into the base map.
	EXPECT_NE(CPredictedFieldCopier::FindPredictedField("m_bflag", &CDerived::m_PredMap), nullptr);
	EXPECT_EQ(CPredictedFieldCopier::FindPredictedField("m_missing", &CDerived::m_PredMap), nullptr);
}

class PredictedFieldWatchTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		// The console is a member of the fixture, so the global pointer to it must be cleared in
		// TearDown, before the fixture goes.
		g_pCVar = &m_Console;
	}
	void TearDown() override
	{
		g_pCVar = nullptr;
		// The watch variables are shared by the whole program; left set, they would make the
		// transfers of later tests print lines.
		m_WatchEntity.Revert();
		m_WatchVariable.Revert();
		BaseEntityTest::TearDown();
	}
	CCvarService m_Console;
	// The library's own variables, which the copier holds.
	ConVar &m_WatchEntity = pwatchent;
	ConVar &m_WatchVariable = pwatchvar;
};

TEST_F(PredictedFieldWatchTest, WatchedMemberOfTheWatchedEntityIsPrinted)
{
	// A line is printed when the entity index and the member name both match and the transfer has
	// a name. Reporting and error checking are off in these copiers, so the watch does not depend
	// on them.
	m_WatchEntity.SetValue(4);
	m_WatchVariable.SetValue("m_iCount");
	CSample dest, src;
	src.m_iCount = 12;
	testsupport::CSpewCapture capture;
	CPredictedFieldCopier copier(PREDCOPY_ALL, &dest, false, &src, false, false, false, true);
	copier.TransferData("StorePredictionResults SaveData(slot 03)", 4, &CSample::m_PredMap);
	EXPECT_EQ(capture.Text(), "1000 StorePredictionResults SaveData(slot 03) m_iCount : integer (12)\n");

	CPredictedFieldCopier other(PREDCOPY_ALL, &dest, false, &src, false, false, false, true);
	other.TransferData("StorePredictionResults", 5, &CSample::m_PredMap);
	CPredictedFieldCopier unnamed(PREDCOPY_ALL, &dest, false, &src, false, false, false, true);
	unnamed.TransferData("", 4, &CSample::m_PredMap);
	// The capture spans all three transfers. Entity 5 and the unnamed transfer must add nothing,
	// so the single newline is that of the first.
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "\n"), 1);
}

TEST_F(PredictedFieldWatchTest, HandlesCompareByTheEntityTheyResolveTo)
{
	C_BaseEntity *pEntity = Networked<C_BaseEntity>(3);
	C_BaseEntity *pOther = Networked<C_BaseEntity>(4);
	// These two serve merely as memory to compare, so they are held here instead of being made
	// through Networked. Apart from the owner handle they are equal, and each count comes from
	// that member.
	std::unique_ptr<C_BaseEntity> pPred(new C_BaseEntity), pNet(new C_BaseEntity);
	pPred->m_hOwnerEntity = pEntity;
	pNet->m_hOwnerEntity = pEntity;
	CPredictedFieldCopier same(PREDCOPY_NETWORKED, pPred.get(), false, pNet.get(), false, true, false, false);
	EXPECT_EQ(same.TransferData("", -1, pPred->GetPredictionDescMap()), 0);
	pNet->m_hOwnerEntity = pOther;
	CPredictedFieldCopier differ(PREDCOPY_NETWORKED, pPred.get(), false, pNet.get(), false, true, false, false);
	EXPECT_EQ(differ.TransferData("", -1, pPred->GetPredictionDescMap()), 1);
	// Two handles that no longer resolve both name no entity.
	pPred->m_hOwnerEntity = CEntityHandleBase(7, 3);
	pNet->m_hOwnerEntity = CEntityHandleBase(8, 5);
	CPredictedFieldCopier stale(PREDCOPY_NETWORKED, pPred.get(), false, pNet.get(), false, true, false, false);
	EXPECT_EQ(stale.TransferData("", -1, pPred->GetPredictionDescMap()), 0);
}

TEST(PredictionPackedLayoutTest, BaseEntityDescriptionPacksWithoutGaps)
{
	datadescmap_t *pMap = &C_BaseEntity::m_PredMap;
	// These numbers pin the whole layout: adding, removing or resizing a predicted member of
	// C_BaseEntity shifts the offsets after it and changes the size. The last member starts at 224
	// and ends the layout at 228.
	EXPECT_EQ(pMap->m_nEntries, 29);
	EXPECT_EQ(GetPredictionPackedSize(pMap), 228);
	EXPECT_EQ(CPredictedFieldCopier::FindPredictedField("m_vecMins", pMap)->m_nPackedOffset, 0);
	EXPECT_EQ(CPredictedFieldCopier::FindPredictedField("m_MoveType", pMap)->m_nPackedOffset, 34);
	EXPECT_EQ(CPredictedFieldCopier::FindPredictedField("m_flProxyRandomValue", pMap)->m_nPackedOffset, 224);

	static fielddesc_t s_Empty[] = {DataDescPlaceholder()};
	static datadescmap_t s_EmptyMap = {nullptr, 0, "CEmpty", nullptr};
	PredictionDescFinish(&s_EmptyMap, s_Empty, 1, nullptr);
	// A description with nothing but its placeholder still has a size of 4, not 0.
	EXPECT_EQ(GetPredictionPackedSize(&s_EmptyMap), 4);
}
} // namespace
