// The local-space emitter: its particles live in an entity attachment's
// space, which it takes again every frame and keeps once the entity is gone;
// it maps them into the world itself as it draws them, and for a view model
// on into the view model's narrower field of view.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/localspaceemitter.h"
#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/view/iviewrender.h"
#include "cl_dll/view/stubviewrender.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/viewsetup.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace
{
using namespace particletest;

// A client-only entity with one attachment, number 2, where the test puts it.
class CAttachmentHolder final : public C_BaseEntity
{
public:
	~CAttachmentHolder() override { ClientEntityList().RemoveEntity(GetRefEHandle()); }
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override
	{
		if (number != 2)
			return false;
		origin = m_vecAttachmentOrigin;
		angles = m_angAttachmentAngles;
		return true;
	}

	Vector m_vecAttachmentOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAttachmentAngles{0.0f, 0.0f, 0.0f};
};

class LocalSpaceEmitterTest : public ParticleTest
{
protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		m_pHolder = std::make_unique<CAttachmentHolder>();
		ClientEntityList().AddNonNetworkableEntity(m_pHolder.get());
		m_pHolder->m_vecAttachmentOrigin = Vector(100, 0, -100);
		m_pHolder->m_angAttachmentAngles = QAngle(0, 90, 0);
		g_pViewRender = &m_FixedView;
	}
	void TearDown() override
	{
		m_pEmitter = nullptr;
		m_pHolder.reset();
		// The main view and the previous one as they were.
		SetMainView(m_vecSavedPrevOrigin, m_angSavedPrevAngles);
		SetMainView(m_vecSavedViewOrigin, m_angSavedViewAngles);
		g_pViewRender = m_pSavedViewRender;
		ParticleTest::TearDown();
	}
	CLocalSpaceEmitter &Emitter() { return *static_cast<CLocalSpaceEmitter *>(m_pEmitter.Get()); }
	// Where the binding's transform puts the point.
	Vector ToWorld(const Vector &local) const
	{
		const Matrix4x4 &transform = m_pEmitter->GetBinding().GetLocalTransform();
		Vector world;
		for (int row = 0; row < 3; ++row)
			world[row] = transform[row][0] * local.x + transform[row][1] * local.y + transform[row][2] * local.z +
						 transform[row][3];
		return world;
	}
	static void ExpectNear(const Vector &a, const Vector &b, const char *pszWhat)
	{
		for (int axis = 0; axis < 3; ++axis)
			EXPECT_NEAR(a[axis], b[axis], 1e-3f) << pszWhat << " axis " << axis;
	}

	CStubViewRender m_FixedView;
	IViewRender *m_pSavedViewRender = g_pViewRender;
	std::unique_ptr<CAttachmentHolder> m_pHolder;
	ParticleEffectPtr m_pEmitter;
	Vector m_vecSavedPrevOrigin = PrevMainViewOrigin();
	QAngle m_angSavedPrevAngles = PrevMainViewAngles();
	Vector m_vecSavedViewOrigin = MainViewOrigin();
	QAngle m_angSavedViewAngles = MainViewAngles();
};

TEST_F(LocalSpaceEmitterTest, MadeItTakesTheAttachmentsSpaceAndAppliesItItself)
{
	m_pEmitter = CLocalSpaceEmitter::Create("muzzle smoke", m_pHolder->GetRefEHandle(), 2, 0);
	EXPECT_TRUE(m_pEmitter->IsDeleteWhenDone());
	EXPECT_FALSE(m_pEmitter->GetBinding().HasFlag(CParticleEffectBinding::FLAGS_USE_LOCAL_TRANSFORM));
	// Yaw 90 turns local x onto world y.
	ExpectNear(ToWorld(Vector(10, 0, 0)), Vector(100, 10, -100), "x");
	ExpectNear(ToWorld(Vector(0, 0, 5)), Vector(100, 0, -95), "z");
}

TEST_F(LocalSpaceEmitterTest, EachUpdateFollowsTheAttachmentAndAGoneEntityLeavesTheLastPlace)
{
	struct Case_t
	{
		const char *m_pszWhat;
		int m_nAttachment;
		bool m_bEntityGone;
		Vector m_vecExpected;
	};
	const Case_t cases[] = {
		{"follows", 2, false, Vector(50, 60, 70)},
		{"no such attachment", 3, false, Vector(0, 0, 0)},
		{"entity gone", 2, true, Vector(0, 0, 0)},
	};
	for (const Case_t &c : cases)
	{
		m_pHolder->m_vecAttachmentOrigin = Vector(0, 0, 0);
		m_pHolder->m_angAttachmentAngles = QAngle(0, 0, 0);
		m_pEmitter = CLocalSpaceEmitter::Create("follower", m_pHolder->GetRefEHandle(), c.m_nAttachment, 0);
		m_pHolder->m_vecAttachmentOrigin = Vector(50, 60, 70);
		if (c.m_bEntityGone)
			m_pHolder.reset();
		m_pEmitter->Update(0.1f);
		ExpectNear(ToWorld(Vector(0, 0, 0)), c.m_vecExpected, c.m_pszWhat);
		EXPECT_FALSE(m_pEmitter->GetBinding().HasFlag(CParticleEffectBinding::FLAGS_USE_LOCAL_TRANSFORM))
			<< c.m_pszWhat;
		m_pEmitter = nullptr;
	}
}

TEST_F(LocalSpaceEmitterTest, AParticleIsDrawnWhereTheAttachmentsSpacePutsItSeenAsTheViewModelIsWhenItIsOne)
{
	// The main view and the frame's view set-up agree, at the origin looking along x.
	SetMainView(Vector(0, 0, 0), QAngle(0, 0, 0));
	m_FixedView.m_View.origin = Vector(0, 0, 0);
	m_FixedView.m_View.angles = QAngle(0, 0, 0);
	m_FixedView.m_View.fov = 90.0f;
	m_FixedView.m_View.fovViewmodel = 54.0f;
	const ViewSetup &view = m_FixedView.m_View;
	const float k = std::tan(view.fov * std::numbers::pi_v<float> / 360.0f) /
					std::tan(view.fovViewmodel * std::numbers::pi_v<float> / 360.0f);
	const Vector world(100, 10, -100);
	const Vector offset = world - view.origin;
	// Across the main view (forward x, right -y, up z) the view model's offsets shrink by k.
	const Vector viewModel = view.origin + Vector(offset.x, offset.y / k, offset.z / k);
	struct Case_t
	{
		int m_nLocalFlags;
		Vector m_vecCentre;
	};
	for (const Case_t &c : {Case_t{0, world}, Case_t{LOCAL_SPACE_FLAG_VIEW_MODEL, viewModel}})
	{
		m_pEmitter = CLocalSpaceEmitter::Create("muzzle smoke", m_pHolder->GetRefEHandle(), 2, c.m_nLocalFlags);
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
		SimpleParticle particle{};
		particle.m_vecPos = Vector(10, 0, 0);
		particle.m_flDieTime = 1.0f;
		particle.m_ucColor[0] = particle.m_ucColor[1] = particle.m_ucColor[2] = 255;
		particle.m_ucStartAlpha = particle.m_ucEndAlpha = 255;
		particle.m_ucStartSize = particle.m_ucEndSize = 4;
		CRecordingMesh mesh;
		DrawOneParticle(Emitter(), particle, mesh);
		ASSERT_EQ(mesh.m_Drawn.size(), 4u) << c.m_nLocalFlags;
		// Unrolled, the first corner lies half a width down and left of the centre.
		EXPECT_NEAR(mesh.m_Drawn[0].m_flPosition[0], c.m_vecCentre.x - 4.0f, 1e-3f) << c.m_nLocalFlags;
		EXPECT_NEAR(mesh.m_Drawn[0].m_flPosition[1], c.m_vecCentre.y - 4.0f, 1e-3f) << c.m_nLocalFlags;
		EXPECT_NEAR(mesh.m_Drawn[0].m_flPosition[2], c.m_vecCentre.z, 1e-3f) << c.m_nLocalFlags;
	}
}
} // namespace
