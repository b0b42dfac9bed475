#include "dlls/ai/ai_npcfurniture.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/props/bonefollowerset.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"


namespace
{
constexpr int FURNITURE_HEALTH = 80000;
// Takes damage and draws the player's aim.
constexpr int FURNITURE_TAKEDAMAGE = 3;
constexpr int FURNITURE_NO_BLOOD = -1;
// Flies: the NPC base does not drop it to the floor.
constexpr int FURNITURE_CAPABILITIES = 0x4;

} // namespace

ENTITY_FACTORY(monster_furniture, CNPC_Furniture);
ENTITY_FACTORY(npc_furniture, CNPC_Furniture);

DATADESC_BEGIN(CNPC_Furniture)
DATADESC_END(CNPC_Furniture)

CNPC_Furniture::CNPC_Furniture() = default;
CNPC_Furniture::~CNPC_Furniture() = default;

int CNPC_Furniture::ObjectCaps()
{
	return CBaseEntity::ObjectCaps();
}

void CNPC_Furniture::Precache()
{
	if (HasText(GetModelName()))
		PrecacheModel(STRING(GetModelName()));
}

void CNPC_Furniture::Spawn()
{
	Precache();
	SetModel(STRING(GetModelName()));
	SetMoveType(MOVETYPE_STEP);
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetBloodColor(FURNITURE_NO_BLOOD);
	SetHealth(FURNITURE_HEALTH);
	SetTakeDamage(FURNITURE_TAKEDAMAGE);
	SetSequence(0);
	SetCycle(0.0f);
	AddFlag(FL_FLY);
	AddCapabilities(FURNITURE_CAPABILITIES);
	ResetSequenceInfo();
	SetCycle(0.0f);
	InitNPC();
	// The NPC base's start makes no physics: the followers are made here.
	CreatePhysics();
	SetBlocksLOS(true);
}

bool CNPC_Furniture::CreatePhysics()
{
	std::vector<std::string> bones;
	// Followers already made are kept: asked again, the furniture would
	// otherwise get a second follower on every bone.
	if (ModelBoneFollowerNames(GetModelIndex(), bones) && !m_pBoneFollowerManager)
	{
		m_pBoneFollowerManager = std::make_unique<BoneFollowerSet>();
		for (const std::string &bone : bones)
			m_pBoneFollowerManager->Add(this, bone.c_str());
	}
	return true;
}

void CNPC_Furniture::OnRestore()
{
	CreatePhysics();
	BaseClass::OnRestore();
}

void CNPC_Furniture::UpdateOnRemove()
{
	if (m_pBoneFollowerManager)
	{
		m_pBoneFollowerManager->Destroy();
		m_pBoneFollowerManager.reset();
	}
	BaseClass::UpdateOnRemove();
}

void CNPC_Furniture::NPCThinkBody()
{
	BaseClass::NPCThinkBody();
	if (m_pBoneFollowerManager)
		m_pBoneFollowerManager->Update();
}

int CNPC_Furniture::SelectSchedule()
{
	switch (GetState())
	{
	case NPC_STATE_NONE:
	case NPC_STATE_IDLE:
	case NPC_STATE_ALERT:
	case NPC_STATE_COMBAT:
	case NPC_STATE_PRONE:
	case NPC_STATE_DEAD:
		return SCHED_WAIT_FOR_SCRIPT;
	case NPC_STATE_SCRIPT:
		return BaseClass::SelectSchedule();
	default:
		DevWarning(2, "Invalid State for SelectSchedule!\n");
		return SCHED_FAIL;
	}
}

void CNPC_Furniture::PostRunAI(bool)
{
	// Asleep it thinks as seldom as an NPC can; awake, at the full rate.
	m_Efficiency = m_SleepState != SLEEP_AWAKE ? AIE_DORMANT : AIE_NORMAL;
	m_MoveEfficiency = AIME_NORMAL;
}
