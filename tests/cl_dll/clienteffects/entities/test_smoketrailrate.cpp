// A smoke trail told a rate no frame can keep up with: the frame ends, making
// no more puffs than a frame's events allow, and the next frame goes on.
#include "cl_dll/clienteffects/fx/sparksfixture.h"

#include "cl_dll/clienteffects/entities/c_smoketrail.h"
#include "cl_dll/clienteffects/entities/emittimerloop.h"
#include "cl_dll/clienteffects/entities/smokeparticle.h"

namespace smoketrailratetest
{
using SmokeTrailRateTest = sparkstest::SparksTest;

TEST_F(SmokeTrailRateTest, ARateNoFrameCanKeepUpWithEndsTheFrame)
{
	auto *pTrail = Networked<C_SmokeTrail>(31);
	pTrail->OnDataChanged(DATA_UPDATE_CREATED);
	pTrail->SetSpawnRate(1.0e30f);
	for (int frame = 0; frame < 2; ++frame)
		pTrail->Update(0.1f);
	const int nPuffs = pTrail->GetPuffEmitter()->GetBinding().GetParticleCount();
	EXPECT_GT(nPuffs, 0);
	EXPECT_LE(nPuffs, 2 * MAX_EMIT_TIMER_EVENTS);
	pTrail->Release();
}
} // namespace smoketrailratetest
