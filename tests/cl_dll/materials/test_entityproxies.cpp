// The entity, player and lighting proxies: "Alpha" copies the entity's
// render alpha (into an "$alpha" the file need not set), the lamp fades by the angle it is
// seen from, "Health" of an entity without maximum health is the whole
// scale, "PlayerView" is scale ahead of the player and -scale behind, the
// player proxies store nothing without a local player, "Pupil" adapts by at
// most its rate a second, "PlayerLogo" of player 0 changes nothing, and
// "ParticleSphereProxy" carries the particle light.
#include "proxyfixture.h"

#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/view/viewstate.h"
#include "engine/render/pngwriter.h"
#include "interfaces/iqengineclient.h"
#include "qstdlib/strtools.h"

#include <cstdint>

#include <string>

namespace
{
using proxytest::ProxyTest;
using testsupport::CSpewCapture;

// An entity of the health and maximum health the test gives it.
class C_HealthEntity : public C_BaseEntity
{
public:
	int GetHealth() const override { return m_nHealth; }
	int GetMaxHealth() const override { return m_nMaxHealth; }
	int m_nHealth = 0;
	int m_nMaxHealth = 0;
};

TEST_F(ProxyTest, TheLampsFadeByTheAngleTheyAreSeenFrom)
{
	// The current view is global state that the lamp proxies read at bind, so it is saved here and
	// put back at the end; later tests would otherwise start from the last case's view.
	const Vector savedOrigin = CurrentViewOrigin();
	const QAngle savedAngles = CurrentViewAngles();
	const int nSavedId = CurrentViewId();
	auto *pLamp = Networked<C_BaseEntity>(5);
	pLamp->SetLocalOrigin(Vector(0.0f, 0.0f, 100.0f));
	IQMaterial *pBeam = ProxyMaterial("test/beam", "\"$alpha\" \"0.5\"", "\"lampbeam\" { }");
	IQMaterial *pHalo = ProxyMaterial("test/halo", "\"$alpha\" \"0.5\"", "\"lamphalo\" { }");
	// Both alphas follow z, the vertical part of the unit direction from the view to the lamp. The
	// beam is 1 - z and the halo (z - 0.25) * 1.35, held to 0..1. Straight below, z is 1: the beam
	// is 0 and the halo's 1.0125 is cut to 1. From (-100, 0, 0), z is 0.7071, which gives 0.2929
	// and about 0.617. In the last case z is about 0.067, below 0.25, so the halo is 0.
	const struct
	{
		Vector m_vecView;
		float m_flBeam;
		float m_flHalo;
	} cases[] = {
		{Vector(0.0f, 0.0f, 0.0f), 0.0f, 1.0f},
		{Vector(-100.0f, 0.0f, 100.0f), 1.0f, 0.0f},
		{Vector(-100.0f, 0.0f, 0.0f), 1.0f - 0.70710677f, (0.70710677f - 0.25f) * 1.35f},
		{Vector(-300.0f, 0.0f, 80.0f), 1.0f - 20.0f / std::sqrt(90400.0f), 0.0f},
	};
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_vecView.z);
		SetCurrentView(entry.m_vecView, QAngle(0, 0, 0), VIEW_ID_MAIN);
		BindEntity(pBeam, pLamp);
		BindEntity(pHalo, pLamp);
		EXPECT_NEAR(Float(pBeam, "$alpha"), entry.m_flBeam, 1e-5f);
		EXPECT_NEAR(Float(pHalo, "$alpha"), entry.m_flHalo, 1e-5f);
	}
	SetCurrentView(savedOrigin, savedAngles, nSavedId);
	pLamp->Release();
}

TEST_F(ProxyTest, AlphaCopiesTheEntitysRenderAlpha)
{
	auto *pEntity = Networked<C_BaseEntity>(5);
	IQMaterial *pMaterial = ProxyMaterial("test/alpha", "\"$color\" \"[1 1 1]\"", "\"Alpha\" { }");
	// The alpha is stored as the raw 0 to 255 value, so 128 reads back as 128.0. The check without
	// an entity relies on 255 coming last.
	for (const int nAlpha : {128, 0, 255})
	{
		SCOPED_TRACE(nAlpha);
		pEntity->SetRenderColorA(nAlpha);
		BindEntity(pMaterial, pEntity);
		EXPECT_EQ(Float(pMaterial, "$alpha"), static_cast<float>(nAlpha));
	}
	// 7 differs from the stored 255, so the next bind would show it if the proxy still read this
	// entity.
	pEntity->SetRenderColorA(7);
	Bind(pMaterial, nullptr);
	EXPECT_EQ(Float(pMaterial, "$alpha"), 255.0f) << "nothing without an entity";
	pEntity->Release();
}

TEST_F(ProxyTest, TheEntityValuesAreScaledIntoTheResult)
{
	auto *pEntity = Networked<C_HealthEntity>(5);
	// The start value -1 is outside what the cases expect, so a result that was never written
	// cannot pass.
	IQMaterial *pHealth =
		ProxyMaterial("test/health", "\"$out\" \"-1.0\"", "\"Health\" { \"scale\" \"4\" \"resultVar\" \"$out\" }");
	// The result is health / maximum, held to 0..1, times the scale 4: 25 of 100 gives 1, 150 of
	// 100 is held to 1 and gives 4, and -5 of 100 is held to 0. A maximum of 0 counts as full
	// health.
	const struct
	{
		int m_nHealth;
		int m_nMax;
		float m_flExpected;
	} cases[] = {{10, 0, 4.0f}, {25, 100, 1.0f}, {150, 100, 4.0f}, {-5, 100, 0.0f}};
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(std::to_string(entry.m_nHealth) + " of " + std::to_string(entry.m_nMax));
		pEntity->m_nHealth = entry.m_nHealth;
		pEntity->m_nMaxHealth = entry.m_nMax;
		BindEntity(pHealth, pEntity);
		EXPECT_FLOAT_EQ(Float(pHealth, "$out"), entry.m_flExpected);
	}
	pEntity->SetLocalVelocity(Vector(3.0f, 4.0f, 0.0f));
	pEntity->m_flProxyRandomValue = 0.25f;
	IQMaterial *pValues = ProxyMaterial("test/values", "\"$speed\" \"0\"\n\"$random\" \"0\"",
										"\"EntitySpeed\" { \"resultVar\" \"$speed\" }\n"
										"\"EntityRandom\" { \"scale\" \"2\" \"resultVar\" \"$random\" }");
	// This bind comes first, while both variables still hold 0; after the bind with the entity the
	// speed would already be 5.
	Bind(pValues, nullptr);
	EXPECT_EQ(Float(pValues, "$speed"), 0.0f) << "nothing without an entity";
	BindEntity(pValues, pEntity);
	EXPECT_FLOAT_EQ(Float(pValues, "$speed"), 5.0f);
	EXPECT_FLOAT_EQ(Float(pValues, "$random"), 0.5f);
	pEntity->Release();
}

TEST_F(ProxyTest, ThePlayerProxiesMeasureFromTheLocalPlayer)
{
	auto *pEntity = Box<C_BaseEntity>(5, Vector(200.0f, 0.0f, 0.0f), 4.0f);
	IQMaterial *pMaterial = ProxyMaterial("test/player", "\"$view\" \"9.0\"\n\"$near\" \"9.0\"\n\"$pos\" \"[9 9 9]\"",
										  "\"PlayerView\" { \"scale\" \"3\" \"resultVar\" \"$view\" }\n"
										  "\"PlayerProximity\" { \"resultVar\" \"$near\" }\n"
										  "\"PlayerPosition\" { \"scale\" \"0.5\" \"resultVar\" \"$pos\" }");
	BindEntity(pMaterial, pEntity);
	EXPECT_EQ(Float(pMaterial, "$view"), 9.0f) << "nothing without a local player";
	EXPECT_EQ(Vec(pMaterial, "$pos")[0], 9.0f);
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	// Placed along x from the player's centre, so that turning the player is enough to move the
	// entity ahead, behind or to the side.
	pEntity->SetLocalOrigin(pPlayer->WorldSpaceCenter() + Vector(200.0f, 0.0f, 0.0f));
	// The result is the scale 3 times the cosine between the player's facing and the direction to
	// the entity. Yaw 90 needs the tolerance, because the cosine of a right angle is not exactly 0
	// in floats.
	const struct
	{
		float m_flYaw;
		float m_flView;
	} cases[] = {{0.0f, 3.0f}, {180.0f, -3.0f}, {90.0f, 0.0f}};
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_flYaw);
		pPlayer->SetLocalAngles(QAngle(0.0f, entry.m_flYaw, 0.0f));
		BindEntity(pMaterial, pEntity);
		EXPECT_NEAR(Float(pMaterial, "$view"), entry.m_flView, 1e-5f);
	}
	const Vector centre = pPlayer->WorldSpaceCenter();
	// PlayerProximity has no scale key here and yields the distance times 0.002, so 200 units
	// would give 0.4. Both values were stored by the last bind of the loop.
	EXPECT_NEAR(Float(pMaterial, "$near"), (pEntity->WorldSpaceCenter() - centre).Length() * 0.002f, 1e-5f);
	EXPECT_NEAR(Vec(pMaterial, "$pos")[2], centre.z * 0.5f, 1e-5f);
	pEntity->Release();
	pPlayer->Release();
}

TEST_F(ProxyTest, APupilAdaptsByAtMostItsRateASecond)
{
	auto *pEye = Networked<C_BaseEntity>(5);
	m_FramedTexture.SetFrames(20);
	IQMaterial *pMaterial = ProxyMaterial(
		"test/pupil", "\"$iris\" \"test/none\"\n\"$frame\" \"0\"\n\"$lighting\" \"0.0\"",
		"\"Pupil\" { \"TextureVar\" \"$iris\" \"TextureFrameNumVar\" \"$frame\" }");
	// The texture must be in place before the first bind, since the frame number depends on its
	// frame count: with 20 frames a lighting of 0.1 lands on frame 2.
	Var(pMaterial, "$iris")->SetTextureValue(&m_FramedTexture);
	// The second argument is the frame time. One second at a rate of 0.1 moves the lighting from 0
	// to 0.1 on its way to 0.5; the half second below adds 0.05 and gives 0.15.
	SetTime(1.0f, 1.0f);
	BindEntity(pMaterial, pEye);
	EXPECT_FLOAT_EQ(Float(pMaterial, "$lighting"), 0.1f) << "the light of (1 1 1) aims at 0.5";
	EXPECT_EQ(Var(pMaterial, "$frame")->GetIntValue(), 2);
	SetTime(1.5f, 0.5f);
	BindEntity(pMaterial, pEye);
	EXPECT_FLOAT_EQ(Float(pMaterial, "$lighting"), 0.15f);
	// Starting above the target of 0.5 turns the direction round, and the slower rate applies:
	// 0.03 * 0.5 seconds takes 0.015 off 0.9.
	Var(pMaterial, "$lighting")->SetFloatValue(0.9f);
	BindEntity(pMaterial, pEye);
	EXPECT_FLOAT_EQ(Float(pMaterial, "$lighting"), 0.885f) << "opening runs at 0.03 a second";
	CSpewCapture spew;
	IQMaterial *pBare = ProxyMaterial("test/pupilbare", "\"$iris\" \"test/none\"\n\"$frame\" \"0\"",
									  "\"Pupil\" { \"TextureVar\" \"$iris\" \"TextureFrameNumVar\" \"$frame\" }");
	BindEntity(pBare, pEye);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Materials using the pupil proxy must have a field called $lighting "
											   "which has a value of 0.5!\n"),
			  1);
	pEye->Release();
}

TEST_F(ProxyTest, APlayerLogoShowsThePlayersSprayOrTheDefault)
{
	// The logo 0x11223344 is found by its bytes in hexadecimal, in memory order.
	const uint32_t nLogo = 0x11223344u;
	// Four bytes give eight digits and a terminator. On a little-endian machine the text is
	// 44332211.
	char hex[9];
	Q_binarytohex(reinterpret_cast<const uint8_t *>(&nLogo), 4, hex, sizeof(hex));
	for (const std::string &name : {std::string("decals/YBlood1"), "temp/" + std::string(hex)})
	{
		CRenderPicture picture;
		picture.m_nWidth = picture.m_nHeight = 1;
		picture.m_Pixels = {255, 0, 0, 255};
		const std::filesystem::path path = m_FileSystem.GameDir() / "materials" / (name + ".png");
		std::filesystem::create_directories(path.parent_path());
		std::string error;
		ASSERT_TRUE(WritePng(path.string(), picture, error)) << error;
	}
	m_Globals.m_nMaxClients = 2;
	EnginePlayerInfo_t info;
	info.m_bHasCustomFile = true;
	info.m_nCustomFileCRC = nLogo;
	m_EngineClient.m_PlayerInfo[1] = info;
	// No picture is written for this second logo, so player 2 must fall back to the default decal.
	info.m_nCustomFileCRC = 0x55667788u;
	m_EngineClient.m_PlayerInfo[2] = info;
	IQMaterial *pMaterial = ProxyMaterial("test/logo", "\"$basetexture\" \"test/none\"", "\"PlayerLogo\" { }");
	const struct
	{
		intptr_t m_nPlayer;
		std::string m_Texture;
	} cases[] = {{0, "test/none"}, {3, "test/none"}, {1, "temp/" + std::string(hex)}, {2, "decals/YBlood1"}};
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_nPlayer);
		Var(pMaterial, "$basetexture")->SetStringValue("test/none");
		CSpewCapture spew;
		// The player number travels in the pointer value itself; it is not the address of an
		// object.
		Bind(pMaterial, reinterpret_cast<void *>(entry.m_nPlayer));
		EXPECT_STREQ(Var(pMaterial, "$basetexture")->GetStringValue(), entry.m_Texture.c_str());
	}
	IQTexture *pLogo = m_Materials.FindTexture(("temp/" + std::string(hex)).c_str(), "Decal textures");
	// Counted after FindTexture, so the difference covers the release of the proxies alone. The
	// case of player 1 made the proxy take its reference to this texture.
	const int nReferences = pLogo->GetReferenceCount();
	m_Materials.ReleaseProxies();
	EXPECT_EQ(pLogo->GetReferenceCount(), nReferences - 1) << "the proxy lets its logos go";
}

TEST_F(ProxyTest, TheParticleSphereTakesTheParticleLight)
{
	// The client's one manager (a second would end the first's life), put back after.
	CParticleMgr &manager = g_ParticleMgr;
	ParticleDirectionalLight saved;
	manager.GetDirectionalLight(saved);
	const Matrix4x4 savedMatrix = manager.GetEffectMatrix();
	ParticleDirectionalLight light;
	light.m_vecPosition = Vector(1.0f, 2.0f, 3.0f);
	light.m_vecColour = Vector(1.0f, 0.5f, 0.25f);
	light.m_flIntensity = 2.0f;
	manager.SetDirectionalLight(light);
	// The light's position is taken through this matrix, a quarter turn about z and then a move by
	// (10, 20, 30): (1, 2, 3) becomes (-2 + 10, 1 + 20, 3 + 30) = (8, 21, 33). The colour is
	// multiplied by the intensity 2.
	manager.GetEffectMatrix() = Matrix4x4(0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1);
	IQMaterial *pMaterial = ProxyMaterial("test/sphere", "\"$light_position\" \"[0 0 0]\"\n\"$light_color\" \"[0 0 0]\"",
										  "\"ParticleSphereProxy\" { }");
	Bind(pMaterial, &manager);
	EXPECT_EQ(Vec(pMaterial, "$light_position"), (std::array<float, 4>{8.0f, 21.0f, 33.0f, 0.0f}));
	EXPECT_EQ(Vec(pMaterial, "$light_color"), (std::array<float, 4>{2.0f, 1.0f, 0.5f, 0.0f}));
	manager.SetDirectionalLight(saved);
	manager.GetEffectMatrix() = savedMatrix;
}
} // namespace
