// Key parsers over the text of a model's kept collision set, as the game makes
// one for each object of the model: they read what a parser over any copy of
// the text reads, without splitting the text into words again, and the faults
// of the words are told once for the set while faults of records are told at
// each read.
#include "interfaces/iqphysicskeys.h"
#include "qphysicsscene.h"

#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
constexpr int SETKEYPARSERS_SOLIDS = 2500;
constexpr int SETKEYPARSERS_PARSES = 2000;

// A model of many solids, each a convex piece of a dozen points with its own
// name, mass and surface, and a few blocks of other kinds among them.
std::string SetKeyParsersManySolids()
{
	std::string text;
	char point[64];
	for (int solid = 0; solid < SETKEYPARSERS_SOLIDS; ++solid)
	{
		text += "solid { name \"part_" + std::to_string(solid) + "\" mass " + std::to_string(solid % 97 + 1) +
				".5 damping 0.25 surfaceprop \"" + (solid % 3 ? "metal" : "wood") + "\" convex {";
		const float x = static_cast<float>(solid * 32);
		for (int corner = 0; corner < 12; ++corner)
		{
			std::snprintf(point, sizeof(point), " \"%g %g %g\"", x + (corner & 1) * 16.0f, (corner & 2) * 8.0f,
						  (corner & 4) * 4.0f + corner * 0.5f);
			text += point;
		}
		text += " } }\n";
		if (solid % 500 == 0)
			text += "break { model \"gibs/part_" + std::to_string(solid) + "\" health 5 }\n";
	}
	return text;
}

// What a read solid says, for comparing reads.
std::string SetKeyParsersSolidSummary(const physsoliddesc_t &solid)
{
	return std::to_string(solid.index) + " " + solid.name + " " + solid.parent + " " + solid.surfaceprop + " " +
		   std::to_string(solid.params.mass) + " " + std::to_string(solid.params.damping);
}
} // namespace

class QPhysicsSetKeyParserTest : public CQPhysicsScene
{
protected:
	void TearDown() override
	{
		m_pCollision->DestroyAllModelCollisionSets();
		CQPhysicsScene::TearDown();
	}
	// Every solid block the parser reads, in order.
	std::vector<std::string> ReadAllSolids(const char *pszText)
	{
		IQPhysicsKeyParser *pParser = m_pCollision->CreateKeyParser(pszText, "solids");
		std::vector<std::string> solids;
		while (!pParser->IsFinished())
		{
			physsoliddesc_t solid;
			if (strcasecmp(pParser->GetCurrentBlockName(), "solid"))
				pParser->SkipBlock();
			else if (pParser->ReadSolid(&solid, nullptr))
				solids.push_back(SetKeyParsersSolidSummary(solid));
		}
		m_pCollision->DestroyKeyParser(pParser);
		return solids;
	}
	// The solid after the skipped solid blocks, as one object of a model reads its own.
	std::string ReadSolidAfter(const char *pszText, int skipped)
	{
		IQPhysicsKeyParser *pParser = m_pCollision->CreateKeyParser(pszText, "solid");
		while (!pParser->IsFinished() && (skipped > 0 || strcasecmp(pParser->GetCurrentBlockName(), "solid")))
		{
			if (!strcasecmp(pParser->GetCurrentBlockName(), "solid"))
				--skipped;
			pParser->SkipBlock();
		}
		physsoliddesc_t solid;
		const bool bRead = pParser->ReadSolid(&solid, nullptr);
		m_pCollision->DestroyKeyParser(pParser);
		return bRead ? SetKeyParsersSolidSummary(solid) : "none";
	}
	// How many times each message was printed while the work ran.
	template <class Work>
	std::vector<int> PrintedCounts(const std::vector<std::string> &messages, Work work)
	{
		testsupport::CSpewCapture capture;
		work();
		std::vector<int> counts;
		for (const std::string &message : messages)
			counts.push_back(testsupport::CountOf(capture.TextOf(SPEW_WARNING), message));
		return counts;
	}
};

// A level of thousands of objects of one large model: each object's parser reads
// its solid from the words the set split once (this takes seconds when every
// parser splits the whole text again).
TEST_F(QPhysicsSetKeyParserTest, ManyParsersOverAKeptSetsTextReadItsSolidsFromWordsSplitOnce)
{
	const std::string text = SetKeyParsersManySolids();
	ASSERT_GT(text.size(), 300000u);
	const CPhysCollisionSet *pSet = m_pCollision->GetModelCollisionSet("models/many.mdl", text.c_str());
	ASSERT_NE(pSet, nullptr);
	ASSERT_EQ(m_pCollision->CollisionSetSolidCount(pSet), SETKEYPARSERS_SOLIDS);
	const char *pszSetText = m_pCollision->CollisionSetText(pSet);
	const std::string copy = pszSetText;

	const std::vector<std::string> expected = ReadAllSolids(copy.c_str());
	ASSERT_EQ(expected.size(), static_cast<size_t>(SETKEYPARSERS_SOLIDS));
	EXPECT_EQ(expected[7], "7 part_7  metal 8.500000 0.250000");
	EXPECT_EQ(ReadAllSolids(pszSetText), expected);
	for (int parse = 0; parse < SETKEYPARSERS_PARSES; ++parse)
	{
		const int solid = parse * 7 % SETKEYPARSERS_SOLIDS;
		ASSERT_EQ(ReadSolidAfter(pszSetText, solid), expected[solid]) << "parse " << parse;
	}

	// A parser made before the level's sets go keeps reading the words it shares.
	IQPhysicsKeyParser *pParser = m_pCollision->CreateKeyParser(pszSetText, "solid");
	m_pCollision->DestroyAllModelCollisionSets();
	physsoliddesc_t first;
	ASSERT_TRUE(pParser->ReadSolid(&first, nullptr));
	EXPECT_EQ(SetKeyParsersSolidSummary(first), expected[0]);
	m_pCollision->DestroyKeyParser(pParser);
}

// The faults of a kept set's words are printed when the set is made and not by
// each parser over its text; a refused solid block is printed at every read of
// it. A copy of the text is split, and its faults printed, by each parser.
TEST_F(QPhysicsSetKeyParserTest, WordFaultsOfASetsTextArePrintedOnceAndRecordFaultsAtEachRead)
{
	const std::string text = "}\nsolid { name a box 0 0 0 8 8 8 }\n"
							 "solid { name b mass heavy box 0 0 0 8 8 8 }\nsolid { name c box 0 0 0 4 4 4 }\n";
	const std::vector<std::string> messages = {"a '}' without its block", "\"mass\" needs a number; block refused"};
	const CPhysCollisionSet *pSet = nullptr;
	const auto makeSet = [&] { pSet = m_pCollision->GetModelCollisionSet("models/broken.mdl", text.c_str()); };
	EXPECT_EQ(PrintedCounts(messages, makeSet), (std::vector<int>{1, 1})) << "told once, when the set is made";
	ASSERT_NE(pSet, nullptr);
	const char *pszSetText = m_pCollision->CollisionSetText(pSet);
	const std::string copy = pszSetText;

	for (const char *pszText : {pszSetText, copy.c_str()})
	{
		const bool bSetText = pszText == pszSetText;
		SCOPED_TRACE(bSetText ? "the set's text" : "a copy of it");
		std::vector<std::string> read;
		EXPECT_EQ(PrintedCounts(messages,
								[&] {
									for (int parse = 0; parse < 3; ++parse)
										read = ReadAllSolids(pszText);
								}),
				  (std::vector<int>{bSetText ? 0 : 3, 3}));
		ASSERT_EQ(read.size(), 2u);
		EXPECT_EQ(read[0].rfind("0 a ", 0), 0u) << read[0];
		EXPECT_EQ(read[1].rfind("2 c ", 0), 0u) << read[1] << ": the refused solid keeps its number";
	}
}
