// An overlay entity through a save and a load: its animation state and its
// layer list come back, without the layers marked not to be restored; a layer
// list whose saved count is bad is refused whole, with one warning.
#include "saverestoretestfixture.h"

#include "dlls/entities/animation/animationlayerlistdataops.h"
#include "dlls/entities/animation/baseanimatingoverlay.h"
#include "game_shared/saverestore/saverestoreops.h"
#include "support/testsupport.h"

#include <climits>
#include <cstring>

namespace
{
// Adds nothing to the overlay class; it gives the factory below a type to create by name.
class CSavedOverlay : public CBaseAnimatingOverlay
{
public:
	CLASS_ALIASES(CSavedOverlay, CBaseAnimatingOverlay);
};
ENTITY_FACTORY(test_saved_overlay, CSavedOverlay);

using LayerSaveTest = EntitySaveTest;

TEST_F(LayerSaveTest, TheLayersComeBackButThoseNotToBeRestored)
{
	auto *pSaved = static_cast<CBaseAnimatingOverlay *>(Create("test_saved_overlay", "saved"));
	ASSERT_NE(pSaved, nullptr);
	pSaved->SetSequence(4);
	pSaved->SetCycle(0.75f);
	pSaved->SetSkin(2);
	for (int sequence : {11, 12, 13})
		pSaved->AddLayerForSequence(sequence, 0);
	pSaved->SetLayerCycle(2, 0.5f);
	pSaved->SetLayerBlendOut(2, 0.25f);
	// Layer 1 is the middle one of three, so dropping it shows whether the layers behind it keep
	// their slots.
	pSaved->SetLayerNoRestore(1, true);

	SaveClearAndLoad();

	auto *pLoaded = static_cast<CBaseAnimatingOverlay *>(gEntList.FindEntityByName(nullptr, "saved"));
	ASSERT_NE(pLoaded, nullptr);
	EXPECT_EQ(pLoaded->GetSequence(), 4);
	EXPECT_EQ(pLoaded->GetCycle(), 0.75f);
	EXPECT_EQ(pLoaded->m_nSkin, 2);
	// Three layers were added but the list has four slots; the last is unused, as its ORDER_NONE
	// below shows.
	ASSERT_EQ(pLoaded->GetNumAnimOverlays(), 4);
	EXPECT_EQ(pLoaded->GetLayerSequence(0), 11);
	// The slot stays in the list as an invalid layer, so sequence 13 is still found at index 2.
	EXPECT_FALSE(pLoaded->IsValidLayer(1)) << "marked not to be restored";
	EXPECT_EQ(pLoaded->GetLayerSequence(2), 13);
	EXPECT_EQ(pLoaded->GetLayerCycle(2), 0.5f);
	EXPECT_EQ(pLoaded->m_AnimOverlay[2].m_flBlendOut, 0.25f);
	// Slots and order differ here: the layer stays in slot 2, but its order falls from 2 to 1.
	EXPECT_EQ(pLoaded->m_AnimOverlay[2].m_nOrder, 1) << "the dropped layer's place in the order closes";
	EXPECT_EQ(pLoaded->m_AnimOverlay[3].m_nOrder, CAnimationLayer::ORDER_NONE);
}

TEST_F(LayerSaveTest, ALayerListWithABadCountIsRefusedWithOneWarning)
{
	struct BadCountCase
	{
		int m_nCount;
		const char *m_pszWarning;
	};
	// Negative counts are refused for themselves. The positive ones are refused because the buffer
	// holds only three layers: 4 is the nearest count that is too large, INT_MAX the farthest.
	const BadCountCase cases[] = {
		{-1, "Layer list: bad layer count -1; no layers restored\n"},
		{INT_MIN, "Layer list: bad layer count -2147483648; no layers restored\n"},
		{4, "Layer list: the save holds 3 of 4 layers; no layers restored\n"},
		{INT_MAX, "Layer list: the save holds 3 of 2147483647 layers; no layers restored\n"},
	};
	fielddesc_t field{};
	field.m_nFieldType = FIELD_CUSTOM;
	field.m_pszFieldName = "m_AnimOverlay";
	for (const BadCountCase &badCount : cases)
	{
		SCOPED_TRACE(badCount.m_nCount);
		CUtlVector<CAnimationLayer> saved;
		for (int sequence : {11, 12, 13})
		{
			CAnimationLayer &layer = saved[saved.AddToTail()];
			layer.Init();
			layer.m_nSequence = sequence;
		}
		{
			// The inner scope ends the CSave before Rewind takes the number of bytes it wrote.
			CSave save(m_pData);
			GetAnimationLayerListDataOps()->Save({&saved, nullptr, &field}, &save);
		}
		Rewind();
		// The buffer is cut to what was written, so the load can tell that only three layers are
		// there. It gets its full size back at the end of the case, or the next save would have
		// too little room.
		m_pData->m_nBufferSize = m_nWritten;
		int writtenCount = 0;
		memcpy(&writtenCount, m_pData->m_pBaseData, sizeof(writtenCount));
		ASSERT_EQ(writtenCount, 3) << "the list starts with its count";
		// Only the leading count is overwritten; the three layers behind it stay intact.
		memcpy(m_pData->m_pBaseData, &badCount.m_nCount, sizeof(badCount.m_nCount));

		CUtlVector<CAnimationLayer> restored;
		// The list starts with one layer, so a count of 0 afterwards shows that a refusal also
		// empties what was there.
		restored.AddToTail();
		testsupport::CSpewCapture spew;
		CRestore restore(m_pData);
		GetAnimationLayerListDataOps()->Restore({&restored, nullptr, &field}, &restore);
		EXPECT_EQ(restored.Count(), 0);
		// The whole warning text is compared, so a second warning would fail the test too.
		EXPECT_EQ(spew.TextOf(SPEW_WARNING), badCount.m_pszWarning);
		m_pData->m_nBufferSize = BUFFER_SIZE;
		Rewind();
	}
}
} // namespace
