// The spore trail: its client class and table, its start, specks at 64 a
// second in the space of its parent's attachment 1, what a speck takes, how
// the specks move, die and are drawn there, and the server's switch hiding
// and freezing them until it is on again.
#include "cl_dll/clienteffects/fx/sparksfixture.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/clienteffects/entities/c_sporetrail.h"
#include "cl_dll/clienteffects/particles/particlefixture.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sporetrailtest
{
// An entity whose attachment 1 lies at a fixed place; it reports that place
// for any other number too, but answers false for it.
class C_SporeHolder : public C_BaseEntity
{
public:
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override
	{
		// Every number asked for is kept in call order and nothing here empties the list, so a
		// test that reuses the holder must clear it before it counts calls.
		m_Asked.push_back(number);
		origin = m_vecOrigin;
		angles = m_Angles;
		return number == 1;
	}

	// The drawing test works out its expected centre from this place and the yaw of 90 below, so a
	// change to either moves that centre.
	Vector m_vecOrigin{7.0f, 8.0f, 9.0f};
	QAngle m_Angles{0.0f, 90.0f, 0.0f};
	std::vector<int> m_Asked;
};

using Vertex = particletest::CRecordingMesh::Vertex_t;

class SporeTrailTest : public sparkstest::SparksTest
{
protected:
	// The created update binds the trail to the particle manager and sets its spawn timer. A trail
	// without it emits nothing, however long its frames. The caller has to release what it gets.
	C_SporeTrail *Started(int index)
	{
		auto *pTrail = Networked<C_SporeTrail>(index);
		pTrail->OnDataChanged(DATA_UPDATE_CREATED);
		return pTrail;
	}
	static std::vector<SimpleParticle *> Specks(C_SporeTrail &trail)
	{
		// The list is made as long as a binding can ever fill, because GetParticleList writes into
		// raw memory, and is then cut to the number it returns.
		std::vector<Particle *> list(CParticleEffectBinding::MAX_PARTICLES);
		list.resize(static_cast<size_t>(
			trail.GetBinding().GetParticleList(CParticleEffectBinding::MAX_PARTICLES, list.data())));
		std::vector<SimpleParticle *> specks;
		// The cast is unchecked, so it holds only while the trail adds nothing but SimpleParticle
		// to its binding.
		for (Particle *pParticle : list)
			specks.push_back(static_cast<SimpleParticle *>(pParticle));
		return specks;
	}
	// The vertices of every speck, drawn as the binding draws them: the
	// manager's matrix handed to the trail's start of drawing first.
	static std::vector<Vertex> Drawn(C_SporeTrail &trail)
	{
		// This is the manager's own matrix, taken by reference, and StartRender multiplies the
		// attachment into it in place. Without the reset a second drawing would carry the
		// transform of the first.
		Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
		effectMatrix.SetIdentity();
		trail.StartRender(effectMatrix);
		return particletest::DrawnThroughBinding(trail, trail.GetBinding());
	}
	// The centres of the drawn quads, in drawing order.
	static std::vector<Vector> DrawnCentres(C_SporeTrail &trail)
	{
		const std::vector<Vertex> vertices = Drawn(trail);
		std::vector<Vector> centres;
		// Adding 3 to the index, instead of taking 3 from the size, keeps the unsigned arithmetic
		// from wrapping when nothing was drawn. An incomplete quad at the end would be left out.
		for (size_t i = 0; i + 3 < vertices.size(); i += 4)
		{
			Vector centre(0.0f, 0.0f, 0.0f);
			for (size_t j = i; j < i + 4; ++j)
				centre += Vector(vertices[j].m_flPosition[0], vertices[j].m_flPosition[1], vertices[j].m_flPosition[2]);
			// A quarter of the sum of four corners is their mean. The size of the quad cancels out
			// of it, so two drawings can be compared by place alone.
			centres.push_back(centre * 0.25f);
		}
		return centres;
	}
};

TEST(SporeTrailTableTest, TheClassPairsWithTheServersAndReceivesItsProperties)
{
	const ClientClassRegistration *pClass = FindClientClass("SporeTrail");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_SporeTrail");
	// The names are compared as a whole list, so an added, missing or reordered property fails as
	// well as a renamed one.
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable),
			  (std::vector<std::string>{"baseclass", "m_flSpawnRate", "m_vecEndColor", "m_flParticleLifetime",
										"m_flStartSize", "m_flEndSize", "m_flSpawnRadius", "m_bEmit"}));
}

TEST_F(SporeTrailTest, ItStartsOnItsFirstUpdatePacingSpecksAtSixtyFourASecond)
{
	// The checks up to the update see the values the trail is created with. The spawn interval of
	// 0.2 among them is replaced when the trail starts.
	auto *pTrail = Networked<C_SporeTrail>(50);
	EXPECT_STREQ(pTrail->GetClientClassName(), "C_SporeTrail");
	EXPECT_FALSE(pTrail->ShouldDraw());
	EXPECT_FLOAT_EQ(pTrail->m_flSpawnRate, 10.0f);
	EXPECT_EQ(pTrail->m_vecEndColor, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_FLOAT_EQ(pTrail->m_flParticleLifetime, 5.0f);
	EXPECT_FLOAT_EQ(pTrail->m_flStartSize, 35.0f);
	EXPECT_FLOAT_EQ(pTrail->m_flEndSize, 55.0f);
	EXPECT_FLOAT_EQ(pTrail->m_flSpawnRadius, 2.0f);
	EXPECT_TRUE(pTrail->m_bEmit);
	EXPECT_FLOAT_EQ(pTrail->m_SpawnTimer.m_flInterval, 0.2f);
	EXPECT_EQ(pTrail->m_pParticleMgr, nullptr);
	// All zero but the last corner, this matrix would send every point to the origin. It becomes
	// useful once GetAttachedEntityOrigin has filled it.
	for (int row = 0; row < 4; ++row)
	{
		for (int column = 0; column < 4; ++column)
			EXPECT_FLOAT_EQ(pTrail->m_mAttachmentTransform[row][column], row == 3 && column == 3 ? 1.0f : 0.0f);
	}
	pTrail->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_TRUE(g_ParticleMgr.HasEffect(&pTrail->GetBinding()));
	EXPECT_EQ(pTrail->m_pParticleMgr, &g_ParticleMgr);
	EXPECT_EQ(pTrail->m_hMaterial, g_ParticleMgr.FindOrAddParticleMaterial("particle/particle_noisesphere"));
	// One sixty-fourth of a second is exactly 0.015625, and the next event time of 0 lets the
	// first speck come without a wait.
	EXPECT_FLOAT_EQ(pTrail->m_SpawnTimer.m_flInterval, 0.015625f);
	EXPECT_FLOAT_EQ(pTrail->m_SpawnTimer.m_flNextEventTime, 0.0f);
	// Counted once the trail is bound, so the drop by one shows that Release takes the binding out
	// of the manager.
	const int before = g_ParticleMgr.GetEffectCount();
	pTrail->Release();
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), before - 1);
}

TEST_F(SporeTrailTest, SpecksComeAtSixtyFourASecondOnlyOnceStartedAndWhileEmitting)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bStart;
		bool m_bEmit;
		// Frame lengths in seconds, passed to Update one by one. 66 frames of 0.015 make 0.99, and
		// each is shorter than the interval of 0.015625, so 64 specks come only if the timer
		// carries its remainder from frame to frame.
		std::vector<float> m_Frames;
		int m_nSpecks;
	};
	// The first speck comes at once; 0.99 s holds 63 more sixty-fourths.
	const Case cases[] = {
		{"one long frame", true, true, {0.99f}, 64},
		{"many short frames", true, true, std::vector<float>(66, 0.015f), 64},
		{"an empty frame", true, true, {0.0f}, 1},
		{"switched off", true, false, {0.99f}, 0},
		{"not started", false, true, {0.99f}, 0},
	};
	for (const Case &c : cases)
	{
		auto *pTrail = Networked<C_SporeTrail>(51);
		if (c.m_bStart)
			pTrail->OnDataChanged(DATA_UPDATE_CREATED);
		pTrail->m_bEmit = c.m_bEmit;
		for (float flFrame : c.m_Frames)
			pTrail->Update(flFrame);
		// Nothing calls SimulateParticles here, so no speck ages. The count is therefore
		// everything emitted, although 0.99 s is longer than the half second a speck lives.
		EXPECT_EQ(pTrail->GetBinding().GetParticleCount(), c.m_nSpecks) << c.m_pszName;
		pTrail->Release();
	}
}

TEST_F(SporeTrailTest, ASpeckTakesItsPlaceAndVelocityInTheAttachmentsSpace)
{
	struct Case
	{
		float m_flFraction;
		float m_flCorner;
		float m_flRoll;
		float m_flRollRate;
		unsigned char m_ucStartAlpha;
	};
	// Fraction 0 gives the low end of each random range and 1 the high end: place from -4 to 4 and
	// velocity from -8 to 8 on each axis, roll from 0 to 360, roll rate from -2 to 2, start alpha
	// from 64 to 128.
	const Case cases[] = {
		{0.0f, -1.0f, 0.0f, -2.0f, 64},
		{1.0f, 1.0f, 360.0f, 2.0f, 128},
	};
	for (const Case &c : cases)
	{
		C_SporeTrail *pTrail = Started(52);
		// Placed far off, so that a speck which had the trail's own origin added would miss the
		// expected place by hundreds of units.
		pTrail->SetAbsOrigin(Vector(500.0f, 600.0f, 700.0f));
		// The fraction has to be set before Update, since a speck draws its random values as it is
		// made.
		UseFraction(c.m_flFraction);
		// A frame of 0.01 s is shorter than the interval, so only the immediate first speck comes.
		pTrail->Update(0.01f);
		const std::vector<SimpleParticle *> specks = Specks(*pTrail);
		ASSERT_EQ(specks.size(), 1u);
		const SimpleParticle &speck = *specks[0];
		EXPECT_EQ(speck.m_pMaterial, pTrail->m_hMaterial);
		EXPECT_EQ(speck.m_vecPos, Vector(4.0f, 4.0f, 4.0f) * c.m_flCorner) << "not the trail's origin";
		EXPECT_EQ(speck.m_vecVelocity, Vector(8.0f, 8.0f, 8.0f) * c.m_flCorner);
		EXPECT_FLOAT_EQ(speck.m_flRoll, c.m_flRoll);
		EXPECT_FLOAT_EQ(speck.m_flRollRate, c.m_flRollRate);
		EXPECT_FLOAT_EQ(speck.m_flAge, 0.0f);
		EXPECT_FLOAT_EQ(speck.m_flDieTime, 0.5f);
		EXPECT_EQ(speck.m_ucColor[0], 225);
		EXPECT_EQ(speck.m_ucColor[1], 140);
		EXPECT_EQ(speck.m_ucColor[2], 64);
		EXPECT_EQ(speck.m_ucStartAlpha, c.m_ucStartAlpha);
		EXPECT_EQ(speck.m_ucEndAlpha, 0);
		EXPECT_EQ(speck.m_ucStartSize, 1);
		EXPECT_EQ(speck.m_ucEndSize, 1);
		pTrail->Release();
	}
}

TEST_F(SporeTrailTest, SpecksMoveAgeAndDieAtHalfASecond)
{
	C_SporeTrail *pTrail = Started(53);
	UseFraction(1.0f);
	pTrail->Update(0.01f);
	CParticleEffectBinding &binding = pTrail->GetBinding();
	// The speck starts at 4 with speed 8 on each axis, so a quarter second takes it to 4 + 8 *
	// 0.25 = 6.
	binding.SimulateParticles(0.25f);
	std::vector<SimpleParticle *> specks = Specks(*pTrail);
	ASSERT_EQ(specks.size(), 1u);
	EXPECT_EQ(specks[0]->m_vecPos, Vector(6.0f, 6.0f, 6.0f));
	EXPECT_FLOAT_EQ(specks[0]->m_flAge, 0.25f);
	// The steps are exact in binary. The age is 0.375 after this one and exactly 0.5 after the
	// next, which tests the limit itself and not a point just past it.
	binding.SimulateParticles(0.125f);
	EXPECT_EQ(binding.GetParticleCount(), 1);
	binding.SimulateParticles(0.125f);
	EXPECT_EQ(binding.GetParticleCount(), 0) << "gone when its age reaches its die time";
	pTrail->Release();
}

TEST_F(SporeTrailTest, TheTrailRidesAttachmentOneWhateverTheParentAnswers)
{
	auto *pParent = Networked<C_SporeHolder>(54);
	C_SporeTrail *pTrail = Started(55);
	struct Case
	{
		Vector m_vecOrigin;
		QAngle m_Angles;
	};
	const Case cases[] = {
		{Vector(7.0f, 8.0f, 9.0f), QAngle(0.0f, 90.0f, 0.0f)},
		{Vector(-30.0f, 0.0f, 12.0f), QAngle(0.0f, 0.0f, 0.0f)},
	};
	for (const Case &c : cases)
	{
		pParent->m_vecOrigin = c.m_vecOrigin;
		pParent->m_Angles = c.m_Angles;
		// Cleared for each case, so the check below sees the one question asked by its own call.
		pParent->m_Asked.clear();
		Vector origin;
		QAngle angles;
		// Besides returning the place, this call stores it as the trail's attachment matrix, which
		// StartRender then uses. It has to come first.
		pTrail->GetAttachedEntityOrigin(pParent, origin, angles);
		EXPECT_EQ(pParent->m_Asked, std::vector<int>{1});
		EXPECT_EQ(origin, c.m_vecOrigin);
		EXPECT_EQ(angles, c.m_Angles);
		Matrix4x4 expected;
		expected.SetFromOriginAngles(c.m_vecOrigin, c.m_Angles);
		for (int row = 0; row < 4; ++row)
		{
			for (int column = 0; column < 4; ++column)
				EXPECT_FLOAT_EQ(pTrail->m_mAttachmentTransform[row][column], expected[row][column]);
		}
		Matrix4x4 effectMatrix;
		effectMatrix.SetIdentity();
		// A matrix other than identity shows that StartRender multiplies what it is given and does
		// not replace it.
		effectMatrix.SetTranslation(Vector(1.0f, 2.0f, 3.0f));
		// Copied because StartRender overwrites its argument.
		const Matrix4x4 before = effectMatrix;
		pTrail->StartRender(effectMatrix);
		// The order of the factors matters. The case with yaw 90 tells it from the reverse, while
		// the unturned case gives the same sum of translations either way.
		const Matrix4x4 product = before * expected;
		for (int row = 0; row < 4; ++row)
		{
			for (int column = 0; column < 4; ++column)
				EXPECT_FLOAT_EQ(effectMatrix[row][column], product[row][column]);
		}
	}
	// Without a parent the trail keeps its own place, as any entity does.
	pTrail->SetAbsOrigin(Vector(1.0f, 2.0f, 3.0f));
	Vector origin;
	QAngle angles;
	pTrail->GetAttachedEntityOrigin(nullptr, origin, angles);
	EXPECT_EQ(origin, Vector(1.0f, 2.0f, 3.0f));
	pTrail->Release();
	pParent->Release();
}

TEST_F(SporeTrailTest, SpecksAreDrawnWhiteAtSizeFourAroundTheAttachmentAndBoxedThere)
{
	auto *pParent = Networked<C_SporeHolder>(56);
	C_SporeTrail *pTrail = Started(57);
	Vector origin;
	QAngle angles;
	// Without this call the trail would still hold its starting matrix, and neither the drawing
	// nor the box would lie at the parent's attachment.
	pTrail->GetAttachedEntityOrigin(pParent, origin, angles);
	UseFraction(1.0f);
	pTrail->Update(0.01f);
	const std::vector<Vertex> vertices = Drawn(*pTrail);
	ASSERT_EQ(vertices.size(), 4u);
	// (4, 4, 4) in the attachment's space, turned a quarter left and moved to (7, 8, 9).
	const Vector centre(3.0f, 12.0f, 13.0f);
	// The x and y of each corner lie 4 from the centre, so 4 is half the quad's side, although the
	// speck itself stores size 1. The quad is flat in z.
	for (const Vertex &vertex : vertices)
	{
		EXPECT_NEAR(std::fabs(vertex.m_flPosition[0] - centre.x), 4.0f, 1e-3f);
		EXPECT_NEAR(std::fabs(vertex.m_flPosition[1] - centre.y), 4.0f, 1e-3f);
		EXPECT_NEAR(vertex.m_flPosition[2], centre.z, 1e-3f);
		EXPECT_EQ(vertex.m_nColour, CParticleQuadWriter::PackColour(1.0f, 1.0f, 1.0f, 1.0f))
			<< "the speck's own colour and alpha are not used";
	}
	// The box the leaf system sees is the speck's place in the world; the
	// binding does not apply that place a second time as it draws.
	EXPECT_FALSE(pTrail->GetBinding().HasFlag(CParticleEffectBinding::FLAGS_USE_LOCAL_TRANSFORM));
	ASSERT_TRUE(pTrail->GetBinding().RecalculateBounds());
	Vector mins;
	Vector maxs;
	pTrail->GetBinding().GetBounds(mins, maxs);
	// Both ends of the box meet at the speck's centre, so the 4 units the quad reaches round it
	// are not part of the box.
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_NEAR(mins[i], centre[i], 1e-3f) << "axis " << i;
		EXPECT_NEAR(maxs[i], centre[i], 1e-3f) << "axis " << i;
	}
	pTrail->Release();
	pParent->Release();
}

TEST_F(SporeTrailTest, TurningEmissionOffHidesAndFreezesTheSpecksUntilItIsOnAgain)
{
	C_SporeTrail *pTrail = Started(58);
	UseSeed(7);
	// 0.1 s holds six whole intervals (0.1 * 64 = 6.4), so with the immediate first speck seven
	// are expected, enough to compare their order too.
	pTrail->Update(0.1f);
	CParticleEffectBinding &binding = pTrail->GetBinding();
	binding.SimulateParticles(0.05f);
	const int nSpecks = binding.GetParticleCount();
	ASSERT_GT(nSpecks, 1);
	const std::vector<Vector> shown = DrawnCentres(*pTrail);
	ASSERT_EQ(shown.size(), static_cast<size_t>(nSpecks));

	pTrail->m_bEmit = false;
	EXPECT_TRUE(Drawn(*pTrail).empty()) << "hidden at once";
	// Ten frames of 0.1 s are twice a speck's life. If simulation went on while emission is off,
	// none would be left.
	for (int i = 0; i < 10; ++i)
	{
		pTrail->Update(0.1f);
		binding.SimulateParticles(0.1f);
	}
	EXPECT_EQ(binding.GetParticleCount(), nSpecks) << "none added, none aged out";
	EXPECT_TRUE(Drawn(*pTrail).empty());

	pTrail->m_bEmit = true;
	// The places are compared exactly, which works because no Update or simulation runs between
	// switching on and drawing.
	EXPECT_EQ(DrawnCentres(*pTrail), shown) << "back where they were";
	pTrail->Release();
}
} // namespace sporetrailtest
