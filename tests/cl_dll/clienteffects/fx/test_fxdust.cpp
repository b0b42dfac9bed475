// The dust puff: how many particles a size makes, the first of every puff at
// rest and the others blown along the direction's horizontal part at a tenth
// of the speed, their spot, lit colour, alphas and sizes; and the "Dust"
// receiver that plays it from the server's message.
#include "sparksfixture.h"

#include "cl_dll/clienteffects/fx/fxdust.h"
#include "cl_dll/clienteffects/tempents/c_tedust.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/recvtable.h"

#include <algorithm>
#include <vector>

namespace fxdusttest
{
using sparkstest::ParticleCountNamed;
using sparkstest::ParticlesNamed;

class FxDustTest : public sparkstest::SparksTest
{
};

TEST_F(FxDustTest, TheSizeSetsTheCountAndTheFirstOfEveryPuffIsStill)
{
	struct Case
	{
		float m_flSize;
		int m_nCount;
	};
	const Case cases[] = {{1.0f, 1}, {0.5f, 1}, {-8.0f, 1}, {8.0f, 4}, {21.0f, 10}, {64.0f, 32}, {500.0f, 32}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flSize);
		UsePool(2048);
		FX_Dust(Vector(0, 0, 0), Vector(0.6f, 0.8f, 0.0f), c.m_flSize, 100.0f);
		const auto puffs = ParticlesNamed<SimpleParticle>("dust");
		ASSERT_EQ(static_cast<int>(puffs.size()), c.m_nCount);
		int nStill = 0;
		for (const SimpleParticle *pPuff : puffs)
			nStill += pPuff->m_vecVelocity == Vector(0, 0, 0) ? 1 : 0;
		EXPECT_EQ(nStill, 1) << "only the first has no velocity";
	}
}

TEST_F(FxDustTest, TheOthersBlowAlongTheDirectionAtATenthOfTheSpeedHeldWithinOneAndFortyEight)
{
	struct Case
	{
		float m_flSpeed;
		// The drawn r at the top of its range: the speed's tenth, held.
		float m_flTopSpeed;
	};
	const Case cases[] = {{100.0f, 10.0f}, {-50.0f, 1.0f}, {2000.0f, 48.0f}, {0.0f, 0.0f}};
	const Vector direction(0.6f, 0.8f, 0.5f);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flSpeed);
		UsePool(2048);
		UseFraction(1.0f);
		FX_Dust(Vector(0, 0, 0), direction, 6.0f, c.m_flSpeed);
		std::vector<Vector> velocities;
		for (const SimpleParticle *pPuff : ParticlesNamed<SimpleParticle>("dust"))
			velocities.push_back(pPuff->m_vecVelocity);
		ASSERT_EQ(velocities.size(), 3u);
		std::sort(velocities.begin(), velocities.end(), [](const Vector &a, const Vector &b) { return a.x < b.x; });
		for (int i = 0; i < 3; ++i)
		{
			SCOPED_TRACE(i);
			EXPECT_NEAR(velocities[i].x, direction.x * c.m_flTopSpeed * i, 1e-4f);
			EXPECT_NEAR(velocities[i].y, direction.y * c.m_flTopSpeed * i, 1e-4f);
			EXPECT_EQ(velocities[i].z, 0.0f);
		}
	}
}

TEST_F(FxDustTest, APuffSitsAtTheDirectionsEndLitAndFadingOut)
{
	UseFraction(0.0f);
	const Vector origin(10, 20, 30);
	FX_Dust(origin, Vector(0, 0, 1), 8.0f, 40.0f);
	const auto puffs = ParticlesNamed<SimpleParticle>("dust");
	ASSERT_EQ(puffs.size(), 4u);
	for (const SimpleParticle *pPuff : puffs)
	{
		// The low end of every draw: a quarter of the size below the end on each axis.
		EXPECT_NEAR(pPuff->m_vecPos.x, 8.0f, 1e-4f);
		EXPECT_NEAR(pPuff->m_vecPos.y, 18.0f, 1e-4f);
		EXPECT_NEAR(pPuff->m_vecPos.z, 36.0f, 1e-4f);
		EXPECT_FLOAT_EQ(pPuff->m_flDieTime, 0.4f);
		EXPECT_EQ(pPuff->m_flAge, 0.0f);
		// Full light and n = 48.
		EXPECT_EQ(pPuff->m_ucColor[0], 112);
		EXPECT_EQ(pPuff->m_ucColor[1], 104);
		EXPECT_EQ(pPuff->m_ucColor[2], 96);
		EXPECT_EQ(pPuff->m_ucStartAlpha, 32);
		EXPECT_EQ(pPuff->m_ucEndAlpha, 0);
		EXPECT_EQ(pPuff->m_ucStartSize, 2);
		EXPECT_EQ(pPuff->m_ucEndSize, 24);
		EXPECT_FLOAT_EQ(pPuff->m_flRollRate, -1.0f);
	}
	UseFraction(1.0f);
	FX_Dust(origin, Vector(0, 0, 1), 8.0f, 40.0f);
	EXPECT_EQ(ParticleCountNamed("dust"), 8);
	const SimpleParticle *pLast = ParticlesNamed<SimpleParticle>("dust").back();
	EXPECT_EQ(pLast->m_ucColor[0], 144);
	EXPECT_EQ(pLast->m_ucStartAlpha, 128);
	EXPECT_EQ(pLast->m_ucEndSize, 48);
	EXPECT_FLOAT_EQ(pLast->m_flDieTime, 1.5f);
}

TEST_F(FxDustTest, TheDustReceiverPairsWithTheServersTableAndPlaysThePuff)
{
	const ClientClassRegistration *pClass = FindClientClass("CTEDust");
	ASSERT_NE(pClass, nullptr);
	const RecvPropTable *pTable = pClass->m_pRecvTable;
	ASSERT_NE(pTable, nullptr);
	EXPECT_STREQ(pTable->m_pNetTableName, "DT_TEDust");
	const char *const names[] = {"baseclass", "m_flSize", "m_flSpeed", "m_vecDirection"};
	ASSERT_EQ(pTable->m_nProps, 4);
	for (int i = 0; i < pTable->m_nProps; ++i)
		EXPECT_STREQ(pTable->m_pProps[i].m_pName, names[i]) << i;
	EXPECT_STREQ(pTable->m_pProps[0].m_pChildTable->m_pNetTableName, "DT_TEParticleSystem");

	MakeLocalPlayer();
	C_TEDust &dust = TEDustReceiver();
	dust.m_vecOrigin = Vector(10, 20, 30);
	dust.m_vecDirection = Vector(1, 0, 0);
	dust.m_flSize = 12.0f;
	dust.m_flSpeed = 40.0f;
	dust.PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_EQ(ParticleCountNamed("dust"), 6);
}
} // namespace fxdusttest
