// The entries the effects code makes at load, read back from the library's own
// registries: console variables with their defaults, flags and help; console
// commands; client classes with their receive tables and create forms;
// interfaces and material proxies; the effects' material precache lists; the
// automatic game systems; and the systems on the prediction list. Each entry
// exists exactly once. Also: with "r_drawparticles" 0 no particle effect
// draws, and "particle_simulateoverflow" 1 refuses about seven requests in ten.
#include "../recvtables/clientclasslookup.h"
#include "../view/glowrenderfixture.h"
#include "support/gamesystemlist.h"

#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/fireemitters.h"
#include "cl_dll/clienteffects/particles/particleconvars.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "game_shared/gamesystem.h"
#include "game_shared/predictionsystem.h"
#include "interfaces/clientclass.h"
#include "interfaces/imaterialproxy.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/recvtable.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/interface/interface.h"
#include "qstdlib/random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

// Holds tables of expected rows against the registries that static objects fill at load, with a
// helper for each kind of registry. The helpers count the entries of a name as well as reading
// one, since a lookup returns a single entry and would hide a duplicate. Entries that no row names
// are not reported. Some tests also change global state, such as the material system pointer,
// event suppression, console variables or the random stream, and each of these has to be put back
// for the tests that follow. The particle tests have their own fixture, which supplies a manager
// and a recording context.
extern RecvPropTable DT_EffectData;

namespace effectregistrationstest
{
// The flags the tables speak of; the library's own marks are not compared.
constexpr int REGISTRATION_FLAGS = FCVAR_SAVED | FCVAR_CHEAT;

struct VariableRow_t
{
	const char *m_pszName;
	// Compared as text, not as a number: "1" and "1.0" would differ.
	const char *m_pszDefault;
	// May hold only bits of REGISTRATION_FLAGS; ExpectFlags passes over others, so another bit
	// written here would go unchecked.
	int m_nFlags;
	const char *m_pszHelp;
};

const VariableRow_t EFFECT_VARIABLES[] = {
	{"r_drawsprites", "1", FCVAR_CHEAT, ""},
	{"cl_drawleaf", "-1", FCVAR_CHEAT, ""},
	{"cl_show_bloodspray", "1", 0, ""},
	{"r_drawflecks", "1", 0, ""},
	{"cl_show_splashes", "1", 0, ""},
	{"r_drawparticles", "1", FCVAR_CHEAT, "Enable/disable particle rendering"},
	{"particle_simulateoverflow", "0", FCVAR_CHEAT,
	 "Used for stress-testing particle systems. Randomly denies creation of particles."},
	{"cl_particleeffect_aabb_buffer", "2", FCVAR_CHEAT,
	 "Add this amount to a particle effect's bbox in the leaf system so if it's growing slowly, it won't have to be "
	 "reinserted as often."},
	{"default_fov", "75", FCVAR_CHEAT, ""},
};

struct CommandRow_t
{
	const char *m_pszName;
	int m_nFlags;
	const char *m_pszHelp;
};

// A flag value of 0 is an expectation too: the entry must have neither of the compared flags.
const CommandRow_t EFFECT_COMMANDS[] = {
	{"CreateHairball", FCVAR_CHEAT, ""},
	{"perfvisualbenchmark", 0, ""},
};

// A network class, the receive table it brings, and whether it is a
// temporary-entity receiver (made by its event form, one object for all).
struct ClassRow_t
{
	const char *m_pszNetworkName;
	const char *m_pszTable;
	bool m_bEventReceiver;
};

// In each row the table's name is the class name with its leading C replaced by DT_. Both are
// written out because the registry holds them as separate strings.
const ClassRow_t EFFECT_CLASSES[] = {
	{"CEntityDissolve", "DT_EntityDissolve", false},
	{"CEntityParticleTrail", "DT_EntityParticleTrail", false},
	{"CEnvParticleScript", "DT_EnvParticleScript", false},
	{"CEnvScreenOverlay", "DT_EnvScreenOverlay", false},
	{"CFireSmoke", "DT_FireSmoke", false},
	{"CEntityFlame", "DT_EntityFlame", false},
	{"CFunc_Dust", "DT_Func_Dust", false},
	{"CTEDust", "DT_TEDust", true},
	{"CFuncSmokeVolume", "DT_FuncSmokeVolume", false},
	{"CTEBeamFollow", "DT_TEBeamFollow", true},
	{"CTeam", "DT_Team", false},
	{"CTesla", "DT_Tesla", false},
	{"CFuncTrackTrain", "DT_FuncTrackTrain", false},
	{"CSpotlightEnd", "DT_SpotlightEnd", false},
	{"CTestTraceline", "DT_TestTraceline", false},
};

// Interfaces answering with one object, and material proxies answering with a
// new one each time.
const char *const SINGLE_OBJECT_INTERFACES[] = {"QClientEntityList003", "IEffects001"};
const char *const EFFECT_MATERIAL_PROXIES[] = {"Dummy_IMaterialProxy003", "ParticleSphereProxy_IMaterialProxy003"};

// A precache registration by the materials it holds, in its order.
struct PrecacheRow_t
{
	const char *m_pszWhat;
	// Compared whole with a registration's list, so spelling, order and repeats all count.
	std::vector<std::string> m_Materials;
};

// The labels only serve the failure trace. Rows are found by their full list because one material
// does not identify a registration: "effects/spark" and "effects/splashwake1" each stand in two
// rows.
const PrecacheRow_t EFFECT_PRECACHES[] = {
	{"dissolve", {"effects/tesla_glow_noz", "effects/spark", "effects/legionmuzzle2"}},
	{"func dust", {"particle/sparkles"}},
	{"smoke stack",
	 {"particle/SmokeStack", "particle/fire", "sprites/flamelet1", "sprites/flamelet2", "sprites/flamelet3",
	  "sprites/flamelet4", "sprites/flamelet5", "sprites/fire1"}},
	{"effects test", {"effects/spark", "effects/gunshiptracer", "effects/bluespark"}},
	{"blood spray", {"effects/blood_core", "effects/blood_gore", "effects/blood_drop", "effects/blood_puff"}},
	{"explosion",
	 {"effects/fire_cloud1", "effects/fire_cloud2", "effects/fire_embers1", "effects/fire_embers2",
	  "effects/fire_embers3", "particle/particle_smokegrenade", "particle/particle_smokegrenade1", "effects/splash3",
	  "effects/splashwake1"}},
	{"splash", {"effects/splash1", "effects/splash2", "effects/splash4", "effects/splashwake1", "effects/slime1"}},
	{"impacts",
	 {"effects/fleck_cement1", "effects/fleck_cement2", "effects/fleck_burrower1", "effects/fleck_burrower2",
	  "effects/fleck_wood1", "effects/fleck_wood2", "effects/blood", "effects/blood2", "sprites/bloodspray",
	  "particle/particle_noisesphere", "particle/particle_sphere"}},
};

// Written without namespaces, which GameSystemClassName strips before the comparison.
const char *const EFFECT_GAME_SYSTEMS[] = {"CBulletWhizTimer", "CEZParticleInit", "CPrecipHack"};

// Walks the whole list without stopping at the first match and adds each comparison as 0 or 1, so
// a missing entry gives 0 and a duplicate 2. The match is case-sensitive.
int ConsoleEntriesNamed(const char *pszName)
{
	int nFound = 0;
	for (const ConCommandBase *pEntry = ConCommandBase::GetCommands(); pEntry; pEntry = pEntry->GetNextEntry())
		nFound += std::strcmp(pEntry->GetName(), pszName) == 0;
	return nFound;
}

// Goes bit by bit so that a failure names the flag, and skips bits outside the mask, so marks the
// library sets itself cannot fail a row. A flag that is set but not expected fails just like a
// missing one.
void ExpectFlags(const ConCommandBase &entry, int nFlags)
{
	for (int bit = 1; bit <= REGISTRATION_FLAGS; bit <<= 1)
	{
		if (bit & REGISTRATION_FLAGS)
		{
			EXPECT_EQ(entry.IsFlagSet(bit), (nFlags & bit) != 0) << "flag " << bit;
		}
	}
}

int ClassesNamed(const char *pszNetworkName)
{
	int nFound = 0;
	for (const ClientClassRegistration *pClass = ClientClassListHead(); pClass; pClass = pClass->m_pNext)
		nFound += std::strcmp(pClass->m_pNetworkName, pszNetworkName) == 0;
	return nFound;
}

// Returns void because the ASSERT macros leave the function with a plain return; a class that is
// not found therefore also ends the check of the rows after it.
void ExpectClassRows(std::span<const ClassRow_t> rows)
{
	for (const ClassRow_t &row : rows)
	{
		SCOPED_TRACE(row.m_pszNetworkName);
		EXPECT_EQ(ClassesNamed(row.m_pszNetworkName), 1);
		const ClientClassRegistration *pClass = FindClientClass(row.m_pszNetworkName);
		ASSERT_NE(pClass, nullptr);
		ASSERT_NE(pClass->m_pRecvTable, nullptr);
		EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, row.m_pszTable);
		EXPECT_GT(pClass->m_pRecvTable->m_nProps, 0) << "built before any message arrives";
		// The two create forms exclude each other: a receiver has only the event form, any other
		// class only the entity form.
		if (row.m_bEventReceiver)
		{
			EXPECT_EQ(pClass->m_pCreateFn, nullptr);
			ASSERT_NE(pClass->m_pCreateEventFn, nullptr);
			// Asked twice and compared by address. The receiver is shared by all callers, so the
			// test does not release it.
			IClientNetworkable *pReceiver = pClass->m_pCreateEventFn();
			EXPECT_NE(pReceiver, nullptr);
			EXPECT_EQ(pClass->m_pCreateEventFn(), pReceiver) << "the one static receiver";
		}
		else
		{
			// Only compared with null, not called, so the test makes no entity.
			EXPECT_NE(pClass->m_pCreateFn, nullptr);
			EXPECT_EQ(pClass->m_pCreateEventFn, nullptr);
		}
	}
}

// Returns the first registration of that name in list order, or null, and sets nFound to how many
// there are. nFound is reset here, so the caller's starting value does not matter.
const InterfaceRegistration *InterfaceNamed(const char *pszName, int &nFound)
{
	const InterfaceRegistration *pFirst = nullptr;
	nFound = 0;
	for (const InterfaceRegistration *pReg = InterfaceRegistration::s_pInterfaceRegs; pReg; pReg = pReg->m_pNext)
	{
		if (std::strcmp(pReg->m_pName, pszName) != 0)
			continue;
		++nFound;
		pFirst = pFirst ? pFirst : pReg;
	}
	return pFirst;
}

// A material system that hands out one counted material per name and keeps
// the order in which names were asked for.
class CListedMaterials final : public IQMaterialSystem
{
public:
	// Notes each request before looking in the map, repeats included, so m_Asked keeps the true
	// order while m_Materials keeps one object per name. Indexing the map makes an empty slot for
	// a new name, which is filled at once.
	IQMaterial *FindMaterial(const char *pszName, const char *pszTextureGroup, bool) override
	{
		m_Asked.emplace_back(pszName);
		std::unique_ptr<glowrendertest::CGlowMaterial> &pMaterial = m_Materials[pszName];
		if (!pMaterial)
			pMaterial =
				std::make_unique<glowrendertest::CGlowMaterial>(pszName, pszTextureGroup ? pszTextureGroup : "");
		// The map goes on owning the material, so the pointer is good only while this object
		// lives.
		return pMaterial.get();
	}
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return nullptr; }
	void *QueryInterface(const char *) override { return nullptr; }

	std::vector<std::string> m_Asked;
	std::map<std::string, std::unique_ptr<glowrendertest::CGlowMaterial>> m_Materials;
};

// The material list of every precache registration, found by having each
// take and let go of its materials alone.
std::vector<std::vector<std::string>> PrecacheLists()
{
	IQMaterialSystem *pSaved = g_pMaterialSystem;
	CListedMaterials materials;
	g_pMaterialSystem = &materials;
	std::vector<std::vector<std::string>> lists;
	CClientEffectPrecacheSystem &system = GetClientEffectPrecacheSystem();
	for (int i = 0; i < system.GetRegistrationCount(); ++i)
	{
		// Emptied for each registration, so a list never carries over materials of the one before.
		materials.m_Asked.clear();
		system.GetRegistration(i)->Cache(true);
		// Copied before the release, so a request made while letting go would not show in the
		// list. The release itself must come inside the loop, while the local materials still
		// exist.
		lists.push_back(materials.m_Asked);
		system.GetRegistration(i)->Cache(false);
	}
	g_pMaterialSystem = pSaved;
	return lists;
}

// Gathers the lists once and compares each row with all of them; exactly one must be equal.
void ExpectPrecacheRows(std::span<const PrecacheRow_t> rows)
{
	const std::vector<std::vector<std::string>> lists = PrecacheLists();
	for (const PrecacheRow_t &row : rows)
	{
		SCOPED_TRACE(row.m_pszWhat);
		int nFound = 0;
		for (const std::vector<std::string> &list : lists)
			nFound += list == row.m_Materials;
		EXPECT_EQ(nFound, 1);
	}
}

// The class name of a game system as written, without namespaces.
std::string GameSystemClassName(IGameSystem &system)
{
	int nStatus = 0;
	// On a reference to a polymorphic type, typeid gives the object's actual class. The demangled
	// text is allocated with malloc, hence the free below, which also accepts null; if demangling
	// fails, the raw name is used.
	char *pszDemangled = abi::__cxa_demangle(typeid(system).name(), nullptr, nullptr, &nStatus);
	std::string name = nStatus == 0 && pszDemangled ? pszDemangled : typeid(system).name();
	std::free(pszDemangled);
	// The last "::" ends the namespaces: "(anonymous namespace)::CPrecipHack" becomes
	// "CPrecipHack". The + 2 skips both colons, and a name without any is returned as it is.
	const size_t scope = name.rfind("::");
	return scope == std::string::npos ? name : name.substr(scope + 2);
}

void ExpectGameSystemRows(std::span<const char *const> rows)
{
	// Has to come before the counting, which sees only the systems already on the list.
	testsupport::JoinSelfRegisteringGameSystems();
	for (const char *pszClass : rows)
	{
		SCOPED_TRACE(pszClass);
		int nFound = 0;
		for (int i = 0; i < GameSystems_Count(); ++i)
			nFound += GameSystemClassName(*GameSystems_Get(i)) == pszClass;
		EXPECT_EQ(nFound, 1);
	}
}

TEST(EffectRegistrationsTest, EachConsoleVariableExistsOnceWithItsDefaultFlagsAndHelp)
{
	for (const VariableRow_t &row : EFFECT_VARIABLES)
	{
		SCOPED_TRACE(row.m_pszName);
		EXPECT_EQ(ConsoleEntriesNamed(row.m_pszName), 1);
		const ConCommandBase *pEntry = ConCommandBase::FindCommand(row.m_pszName);
		ASSERT_NE(pEntry, nullptr);
		// Commands and variables share one list and one base class, and the static_cast below
		// checks nothing, so the test must stop here if the name belongs to a command.
		ASSERT_FALSE(pEntry->IsCommand());
		const auto &variable = static_cast<const ConVar &>(*pEntry);
		EXPECT_STREQ(variable.GetDefault(), row.m_pszDefault);
		EXPECT_STREQ(variable.GetHelpText(), row.m_pszHelp);
		ExpectFlags(variable, row.m_nFlags);
	}
}

TEST(EffectRegistrationsTest, EachConsoleCommandExistsOnceWithItsFlagsAndHelp)
{
	for (const CommandRow_t &row : EFFECT_COMMANDS)
	{
		SCOPED_TRACE(row.m_pszName);
		EXPECT_EQ(ConsoleEntriesNamed(row.m_pszName), 1);
		const ConCommandBase *pEntry = ConCommandBase::FindCommand(row.m_pszName);
		ASSERT_NE(pEntry, nullptr);
		EXPECT_TRUE(pEntry->IsCommand());
		EXPECT_STREQ(pEntry->GetHelpText(), row.m_pszHelp);
		ExpectFlags(*pEntry, row.m_nFlags);
	}
}

TEST(EffectRegistrationsTest, EachClientClassExistsOnceWithItsReceiveTableAndCreateForm)
{
	ExpectClassRows(EFFECT_CLASSES);
}

TEST(EffectRegistrationsTest, TheEffectRecordsNestedTableIsBuiltAtLoad)
{
	// No row of the class table names this receive table, so it is checked directly through the
	// extern declaration.
	EXPECT_STREQ(DT_EffectData.m_pNetTableName, "DT_EffectData");
	EXPECT_GT(DT_EffectData.m_nProps, 0);
}

TEST(EffectRegistrationsTest, SingleObjectInterfacesAnswerWithTheSameObjectEveryTime)
{
	for (const char *pszName : SINGLE_OBJECT_INTERFACES)
	{
		SCOPED_TRACE(pszName);
		int nFound = 0;
		const InterfaceRegistration *pReg = InterfaceNamed(pszName, nFound);
		EXPECT_EQ(nFound, 1);
		ASSERT_NE(pReg, nullptr);
		void *pObject = pReg->m_CreateFn();
		EXPECT_NE(pObject, nullptr);
		EXPECT_EQ(pReg->m_CreateFn(), pObject);
	}
	int nFound = 0;
	// The loop above has already asserted that this name is registered, so the result can be used
	// without a check. The cast to IEffects matters: the interface part of an object may lie at
	// another address than the object itself, and the registry hands out a bare void pointer.
	EXPECT_EQ(InterfaceNamed("IEffects001", nFound)->m_CreateFn(), static_cast<IEffects *>(&EffectsClient()));
}

TEST(EffectRegistrationsTest, EachMaterialProxyMakesANewObjectEveryTime)
{
	for (const char *pszName : EFFECT_MATERIAL_PROXIES)
	{
		SCOPED_TRACE(pszName);
		int nFound = 0;
		const InterfaceRegistration *pReg = InterfaceNamed(pszName, nFound);
		EXPECT_EQ(nFound, 1);
		ASSERT_NE(pReg, nullptr);
		// The registry returns a void pointer, so this cast is right only if the create function
		// gave out an IMaterialProxy pointer.
		auto *pFirst = static_cast<IMaterialProxy *>(pReg->m_CreateFn());
		auto *pSecond = static_cast<IMaterialProxy *>(pReg->m_CreateFn());
		ASSERT_NE(pFirst, nullptr);
		ASSERT_NE(pSecond, nullptr);
		// Compared while both are alive; if the first were released earlier, the second could be
		// given the same address.
		EXPECT_NE(pFirst, pSecond);
		pFirst->Release();
		pSecond->Release();
	}
}

TEST(EffectRegistrationsTest, EachPrecacheListIsRegisteredOnceInItsOrder)
{
	ExpectPrecacheRows(EFFECT_PRECACHES);
}

TEST(EffectRegistrationsTest, EachAutomaticGameSystemIsOnTheListOnce)
{
	ExpectGameSystemRows(EFFECT_GAME_SYSTEMS);
}

TEST(EffectRegistrationsTest, TheEffectsAndTheTemporaryEntitiesAreOnThePredictionList)
{
	// The switch is thrown through the base class, so a system answers to it only by being on the
	// list. Both answers are stored and the switch is turned off before anything is checked, and
	// the last two lines see that the turning off reaches both as well.
	IPredictionSystem::SuppressEvents(true);
	const bool bEffectsSuppressed = EffectsClient().IsSuppressingEvents();
	const bool bTempEntsSuppressed = ClientTempEntsSystem().IsSuppressingEvents();
	IPredictionSystem::SuppressEvents(false);
	EXPECT_TRUE(bEffectsSuppressed);
	EXPECT_TRUE(bTempEntsSuppressed);
	EXPECT_FALSE(EffectsClient().IsSuppressingEvents());
	EXPECT_FALSE(ClientTempEntsSystem().IsSuppressingEvents());
}

// Particle effects of several kinds, each holding one particle in front of
// the view, in a manager drawing through the recording context.
class ParticleSwitchesTest : public glowrendertest::GlowRenderTest
{
protected:
	void SetUp() override
	{
		GlowRenderTest::SetUp();
		ASSERT_TRUE(g_ParticleMgr.Init(4096, &m_Materials));
	}
	// The effects are let go before the manager ends, and the manager before the base fixture it
	// draws through.
	void TearDown() override
	{
		r_drawparticles.Revert();
		particle_simulateoverflow.Revert();
		// The overflow test points this at a stream on its own stack, which is gone by now.
		g_pEngineRandom = m_pSavedRandom;
		m_Effects.clear();
		g_ParticleMgr.Term();
		GlowRenderTest::TearDown();
	}

	// The effect with one particle 100 units ahead of the view, half way
	// through its life (where every kind shows it). Its positions are taken
	// as they are: the recording context keeps no view matrix.
	CParticleEffectBinding &Holding(ParticleEffectPtr pEffect)
	{
		pEffect->GetBinding().SetCameraSpace(false);
		// Not checked at run time: each kind handed to this helper must derive from
		// CSimpleEmitter.
		auto &emitter = static_cast<CSimpleEmitter &>(*pEffect.Get());
		SimpleParticle *pParticle = emitter.AddSimpleParticle(emitter.FindOrAddMaterial("particle/particledefault"),
															  Vector(0, 0, -100), 5.0f, 8);
		// The request can be refused, which gives null. The effect is then kept without a
		// particle, and a caller that needs one must check the count.
		if (pParticle)
		{
			// Half of the 5.0 life asked for above.
			pParticle->m_flAge = 2.5f;
			pParticle->m_ucColor[0] = pParticle->m_ucColor[1] = pParticle->m_ucColor[2] = 255;
		}
		// Keeps the effect alive after the caller's own pointer is gone, so the returned reference
		// stays good until TearDown.
		m_Effects.push_back(pEffect);
		return pEffect->GetBinding();
	}

	std::vector<ParticleEffectPtr> m_Effects;
	// Read when the fixture is constructed, before a test can replace the global.
	IUniformRandomStream *m_pSavedRandom = g_pEngineRandom;
};

struct ParticleKind_t
{
	const char *m_pszName;
	// A function and not a ready effect, since the table is built before the manager is set up and
	// each pass of the loop needs a new effect.
	std::function<ParticleEffectPtr()> m_Create;
};

const ParticleKind_t PARTICLE_KINDS[] = {
	{"simple emitter", [] { return CSimpleEmitter::Create("switches simple"); }},
	{"ember effect", [] { return CEmberEffect::Create("switches embers"); }},
	{"fire smoke effect", [] { return CFireSmokeEffect::Create("switches fire smoke"); }},
	{"fire particles", [] { return CFireParticle::Create("switches fire"); }},
};

TEST_F(ParticleSwitchesTest, DrawParticlesOffHidesEveryParticleEffect)
{
	// The drawn pass shows that each kind does put out one item, so an empty record in the hidden
	// pass is the switch's doing. The order matters: late effects stay held from pass to pass, and
	// with the passes swapped the drawn one would find two.
	for (const bool bDrawn : {true, false})
	{
		r_drawparticles.SetValue(bDrawn ? 1 : 0);
		for (const ParticleKind_t &kind : PARTICLE_KINDS)
		{
			SCOPED_TRACE(std::string(kind.m_pszName) + (bDrawn ? ", drawn" : ", hidden"));
			CParticleEffectBinding &binding = Holding(kind.m_Create());
			// Makes sure that a 0 from DrawModel means hidden and not merely empty.
			ASSERT_EQ(binding.GetParticleCount(), 1);
			m_Context.m_Drawn.clear();
			EXPECT_EQ(binding.DrawModel(1), bDrawn ? 1 : 0);
			EXPECT_EQ(m_Context.m_Drawn.size(), bDrawn ? 1u : 0u);
		}
		SCOPED_TRACE(bDrawn ? "drawn after the entities" : "hidden after the entities");
		// An effect marked to draw after the entities goes through DrawLateEffects, a separate
		// path that must obey the switch too. The kinds made above are still held, so a count of 1
		// also shows that this path leaves them out.
		ParticleEffectPtr pLate = CSimpleEmitter::Create("switches late");
		pLate->SetDrawAfterEntities(true);
		Holding(pLate);
		m_Context.m_Drawn.clear();
		g_ParticleMgr.DrawLateEffects();
		EXPECT_EQ(m_Context.m_Drawn.size(), bDrawn ? 1u : 0u);
	}
}

TEST_F(ParticleSwitchesTest, SimulatedOverflowRefusesAboutSevenRequestsInTen)
{
	CUniformRandomStream stream;
	// A fixed seed makes the same requests fail on every run, so the bounds below cannot fail by
	// chance.
	stream.SetSeed(1947);
	g_pEngineRandom = &stream;
	particle_simulateoverflow.SetValue(1);
	ParticleEffectPtr pEmitter = CSimpleEmitter::Create("switches overflow");
	m_Effects.push_back(pEmitter);
	auto &emitter = static_cast<CSimpleEmitter &>(*pEmitter.Get());
	const PMaterialHandle hMaterial = emitter.FindOrAddMaterial("particle/particledefault");
	// Less than the 4096 the manager was set up with, so a refusal comes from the switch and not
	// from a full pool.
	constexpr int OVERFLOW_REQUESTS = 3000;
	int nRefused = 0;
	for (int i = 0; i < OVERFLOW_REQUESTS; ++i)
		nRefused += emitter.AddSimpleParticle(hMaterial, Vector(0, 0, -100), 5.0f, 8) == nullptr;
	// The bounds are 3000 * 66 / 100 = 1980 and 3000 * 74 / 100 = 2220, around the 2100 that seven
	// in ten would give. The spread of such a draw is about 25, so both lie well outside ordinary
	// chance.
	EXPECT_GT(nRefused, OVERFLOW_REQUESTS * 66 / 100);
	EXPECT_LT(nRefused, OVERFLOW_REQUESTS * 74 / 100);
	// A refused request must leave no particle behind, so the count is exactly the requests that
	// were met.
	EXPECT_EQ(emitter.GetBinding().GetParticleCount(), OVERFLOW_REQUESTS - nRefused);

	particle_simulateoverflow.SetValue(0);
	EXPECT_NE(emitter.AddSimpleParticle(hMaterial, Vector(0, 0, -100), 5.0f, 8), nullptr)
		<< "off again, every request is met";
}
} // namespace effectregistrationstest
