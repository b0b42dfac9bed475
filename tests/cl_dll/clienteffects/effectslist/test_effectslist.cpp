// The effects list: an effect is drawn each pass until it reports that it is
// finished, then destroyed and deleted in that same pass; the walk runs from
// the last entry to the first, so the entry moved into a freed slot has been
// drawn already; the 257th effect is refused with a developer warning.
#include "cl_dll/clienteffects/effectslist/clientsideeffect.h"
#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "ostrum0/dbg.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace effectslisttest
{
// What happened to the effects of one test, by effect number.
struct EffectJournal
{
	std::vector<int> m_Drawn;
	std::vector<int> m_Destroyed;
	std::vector<int> m_Deleted;
};

// An effect that finishes in its nth draw (never when 0).
class CJournalEffect final : public CClientSideEffect
{
public:
	CJournalEffect(EffectJournal &journal, int nId, int nFinishOnDraw = 0)
		: CClientSideEffect("JournalEffect"), m_Journal(journal), m_nId(nId), m_nFinishOnDraw(nFinishOnDraw)
	{
	}
	~CJournalEffect() override { m_Journal.m_Deleted.push_back(m_nId); }

	void Draw(double) override
	{
		m_Journal.m_Drawn.push_back(m_nId);
		if (++m_nDraws == m_nFinishOnDraw)
			m_bLive = false;
	}
	void Destroy() override
	{
		m_Journal.m_Destroyed.push_back(m_nId);
		CClientSideEffect::Destroy();
	}

private:
	EffectJournal &m_Journal;
	int m_nId;
	int m_nFinishOnDraw;
	int m_nDraws = 0;
};

TEST(EffectsListTest, AnEffectFinishingInItsDrawGoesInThatPassAndTheOneMovedIntoItsSlotIsNotDrawnTwice)
{
	EffectJournal journal;
	CEffectsList list;
	// Effect 1 finishes in its first draw; 3, the last, moves into its slot.
	list.AddEffect(new CJournalEffect(journal, 0));
	list.AddEffect(new CJournalEffect(journal, 1, 1));
	list.AddEffect(new CJournalEffect(journal, 2));
	list.AddEffect(new CJournalEffect(journal, 3));

	list.DrawEffects(0.1);
	EXPECT_EQ(journal.m_Drawn, (std::vector<int>{3, 2, 1, 0})) << "each drawn once, last first";
	EXPECT_EQ(journal.m_Destroyed, std::vector<int>{1});
	EXPECT_EQ(journal.m_Deleted, std::vector<int>{1});
	ASSERT_EQ(list.Count(), 3);

	journal.m_Drawn.clear();
	list.DrawEffects(0.1);
	EXPECT_EQ(journal.m_Drawn, (std::vector<int>{2, 3, 0})) << "the last entry took the freed slot";
}

TEST(EffectsListTest, TheEffectPastTheLastRoomIsRefusedWithAWarningAndTheOthersStillDraw)
{
	EffectJournal journal;
	CEffectsList list;
	for (int i = 0; i < CEffectsList::MAX_EFFECTS; ++i)
		list.AddEffect(new CJournalEffect(journal, i));
	auto pRefused = std::make_unique<CJournalEffect>(journal, 999);

	const int nDeveloper = GetDeveloperLevel();
	SetDeveloperLevel(1);
	std::string warnings;
	{
		testsupport::CSpewCapture spew;
		list.AddEffect(pRefused.get());
		warnings = spew.TextOf(SPEW_WARNING);
	}
	SetDeveloperLevel(nDeveloper);

	EXPECT_EQ(warnings, "No room for effect JournalEffect\n");
	EXPECT_EQ(list.Count(), CEffectsList::MAX_EFFECTS);
	list.DrawEffects(0.1);
	EXPECT_EQ(journal.m_Drawn.size(), static_cast<size_t>(CEffectsList::MAX_EFFECTS));
	EXPECT_EQ(std::count(journal.m_Drawn.begin(), journal.m_Drawn.end(), 999), 0);
	EXPECT_TRUE(journal.m_Deleted.empty()) << "the refused effect is left to its maker";
}

TEST(EffectsListTest, ClearingAndRemovingDestroyAndDeleteWithoutDrawingAndIgnoreWhatIsNotThere)
{
	EffectJournal journal;
	CEffectsList list;
	list.AddEffect(nullptr);
	EXPECT_EQ(list.Count(), 0) << "a null effect is ignored";
	for (int i = 0; i < 3; ++i)
		list.AddEffect(new CJournalEffect(journal, i));

	list.RemoveEffectAt(-1);
	list.RemoveEffectAt(3);
	EXPECT_EQ(list.Count(), 3) << "an index out of range does nothing";
	list.RemoveEffectAt(0);
	ASSERT_EQ(list.Count(), 2);
	EXPECT_EQ(journal.m_Deleted, std::vector<int>{0});

	list.ClearEffects();
	EXPECT_EQ(list.Count(), 0);
	EXPECT_TRUE(journal.m_Drawn.empty());
	EXPECT_EQ(journal.m_Destroyed, (std::vector<int>{0, 1, 2}));
	EXPECT_EQ(journal.m_Deleted, (std::vector<int>{0, 1, 2}));
}

} // namespace effectslisttest
