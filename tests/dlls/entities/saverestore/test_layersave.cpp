// An overlay entity through a save and a load: its animation state and its
// layer list come back, without the layers marked not to be restored.
#include "saverestoretestfixture.h"

#include "dlls/entities/animation/baseanimatingoverlay.h"

namespace
{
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
	pSaved->SetLayerNoRestore(1, true);

	SaveClearAndLoad();

	auto *pLoaded = static_cast<CBaseAnimatingOverlay *>(gEntList.FindEntityByName(nullptr, "saved"));
	ASSERT_NE(pLoaded, nullptr);
	EXPECT_EQ(pLoaded->GetSequence(), 4);
	EXPECT_EQ(pLoaded->GetCycle(), 0.75f);
	EXPECT_EQ(pLoaded->m_nSkin, 2);
	ASSERT_EQ(pLoaded->GetNumAnimOverlays(), 4);
	EXPECT_EQ(pLoaded->GetLayerSequence(0), 11);
	EXPECT_FALSE(pLoaded->IsValidLayer(1)) << "marked not to be restored";
	EXPECT_EQ(pLoaded->GetLayerSequence(2), 13);
	EXPECT_EQ(pLoaded->GetLayerCycle(2), 0.5f);
	EXPECT_EQ(pLoaded->m_AnimOverlay[2].m_flBlendOut, 0.25f);
	EXPECT_EQ(pLoaded->m_AnimOverlay[2].m_nOrder, 1) << "the dropped layer's place in the order closes";
	EXPECT_EQ(pLoaded->m_AnimOverlay[3].m_nOrder, CAnimationLayer::ORDER_NONE);
}
} // namespace
