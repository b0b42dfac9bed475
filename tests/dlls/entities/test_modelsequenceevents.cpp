// The model sound cache reads a studio model's sequences and their events from
// the server's image of the model, and from them the sounds to precache.
#include "animatingmodelfixture.h"

#include "dlls/entities/modelsounds/modelevents.h"

#include <gtest/gtest.h>

using namespace animatingtest;

namespace
{
class ModelSequenceEventsTest : public AnimatingModelTest
{
protected:
	// Precaches the name first, so that the index lookup that follows has an entry to find.
	const modeldata_t *Model(const char *pszName)
	{
		CBaseEntity::PrecacheModel(pszName);
		return g_pModelInfo->GetModel(g_pModelInfo->GetModelIndex(pszName));
	}
};

TEST_F(ModelSequenceEventsTest, TheTickersSequencesListTheirEventsInOrder)
{
	const std::vector<ModelSequenceEvents_t> sequences = GetModelSequenceEvents(Model(TICKER));
	// An assertion, because the lines below index the list by the TICKER_ constants and must not
	// run past its end.
	ASSERT_EQ(sequences.size(), 3u);
	EXPECT_EQ(sequences[TICKER_ONCE].m_Label, "once");
	ASSERT_EQ(sequences[TICKER_ONCE].m_Events.size(), 1u);
	EXPECT_EQ(sequences[TICKER_ONCE].m_Events[0].m_nEvent, 100);
	ASSERT_EQ(sequences[TICKER_LOOP].m_Events.size(), 2u);
	EXPECT_EQ(sequences[TICKER_LOOP].m_Events[0].m_nEvent, 101);
	EXPECT_EQ(sequences[TICKER_LOOP].m_Events[1].m_nEvent, 102);
	EXPECT_TRUE(sequences[TICKER_STILL].m_Events.empty());
}

TEST_F(ModelSequenceEventsTest, TheBipedsWaveAsksForItsSound)
{
	const std::vector<std::string> sounds = CollectModelEventSoundNames(BIPED, GetModelSequenceEvents(Model(BIPED)));
	// The wave only has to be among the names, so other events may be added to the biped without
	// breaking this.
	EXPECT_NE(std::find(sounds.begin(), sounds.end(), "wave"), sounds.end());
}

TEST_F(ModelSequenceEventsTest, NoModelAndNonStudioModelsHaveNoSequences)
{
	EXPECT_TRUE(GetModelSequenceEvents(nullptr).empty());
	// The sprite does load as a model but has no studio data, which is a different path from the
	// null pointer above.
	EXPECT_TRUE(GetModelSequenceEvents(Model("sprites/glow01.qmt")).empty());
}
} // namespace
