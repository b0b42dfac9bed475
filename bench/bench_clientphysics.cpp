// The client's physics settling a level: 300 client-side props (the sample
// game's 32-unit wooden crates, models/props/crate_physics.mdl, made as the
// "physicsprop" temporary entity makes them, the most "cl_phys_props_max"
// allows) dropped side by side onto a floor, and 8 client ragdolls (the
// fifteen-part people of models/test/ragdoll15.mdl, client ragdoll entities
// given their ragdolls as an animated entity gives its own, standing in the
// model's bind pose) falling over beside them, for 300 frames of 1/60 s. The
// client's frame is its physics system's step: the environment with the
// client's collision listener and filter on (impacts queue sounds,
// scrapes play friction sounds, contacts link touching entities, every pair
// asks the filter), every awake body placing its entity, then the queued
// impact sounds played through the game's sound scripts. Beside it, in the
// same run, the same bodies made the same way, with the listener and the
// filter taken off the environment before the frames and the pairs the
// filter keeps apart handed to the library's own pair set: the physics
// library stepping alone, no game code in its frames.
// One iteration is one settling of 300 frames; the level's bodies are made
// again before each, outside the timing. us_per_frame is the time of one
// frame. Goal: the client's frames at most 1.4 times the library's in time
// and 1.25 times in instructions under callgrind (StepClientPhysicsFrames
// beside StepLibraryPhysicsFrames, e.g. --toggle-collect=*StepClientPhysicsFrames*).
// Each benchmark refuses to run when its level does not load (the game's
// files, a service, a model, a crate's body or a ragdoll of fifteen parts
// missing, or a warning at load), when the crates or the ragdolls did not come
// to lie on the floor (a crate inside another counts as not), or, for the
// client's frames, when no impact sound was played.
#include "benchgamefilesystem.h"
#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/clientworld/clientworld.h"
#include "cl_dll/clientworld/collisionevent.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/physprops/c_physpropclientside.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/services/modelinfo.h"
#include "engine/services/soundemitter.h"
#include "engine/services/spatialpartition.h"
#include "game_shared/physics/propdata/propdata.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/globalvars.h"
#include "interfaces/ienginesoundclient.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "qphysics/qphysicsfactory.h"
#include "support/fakeengineclient.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace benchclientphysics
{
constexpr const char *CLIENTPHYS_CRATE_MODEL = "models/props/crate_physics.mdl";
constexpr const char *CLIENTPHYS_RAGDOLL_MODEL = "models/test/ragdoll15.mdl";
constexpr const char *CLIENTPHYS_FLOOR =
	"{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) } }\n";
constexpr int CLIENTPHYS_CRATE_COLUMNS = 20;
constexpr int CLIENTPHYS_CRATE_ROWS = 15;
constexpr int CLIENTPHYS_CRATES = CLIENTPHYS_CRATE_COLUMNS * CLIENTPHYS_CRATE_ROWS;
static_assert(CLIENTPHYS_CRATES == 300, "as many crates as \"cl_phys_props_max\" allows");
// The crates are 32 units on each side, standing on their origins, 16 units
// apart, each dropped from one of five heights and turned a little from its
// neighbours, so that they land at different frames and tip against each other.
constexpr float CLIENTPHYS_CRATE_SPACING = 48.0f;
constexpr float CLIENTPHYS_CRATE_FIRST_HEIGHT = 8.0f;
constexpr float CLIENTPHYS_CRATE_HEIGHT_STEP = 16.0f;
constexpr int CLIENTPHYS_CRATE_HEIGHTS = 5;
constexpr float CLIENTPHYS_CRATE_TURN = 3.0f;
constexpr int CLIENTPHYS_RAGDOLLS = 8;
constexpr int CLIENTPHYS_RAGDOLL_ELEMENTS = 15;
// The people stand in a row clear of the crates, dropped from this height so that each falls over as it lands.
constexpr float CLIENTPHYS_RAGDOLL_SPACING = 96.0f;
constexpr float CLIENTPHYS_RAGDOLL_ROW_Y = 480.0f;
constexpr float CLIENTPHYS_RAGDOLL_DROP_HEIGHT = 24.0f;
// A fallen person: every part lower than a standing one's hips.
constexpr float CLIENTPHYS_RAGDOLL_HEIGHT = 40.0f;
constexpr int CLIENTPHYS_FRAMES = 300;
constexpr float CLIENTPHYS_FRAME_TIME = 1.0f / 60.0f;
constexpr float CLIENTPHYS_START_TIME = 15.0f;
// A crate come to rest: its origin no lower than the floor and no higher
// than a crate lying on another, and no other crate's origin closer than a
// crate's half size (two crates inside each other).
constexpr float CLIENTPHYS_LOWEST_BODY = -1.0f;
constexpr float CLIENTPHYS_HIGHEST_CRATE = 33.0f;
constexpr float CLIENTPHYS_CRATE_HALF_SIZE = 16.0f;
constexpr size_t CLIENTPHYS_MOST_KEPT_WARNINGS = 4096;

// The warnings printed since the level began (the first few thousand characters).
std::string g_ClientPhysWarnings;

SpewRetval_t ClientPhysQuietSpew(SpewType_t type, const char *pszText)
{
	if (type != SPEW_MESSAGE && type != SPEW_LOG && pszText &&
		g_ClientPhysWarnings.size() < CLIENTPHYS_MOST_KEPT_WARNINGS)
		g_ClientPhysWarnings += pszText;
	return SPEW_CONTINUE;
}

// The engine's sound side as the client reaches it: counts what it is asked to start.
class CCountingEngineSound final : public IEngineSoundClient
{
public:
	bool PrecacheSound(const char *, bool) override { return true; }
	bool IsSoundPrecached(const char *) override { return true; }
	void PrefetchSound(const char *) override {}
	float GetSoundDuration(const char *) override { return 0.0f; }
	void EmitSound(int, int, const char *, float, int, int, int, const Vector *, float, int) override { ++m_nStarted; }
	void EmitAmbientSound(const char *, float, int, int, float) override {}
	void StopSound(int, int, const char *) override {}
	void SetRoomType(IRecipientFilter &, int) override {}
	void SetPlayerDSP(IRecipientFilter &, int, bool) override {}

	int m_nStarted = 0;
};

// The level of one benchmark: the client's services over the host's level,
// model table and partition, the game's surfaces, prop data and sound
// scripts, and the client's physics environment with the crates and ragdolls.
class CClientPhysicsLevel
{
public:
	CClientPhysicsLevel() { m_bReady = StartServices(); }
	~CClientPhysicsLevel()
	{
		ReleaseBodies();
		DeleteClientWorldEntity();
		ClientPhysicsSystem().Connect(nullptr);
		PropData().Shutdown();
		CBoneAccess::SetBoneAccessAllowed(false, false);
		HostLevel().SetLevel(nullptr);
		HostLevel().SetFileSystem(nullptr);
		ModelInfo().ClearImages();
		g_pSoundEmitter = nullptr;
		g_pEngineSound = nullptr;
		g_pEngineClient = nullptr;
		g_pSpatialPartition = nullptr;
		g_pModelInfo = nullptr;
		g_pFileSystem = nullptr;
		g_pFrameState = nullptr;
	}
	CClientPhysicsLevel(const CClientPhysicsLevel &) = delete;
	CClientPhysicsLevel &operator=(const CClientPhysicsLevel &) = delete;

	bool Ready() const { return m_bReady; }
	const std::string &Problem() const { return m_Problem; }

	// Makes the level's environment, crates and ragdolls anew; false, with the problem, when one is missing.
	bool MakeBodies()
	{
		ReleaseBodies();
		g_ClientPhysWarnings.clear();
		m_Globals.m_flCurTime = CLIENTPHYS_START_TIME;
		m_Globals.m_nTickCount = 1000;
		ClientPhysicsSystem().LevelInitPreEntity();
		C_World *pWorld = CreateClientWorldEntity();
		if (pWorld->GetRefEHandle().IsValid())
			pWorld->Teardown();
		pWorld->Init(0, 1);
		// The listener of the sounds: the local player, known by its first network update.
		auto *pPlayer = new C_BasePlayer;
		if (!pPlayer->Init(m_EngineClient.m_nLocalPlayer, 1))
		{
			pPlayer->Release();
			return Fail("the local player could not be made");
		}
		pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
		ClientPhysicsSystem().LevelInitPostEntity();
		if (!ClientPhysicsSystem().GetEnvironment() || !ClientPhysicsSystem().GetWorldPhysicsObject())
			return Fail("the client's environment or the world's body was not made");
		if (!MakeCrates() || !MakeRagdolls())
			return false;
		if (!g_ClientPhysWarnings.empty())
			return FailOnWarning();
		m_EngineSound.m_nStarted = 0;
		return true;
	}

	// The library alone: the listener and the filter off the environment. The
	// pairs the client's filter keeps apart (a ragdoll's parts and their
	// parents, the ragdolls from each other) go into an object-pair set of the
	// library's own, which the environment then keeps apart by itself.
	void DetachListener()
	{
		std::vector<IPhysicsObject *> objects{ClientPhysicsSystem().GetWorldPhysicsObject()};
		for (C_PhysPropClientside *pCrate : C_PhysPropClientside::LiveProps())
			objects.push_back(pCrate->GetPhysicsObject());
		for (C_ClientRagdoll *pRagdoll : m_Ragdolls)
		{
			for (int e = 0; e < pRagdoll->GetRagdoll()->ElementCount(); ++e)
				objects.push_back(pRagdoll->GetRagdoll()->GetElementObject(e));
		}
		m_pLibraryPairs = ClientPhysicsSystem().GetPhysics()->CreateObjectPairHash();
		CCollisionEvent &filter = ClientCollisionEvents();
		for (size_t i = 0; i < objects.size(); ++i)
		{
			for (size_t j = 0; j < i; ++j)
			{
				if (!filter.ShouldCollide(objects[i], objects[j], objects[i]->GetGameData(), objects[j]->GetGameData()))
					m_pLibraryPairs->AddObjectPair(objects[i], objects[j]);
			}
		}
		IPhysicsEnvironment *pEnvironment = ClientPhysicsSystem().GetEnvironment();
		pEnvironment->SetCollisionEventHandler(nullptr);
		pEnvironment->SetCollisionSolver(nullptr);
		pEnvironment->SetObjectPairHash(m_pLibraryPairs);
	}

	void AdvanceClock() { m_Globals.m_flCurTime += CLIENTPHYS_FRAME_TIME; }

	// Every crate lies on the floor or on another crate, none inside another.
	static bool CratesAtRest()
	{
		const std::vector<C_PhysPropClientside *> &crates = C_PhysPropClientside::LiveProps();
		if (static_cast<int>(crates.size()) != CLIENTPHYS_CRATES)
			return false;
		std::vector<Vector> origins(crates.size());
		for (size_t i = 0; i < crates.size(); ++i)
		{
			IPhysicsObject *pObject = crates[i]->GetPhysicsObject();
			if (!pObject)
				return false;
			pObject->GetPosition(&origins[i], nullptr);
			if (origins[i].z < CLIENTPHYS_LOWEST_BODY || origins[i].z > CLIENTPHYS_HIGHEST_CRATE)
				return false;
			for (size_t j = 0; j < i; ++j)
			{
				if ((origins[i] - origins[j]).Length() < CLIENTPHYS_CRATE_HALF_SIZE)
					return false;
			}
		}
		return true;
	}
	// Every ragdoll has fallen: each of its parts above the floor and below a standing person's hips.
	bool RagdollsAtRest() const
	{
		for (C_ClientRagdoll *pRagdoll : m_Ragdolls)
		{
			const CRagdoll *pBodies = pRagdoll->GetRagdoll();
			for (int e = 0; pBodies && e < pBodies->ElementCount(); ++e)
			{
				Vector origin;
				pBodies->GetElementObject(e)->GetPosition(&origin, nullptr);
				if (origin.z < CLIENTPHYS_LOWEST_BODY || origin.z > CLIENTPHYS_RAGDOLL_HEIGHT)
					return false;
			}
		}
		return static_cast<int>(m_Ragdolls.size()) == CLIENTPHYS_RAGDOLLS;
	}
	int SoundsStarted() const { return m_EngineSound.m_nStarted; }

private:
	bool Fail(const std::string &problem)
	{
		m_Problem = problem;
		return false;
	}
	bool FailOnWarning()
	{
		return Fail("the level printed a warning: " + g_ClientPhysWarnings.substr(0, g_ClientPhysWarnings.find('\n')));
	}

	bool StartServices()
	{
		SpewOutputFunc(ClientPhysQuietSpew);
		IQFileSystem *pFileSystem = benchlevel::BenchGameFileSystem();
		if (!pFileSystem)
			return Fail("the game's files did not load");
		m_Globals.m_nMaxClients = 1;
		m_Globals.m_flFrameTime = CLIENTPHYS_FRAME_TIME;
		g_pFrameState = &m_Globals;
		g_pFileSystem = pFileSystem;
		g_pModelInfo = &ModelInfo();
		g_pSpatialPartition = &g_SpatialPartition;
		g_pEngineClient = &m_EngineClient;
		g_pEngineSound = &m_EngineSound;
		C_BaseEntity::SetAbsQueriesValid(true);
		CBoneAccess::SetBoneAccessAllowed(true, true);
		SoundEmitter().SetFileSystem(pFileSystem);
		static const bool s_bScripts = SoundEmitter().Init(GetOwnFactory()) && SoundEmitter().EntryCount() > 0;
		if (!s_bScripts)
			return Fail("the game's sound scripts did not load");
		g_pSoundEmitter = &SoundEmitter();
		if (!BindClientPhysicsInterfaces(QPhysicsFactory()))
			return Fail("a physics service is missing");
		HostLevel().SetFileSystem(pFileSystem);
		std::string error;
		HostLevel().SetLevel(LoadLevelText("bench_clientphysics", CLIENTPHYS_FLOOR, error));
		if (!error.empty())
			return Fail("the floor did not load: " + error);
		m_nCrateModel = HostLevel().Models().Precache(CLIENTPHYS_CRATE_MODEL);
		m_nRagdollModel = HostLevel().Models().Precache(CLIENTPHYS_RAGDOLL_MODEL);
		if (m_nCrateModel < 0 || m_nRagdollModel < 0)
			return Fail("a model of the level is missing");
		PropData().LevelInitPreEntity();
		if (!g_ClientPhysWarnings.empty())
			return FailOnWarning();
		return true;
	}

	bool MakeCrates()
	{
		for (int row = 0; row < CLIENTPHYS_CRATE_ROWS; ++row)
		{
			for (int column = 0; column < CLIENTPHYS_CRATE_COLUMNS; ++column)
			{
				const int drop = (row * 3 + column * 2) % CLIENTPHYS_CRATE_HEIGHTS;
				const float height =
					CLIENTPHYS_CRATE_FIRST_HEIGHT + static_cast<float>(drop) * CLIENTPHYS_CRATE_HEIGHT_STEP;
				const Vector origin((column - CLIENTPHYS_CRATE_COLUMNS / 2) * CLIENTPHYS_CRATE_SPACING,
									(row - CLIENTPHYS_CRATE_ROWS / 2) * CLIENTPHYS_CRATE_SPACING, height);
				const float yaw = static_cast<float>((row + column) % CLIENTPHYS_CRATE_HEIGHTS) * CLIENTPHYS_CRATE_TURN;
				if (!MakeCrate(origin, QAngle(0.0f, yaw, 0.0f)))
					return Fail("a crate's body was not made");
			}
		}
		return true;
	}

	// A crate as the "physicsprop" temporary entity makes one.
	static bool MakeCrate(const Vector &origin, const QAngle &angles)
	{
		C_PhysPropClientside *pCrate = C_PhysPropClientside::CreateLimited();
		if (!pCrate)
			return false;
		pCrate->SetPropModelName(CLIENTPHYS_CRATE_MODEL);
		pCrate->SetAbsOrigin(origin);
		pCrate->SetAbsAngles(angles);
		pCrate->SetPhysicsMode(PHYSICS_MULTIPLAYER_CLIENTSIDE);
		if (!pCrate->Initialize() || !pCrate->GetPhysicsObject())
		{
			pCrate->Release();
			return false;
		}
		return true;
	}

	// A client ragdoll as an animated entity makes one of itself, posed as the
	// model's bind pose at its place: the model has no sequence to pose it.
	bool MakeRagdolls()
	{
		for (int i = 0; i < CLIENTPHYS_RAGDOLLS; ++i)
		{
			auto *pRagdoll = new C_ClientRagdoll(false);
			if (!pRagdoll->InitializeAsClientEntity(CLIENTPHYS_RAGDOLL_MODEL, RENDER_GROUP_OPAQUE_ENTITY))
			{
				pRagdoll->Release();
				return Fail("a ragdoll's entity could not be made");
			}
			const Vector origin((i - CLIENTPHYS_RAGDOLLS / 2) * CLIENTPHYS_RAGDOLL_SPACING, CLIENTPHYS_RAGDOLL_ROW_Y,
								CLIENTPHYS_RAGDOLL_DROP_HEIGHT);
			pRagdoll->SetAbsOrigin(origin);
			pRagdoll->m_nRenderFX = kRenderFxRagdoll;
			const StudioHeader_t *pModel = pRagdoll->GetStudioHeader();
			if (!pModel)
				return Fail("the ragdoll's model has no studio image");
			const std::vector<Matrix3x4> pose = BindPoseAt(*pModel, origin);
			pRagdoll->m_pRagdoll = CreateClientRagdollObject(pRagdoll, *pModel, Vector(0.0f, 0.0f, 0.0f), -1,
															 pose.data(), pose.data(), CLIENTPHYS_FRAME_TIME);
			pRagdoll->m_bRagdollMade = true;
			RememberNewRagdoll(pRagdoll);
			m_Ragdolls.push_back(pRagdoll);
			if (!pRagdoll->GetRagdoll() || pRagdoll->GetRagdoll()->ElementCount() != CLIENTPHYS_RAGDOLL_ELEMENTS)
				return Fail("a ragdoll of fifteen parts was not made");
		}
		return true;
	}

	// Each bone's bone-to-world transform of the bind pose, the model's origin at the place.
	static std::vector<Matrix3x4> BindPoseAt(const StudioHeader_t &model, const Vector &origin)
	{
		Matrix3x4 modelToWorld;
		AnglesOriginToMatrix3x4(QAngle(0.0f, 0.0f, 0.0f), origin, modelToWorld);
		std::vector<Matrix3x4> bones(static_cast<size_t>(model.m_nBones));
		for (int b = 0; b < model.m_nBones; ++b)
		{
			Matrix3x4 boneToModel;
			InvertMatrix3x4(model.Bone(b).m_matPoseToBone, boneToModel);
			ConcatMatrices3x4(modelToWorld, boneToModel, bones[static_cast<size_t>(b)]);
		}
		return bones;
	}

	void ReleaseBodies()
	{
		m_Ragdolls.clear();
		C_PhysPropClientside::ReleaseAll();
		ClientEntityList().Release();
		ClientLeafSystem().Reset();
		ClientShadowMgr().Reset();
		ClearRagdollLists();
		ClientPhysicsSystem().LevelShutdownPostEntity();
		if (m_pLibraryPairs)
			ClientPhysicsSystem().GetPhysics()->DestroyObjectPairHash(m_pLibraryPairs);
		m_pLibraryPairs = nullptr;
	}

	CSharedFrameState m_Globals;
	testsupport::CFakeEngineClient m_EngineClient;
	CCountingEngineSound m_EngineSound;
	std::vector<C_ClientRagdoll *> m_Ragdolls;
	// The pairs the library alone keeps apart; null for the client's frames.
	IPhysicsObjectPairHash *m_pLibraryPairs = nullptr;
	int m_nCrateModel = -1;
	int m_nRagdollModel = -1;
	bool m_bReady = false;
	std::string m_Problem;
};

// The client's frames: its physics system's step, as the frame's render start runs it.
[[gnu::noinline]] void StepClientPhysicsFrames(CClientPhysicsLevel &level)
{
	for (int frame = 0; frame < CLIENTPHYS_FRAMES; ++frame)
	{
		level.AdvanceClock();
		ClientPhysicsSystem().PhysicsSimulate();
	}
}

// The library's frames: the environment stepped by the same frame times.
[[gnu::noinline]] void StepLibraryPhysicsFrames(CClientPhysicsLevel &level)
{
	IPhysicsEnvironment *pEnvironment = ClientPhysicsSystem().GetEnvironment();
	for (int frame = 0; frame < CLIENTPHYS_FRAMES; ++frame)
	{
		level.AdvanceClock();
		pEnvironment->Simulate(CLIENTPHYS_FRAME_TIME);
	}
}

template <typename StepFrames> void RunSettlings(benchmark::State &state, bool bLibraryAlone, StepFrames stepFrames)
{
	CClientPhysicsLevel level;
	if (!level.Ready())
	{
		state.SkipWithError(level.Problem().c_str());
		return;
	}
	int sounds = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		const bool bMade = level.MakeBodies();
		if (bMade && bLibraryAlone)
			level.DetachListener();
		state.ResumeTiming();
		if (!bMade)
		{
			state.SkipWithError(level.Problem().c_str());
			return;
		}
		stepFrames(level);
		state.PauseTiming();
		const bool bAtRest = level.CratesAtRest() && level.RagdollsAtRest();
		sounds += level.SoundsStarted();
		state.ResumeTiming();
		if (!bAtRest)
		{
			state.SkipWithError("the crates or the ragdolls did not come to lie on the floor");
			return;
		}
		if (!bLibraryAlone && level.SoundsStarted() == 0)
		{
			state.SkipWithError("the listener played no impact sound");
			return;
		}
	}
	state.counters["us_per_frame"] =
		benchmark::Counter(static_cast<double>(state.iterations()) * CLIENTPHYS_FRAMES * 1e-6,
						   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["sounds_per_settling"] =
		benchmark::Counter(static_cast<double>(sounds), benchmark::Counter::kAvgIterations);
}

void BM_ClientPhysicsSettling(benchmark::State &state)
{
	RunSettlings(state, false, StepClientPhysicsFrames);
}

void BM_LibraryPhysicsSettling(benchmark::State &state)
{
	RunSettlings(state, true, StepLibraryPhysicsFrames);
}
} // namespace benchclientphysics

BENCHMARK(benchclientphysics::BM_ClientPhysicsSettling)->Unit(benchmark::kMillisecond);
BENCHMARK(benchclientphysics::BM_LibraryPhysicsSettling)->Unit(benchmark::kMillisecond);
