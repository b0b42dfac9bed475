// The 3-D emitter: cards that fade over their last two seconds, show their
// front or back colour to the camera, are anchored at one corner in the world,
// lose life each step and go once it is spent, and lie flat once they settle.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/clienteffects/particles/simple3demitter.h"
#include "cl_dll/view/viewstate.h"

namespace
{
using namespace particletest;

class Simple3DEmitterTest : public ParticleTest
{
protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		SetCurrentView(Vector(0, 0, 0), QAngle(0, 0, 0), 0);
		m_pHolder = CSimple3DEmitter::Create("cards");
		m_pHolder->GetBinding().SetSkipNextSimulation(false);
	}
	void TearDown() override
	{
		m_pHolder = nullptr;
		SetCurrentView(m_vecSavedOrigin, m_angSavedAngles, m_nSavedViewId);
		ParticleTest::TearDown();
	}
	CSimple3DEmitter &Emitter() { return *static_cast<CSimple3DEmitter *>(m_pHolder.Get()); }

	// A card of side 4 at the position: front red, back blue.
	static Particle3D Card(const Vector &position, float flLifeLeft, const QAngle &angles)
	{
		Particle3D particle{};
		particle.m_vecPos = position;
		particle.m_angAngles = angles;
		particle.m_flLifeLeft = flLifeLeft;
		particle.m_ucSize = 4;
		particle.m_ucFrontColor[0] = 255;
		particle.m_ucBackColor[2] = 255;
		return particle;
	}
	void Draw(Particle3D &particle, CRecordingMesh &mesh)
	{
		DrawOneParticle(Emitter(), particle, mesh);
	}

	ParticleEffectPtr m_pHolder;
	Vector m_vecSavedOrigin = CurrentViewOrigin();
	QAngle m_angSavedAngles = CurrentViewAngles();
	int m_nSavedViewId = CurrentViewId();
};

TEST_F(Simple3DEmitterTest, ACardFadesOverItsLastTwoSecondsOfLife)
{
	struct Case_t
	{
		float m_flLifeLeft;
		// The alpha byte of its vertices; -1 for none drawn.
		int m_nAlpha;
	};
	for (const Case_t &c : {Case_t{1.0f, 127}, Case_t{2.0f, 255}, Case_t{5.0f, 255}, Case_t{0.5f, 64},
							Case_t{0.0f, -1}})
	{
		CRecordingMesh mesh;
		Particle3D particle = Card(Vector(100, 0, 0), c.m_flLifeLeft, QAngle(0, 0, 0));
		Draw(particle, mesh);
		if (c.m_nAlpha < 0)
		{
			EXPECT_TRUE(mesh.m_Drawn.empty()) << c.m_flLifeLeft;
			continue;
		}
		ASSERT_EQ(mesh.m_Drawn.size(), 4u) << c.m_flLifeLeft;
		EXPECT_EQ(static_cast<int>(mesh.m_Drawn[0].m_nColour >> 24), c.m_nAlpha) << c.m_flLifeLeft;
	}
}

TEST_F(Simple3DEmitterTest, TheCameraSeesTheFrontColourOnlyWhenTheCardFacesIt)
{
	struct Case_t
	{
		float m_flYaw;
		uint32_t m_nRgb;
	};
	// Facing away from the camera (yaw 0) it shows its back; turned round, its front.
	for (const Case_t &c : {Case_t{0.0f, 0x0000FFu}, Case_t{180.0f, 0xFF0000u}})
	{
		CRecordingMesh mesh;
		Particle3D particle = Card(Vector(100, 0, 0), 3.0f, QAngle(0, c.m_flYaw, 0));
		Draw(particle, mesh);
		ASSERT_EQ(mesh.m_Drawn.size(), 4u) << c.m_flYaw;
		EXPECT_EQ(mesh.m_Drawn[0].m_nColour & 0xFFFFFFu, c.m_nRgb) << c.m_flYaw;
	}
}

TEST_F(Simple3DEmitterTest, TheCardIsAnchoredAtItsPositionAndSpansItsSizeRightAndUp)
{
	CRecordingMesh mesh;
	Particle3D particle = Card(Vector(100, 10, 20), 3.0f, QAngle(0, 0, 0));
	Draw(particle, mesh);
	ASSERT_EQ(mesh.m_Drawn.size(), 4u);
	// With no turn right is -y and up is +z.
	const Vector expected[4] = {Vector(100, 10, 20), Vector(100, 6, 20), Vector(100, 6, 24), Vector(100, 10, 24)};
	const float texCoords[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
	for (int i = 0; i < 4; ++i)
	{
		for (int axis = 0; axis < 3; ++axis)
			EXPECT_NEAR(mesh.m_Drawn[i].m_flPosition[axis], expected[i][axis], 1e-4f) << i << " " << axis;
		EXPECT_FLOAT_EQ(mesh.m_Drawn[i].m_flTexCoord[0], texCoords[i][0]) << i;
		EXPECT_FLOAT_EQ(mesh.m_Drawn[i].m_flTexCoord[1], texCoords[i][1]) << i;
	}
}

TEST_F(Simple3DEmitterTest, ItDrawsInTheWorldNotInCameraSpace)
{
	EXPECT_FALSE(m_pHolder->GetBinding().HasFlag(CParticleEffectBinding::FLAGS_CAMERA_SPACE));
}

TEST_F(Simple3DEmitterTest, ACardGoesInTheStepThatTakesItsLifeBelowZeroAndSpinsUntilThen)
{
	auto *pParticle = static_cast<Particle3D *>(Emitter().AddParticle(sizeof(Particle3D), nullptr, Vector(0, 0, 0)));
	ASSERT_NE(pParticle, nullptr);
	pParticle->m_vecVelocity = Vector(0, 0, 0);
	pParticle->m_angAngles = QAngle(10, 20, 30);
	pParticle->m_flAngularSpeed = 40.0f;
	pParticle->m_flLifeLeft = 0.25f;
	Emitter().m_Collision.m_flGravity = 0.0f;
	g_ParticleMgr.Update(0.1f);
	ASSERT_EQ(m_pHolder->GetBinding().GetParticleCount(), 1);
	EXPECT_NEAR(pParticle->m_flLifeLeft, 0.15f, 1e-6f);
	EXPECT_NEAR(pParticle->m_angAngles.x, 14.0f, 1e-4f);
	EXPECT_NEAR(pParticle->m_angAngles.y, 24.0f, 1e-4f);
	EXPECT_NEAR(pParticle->m_angAngles.z, 34.0f, 1e-4f);
	g_ParticleMgr.Update(0.1f);
	EXPECT_EQ(m_pHolder->GetBinding().GetParticleCount(), 1);
	g_ParticleMgr.Update(0.1f);
	EXPECT_EQ(m_pHolder->GetBinding().GetParticleCount(), 0);
}

TEST_F(Simple3DEmitterTest, ASettlingCardLiesFlat)
{
	struct Case_t
	{
		QAngle m_angIn;
		QAngle m_angOut;
	};
	const Case_t cases[] = {
		{QAngle(40, 0, 30), QAngle(66, 0, 30)},
		{QAngle(90, 0, 0), QAngle(90, 0, 0)},
		{QAngle(200, 0, 0), QAngle(235, 0, 0)},
		{QAngle(270, 0, 0), QAngle(270, 0, 0)},
		// A yaw that survives the cut becomes half the roll.
		{QAngle(40, 100, 30), QAngle(66, 15, 30)},
		// A full turn wraps.
		{QAngle(400, 0, 0), QAngle(66, 0, 0)},
	};
	for (const Case_t &c : cases)
	{
		const QAngle settled = CSimple3DEmitter::SettledAngles(c.m_angIn);
		EXPECT_NEAR(settled.x, c.m_angOut.x, 1e-2f) << c.m_angIn.x << " " << c.m_angIn.y;
		EXPECT_NEAR(settled.y, c.m_angOut.y, 1e-2f) << c.m_angIn.x << " " << c.m_angIn.y;
		EXPECT_NEAR(settled.z, c.m_angOut.z, 1e-2f) << c.m_angIn.x << " " << c.m_angIn.y;
	}
}
} // namespace
