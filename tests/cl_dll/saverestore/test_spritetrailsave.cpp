// A sprite trail comes back from a saved game with its ribbon's settings, its
// ring of points (every one, in its place) and where the ring stands.
#include "cl_dll/saverestore/clientsavefixture.h"

#include "cl_dll/clienteffects/sprites/c_spritetrail.h"
#include "cl_dll/clientframework/saverestore/clientsavedata.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"

namespace
{
using clientsavetest::ClientSaveTest;

// One trail is written through its data description into a save buffer, the buffer is rewound, and
// a second trail reads it back.
TEST_F(ClientSaveTest, ASpriteTrailKeepsItsRibbonAndItsRingOfPoints)
{
	C_SpriteTrail *pWritten = Networked<C_SpriteTrail>(40);
	pWritten->m_flLifeTime = 2.0f;
	pWritten->m_flStartWidth = 8.0f;
	pWritten->m_flEndWidth = 1.0f;
	pWritten->m_flMinFadeLength = 16.0f;
	pWritten->m_flSkyboxScale = 0.5f;
	pWritten->m_vecSkyboxOrigin = Vector(10.0f, 20.0f, 30.0f);
	// The ring wraps: it starts at its last slot.
	pWritten->m_nFirstStep = SPRITE_TRAIL_POINTS - 1;
	// The three points sit in the ring's last slot and then in slots 0 and 1, so a save that kept
	// only the first m_nStepCount slots would lose one.
	pWritten->m_nStepCount = 3;
	for (int k = 0; k < 3; ++k)
	{
		// Each point gets values of its own, so swapped or shifted points show: point 2 has x 102,
		// die time 13, coordinate 0.5 and variance 2.5.
		TrailPoint_t *pPoint = pWritten->PointAt(k);
		pPoint->m_vecScreenPos = Vector(100.0f + k, 0.0f, 8.0f);
		pPoint->m_flDieTime = 11.0f + k;
		pPoint->m_flTexCoord = 0.25f * k;
		pPoint->m_flWidthVariance = 0.5f + k;
	}
	pWritten->m_vecRenderMins = Vector(-4.0f, -4.0f, -4.0f);
	pWritten->m_vecRenderMaxs = Vector(6.0f, 4.0f, 12.0f);

	CSaveGameData *pData = ClientSaveInit(0);
	ASSERT_NE(pData, nullptr);
	{
		CSave save(pData);
		save.WriteAll(pWritten, pWritten->GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	const int nWritten = pData->m_nUsedBytes;
	// A separate trail that was given none of the values above, so what matches below came through
	// the buffer.
	C_SpriteTrail *pRead = Networked<C_SpriteTrail>(41);
	// Rewinds the buffer for reading and ends it where the writer stopped.
	pData->m_nUsedBytes = 0;
	pData->m_pCurrentData = pData->m_pBaseData;
	pData->m_nBufferSize = nWritten;
	{
		CRestore restore(pData);
		EXPECT_EQ(restore.ReadAll(pRead, pRead->GetDataDescMap()), 1);
	}
	Free(pData);

	// The chosen numbers are exact in binary, so plain equality is enough.
	EXPECT_EQ(pRead->m_flLifeTime, 2.0f);
	EXPECT_EQ(pRead->m_flStartWidth, 8.0f);
	EXPECT_EQ(pRead->m_flEndWidth, 1.0f);
	EXPECT_EQ(pRead->m_flMinFadeLength, 16.0f);
	EXPECT_EQ(pRead->m_flSkyboxScale, 0.5f);
	EXPECT_EQ(pRead->m_vecSkyboxOrigin, Vector(10.0f, 20.0f, 30.0f));
	EXPECT_EQ(pRead->m_nFirstStep, SPRITE_TRAIL_POINTS - 1);
	// Stops the test on a wrong count, before the loop asks for points the trail may not have.
	ASSERT_EQ(pRead->m_nStepCount, 3);
	for (int k = 0; k < 3; ++k)
	{
		const TrailPoint_t *pPoint = pRead->PointAt(k);
		EXPECT_EQ(pPoint->m_vecScreenPos, Vector(100.0f + k, 0.0f, 8.0f)) << k;
		EXPECT_FLOAT_EQ(pPoint->m_flDieTime, 11.0f + k) << k;
		EXPECT_EQ(pPoint->m_flTexCoord, 0.25f * k) << k;
		EXPECT_EQ(pPoint->m_flWidthVariance, 0.5f + k) << k;
	}
	EXPECT_EQ(pRead->m_vecRenderMins, Vector(-4.0f, -4.0f, -4.0f));
	EXPECT_EQ(pRead->m_vecRenderMaxs, Vector(6.0f, 4.0f, 12.0f));
}
} // namespace
