// Gesture events on an actor whose layer list is full: the events past the
// list's bound run without a layer through their thinks and their stop.
#include "flexscenefixture.h"

#include <string>

namespace
{
using namespace flexscenetest;

// Gives one face actor eight more gesture events than it has overlay layers, thinks twice and then
// stops them all. At both times exactly MAX_LAYERS records must hold a layer, and the others must
// carry SCENE_LAYER_NONE.
TEST_F(FlexSceneTest, GesturesPastTheLayerBoundRunWithoutALayer)
{
	constexpr int MAX_LAYERS = CBaseAnimatingOverlay::MAX_LAYER_COUNT;
	constexpr int GESTURES = MAX_LAYERS + 8;
	CBaseFlex *pFace = Face(FLEXTEST);
	std::string events;
	for (int i = 0; i < GESTURES; ++i)
		events += "  event gesture \"g" + std::to_string(i) + "\" { time 0 10 param \"g_plain\" }\n";
	ChoreoScene *pScene = ActorScene(events);
	ASSERT_EQ(pScene->GetEventCount(), GESTURES);
	for (int i = 0; i < GESTURES; ++i)
		pFace->AddSceneEvent(pScene, Event(pScene, i));
	ASSERT_EQ(pFace->m_ActiveEvents.size(), static_cast<size_t>(GESTURES));

	// The second think shows that events left without a layer neither gain one later nor make the
	// overlay list grow.
	for (float sceneTime : {1.0f, 2.0f})
	{
		Think(pFace, pScene, sceneTime);
		int withLayer = 0;
		for (size_t i = 0; i < pFace->m_ActiveEvents.size(); ++i)
		{
			const int layer = pFace->m_ActiveEvents[i].m_iLayer;
			if (layer >= 0)
				++withLayer;
			else
				EXPECT_EQ(layer, SCENE_LAYER_NONE) << "event " << i;
		}
		EXPECT_EQ(withLayer, MAX_LAYERS) << "at " << sceneTime;
		EXPECT_EQ(pFace->GetNumAnimOverlays(), MAX_LAYERS) << "at " << sceneTime;
	}

	// Records without a layer are stopped the same way as the others, and afterwards no overlay
	// may still be in use.
	for (int i = 0; i < GESTURES; ++i)
		pFace->RemoveSceneEvent(pScene, Event(pScene, i), true);
	EXPECT_TRUE(pFace->m_ActiveEvents.empty());
	for (int i = 0; i < pFace->GetNumAnimOverlays(); ++i)
		EXPECT_FALSE(pFace->IsValidLayer(i)) << "layer " << i;
}
} // namespace
