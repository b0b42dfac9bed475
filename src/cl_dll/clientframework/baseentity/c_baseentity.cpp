// The client entity's life: allocation, construction, the reset to the
// just-allocated state, registration as a networked or client-only entity, and
// destruction.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/prediction/predictable/predictablelist.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/view/iviewrenderbeams.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum0/memalloc.h"

// Being noexcept is what makes a new-expression test the result for null before it runs the
// constructor.
void *C_BaseEntity::operator new(size_t size) noexcept
{
	return MemAlloc_AllocZeroed(size);
}

void C_BaseEntity::operator delete(void *pMemory)
{
	MemAlloc_Free(pMemory);
}

C_BaseEntity::C_BaseEntity() : m_iv_vecOrigin("m_iv_vecOrigin"), m_iv_angRotation("m_iv_angRotation")
{
	SetIdentityMatrix3x4(m_rgflCoordinateFrame);
	AddInterpolatedVar(&m_vecOrigin, &m_iv_vecOrigin, HISTORY_ON_SIMULATION);
	AddInterpolatedVar(&m_angRotation, &m_iv_angRotation, HISTORY_ON_SIMULATION);
	// A virtual call made during construction runs this class's Clear, not a derived override.
	Clear();
}

// Handles are overwritten here, not released, so an entity that still holds a list entry, shadow
// or model instance must go through ReleaseClientResources first.
void C_BaseEntity::Clear()
{
	m_bDormant = true;
	m_hSelf = CEntityHandleBase();
	m_hModelInstance = 0xFFFF;
	m_hShadow = CLIENTSHADOW_INVALID_HANDLE;
	m_hLeafRender = INVALID_CLIENT_RENDER_HANDLE;
	m_hThinkEntry = INVALID_THINK_HANDLE;
	m_PendingTransformListIndex = -1;

	m_Collision.Init(this);
	m_nIndex = -1;
	m_Collision.Init(this);

	SetLocalOrigin(Vector(0, 0, 0));
	SetLocalAngles(QAngle(0, 0, 0));
	m_pModelRef = nullptr;
	m_vecAbsOrigin = Vector(0, 0, 0);
	m_angAbsRotation = QAngle(0, 0, 0);
	m_vecVelocity = Vector(0, 0, 0);
	m_vecAbsVelocity = Vector(0, 0, 0);
	m_vecAngVelocity = Vector(0, 0, 0);
	m_vecViewOffset = Vector(0, 0, 0);
	m_vecBaseVelocity = Vector(0, 0, 0);
	m_nModelIndex = 0;
	m_flAnimTime = 0.0f;
	m_flSimulationTime = 0.0f;
	m_Collision.SetSolid(SOLIDTYPE_NONE);
	m_Collision.SetSolidFlags(0);
	SetMoveType(MOVETYPE_NONE);
	SetEffects(0);
	m_iEFlags = 0;
	m_nRenderMode = 0;
	m_nPrevRenderMode = 0;
	if (m_clrRender != Color(255, 255, 255, 255))
		m_clrRender = Color(255, 255, 255, 255);
	m_nRenderFX = 0;
	m_flFriction = 0.0f;
	m_flGravity = 0.0f;
	RemoveEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
	m_hShadowSourceEntity = CEntityHandleBase();
	m_nLastThinkTick = g_pFrameState ? g_pFrameState->m_nTickCount : 0;
	FreePredictionContext();

	// Has to follow the zeroing of m_iEFlags above, which would wipe the bit.
	AddEFlags(ENTFLAG_PARTITION_WHEN_NOT_SOLID);
	UpdateVisibility();
}

bool C_BaseEntity::Init(int entityIndex, int serialNumber)
{
	ClientEntityList().AddNetworkableEntity(GetIClientUnknown(), entityIndex, serialNumber);
	m_Collision.CreatePartitionHandle();
	SetupVarMappings();
	m_nIndex = entityIndex;
	return true;
}

bool C_BaseEntity::InitializeAsClientEntity(const char *pszModelName, int renderGroup)
{
	int modelIndex = -1;
	// A null name is accepted and goes on with index -1, whereas a given name that resolves to -1
	// fails before anything is registered.
	if (pszModelName)
	{
		modelIndex = g_pModelInfo ? g_pModelInfo->GetModelIndex(pszModelName) : -1;
		if (modelIndex == -1)
			return false;
	}
	SetupVarMappings();
	return InitializeClientEntityByIndex(modelIndex, renderGroup);
}

bool C_BaseEntity::InitializeClientEntityByIndex(int modelIndex, int renderGroup)
{
	SetModelIndex(modelIndex);
	// The slot is taken first, so a full list returns before there is a leaf or partition entry to
	// undo. The model index stays set.
	if (!AddToClientOnlySlots())
		return false;
	AddToLeafSystem(renderGroup);
	m_Collision.CreatePartitionHandle();
	// With index -1 the base IsDormant answers false, even though Clear leaves m_bDormant true.
	m_nIndex = -1;
	OnClientEntitySpawn();
	return true;
}

C_BaseEntity::~C_BaseEntity()
{
	ReleaseClientResources();
}

// RemovePredictable needs m_hSelf, so it runs before ReleaseClientResources resets the handle.
// UpdateOnRemove is virtual and is called here, outside the destructor, while derived overrides
// can still run.
void C_BaseEntity::Teardown()
{
	CBoneAccess::PushBoneAccess(true, true);
	UnlinkFromHierarchy();
	CBoneAccess::PopBoneAccess();
	GetPredictables().RemovePredictable(m_hSelf);
	if (m_bIsPlayerSimulated)
		UnsetPlayerSimulated();
	FreePredictionBuffers();
	UpdateOnRemove();
	ReleaseClientResources();
}

void C_BaseEntity::ReleaseClientResources()
{
	// While the handle still names this entity, which is how beams name their ends.
	GetViewRenderBeams()->KillEntityBeams(this);
	// An entity that never got a slot, or was already torn down, has no valid handle and skips the
	// list work. For the others the think entry goes first, because it is removed by that handle.
	if (m_hSelf.IsValid())
	{
		if (m_hThinkEntry != INVALID_THINK_HANDLE)
			ClientThinkList().RemoveThinkable(m_hSelf);
		// While the entity's handle still resolves, so that the entities it
		// touches find their links to it and hear its EndTouch.
		RemoveAllTouches();
		ClientEntityList().RemoveEntity(m_hSelf);
		// Resetting the handle makes a later pass, such as the destructor after Teardown, skip
		// this block.
		m_hSelf = CEntityHandleBase();
	}
	m_Collision.DestroyPartitionHandle();
	DestroyModelInstance();
	RemoveFromLeafSystem();
	DestroyShadow();
	RemoveFromPendingTransformList();
	// The physics object names this entity as its owner: it goes with it.
	DestroyPhysicsObject();
	if (m_nChangeEventIndex != NO_DATA_CHANGED_EVENT)
	{
		ClearDataChangedEvent(m_nChangeEventIndex);
		// Forgetting the index keeps a second pass from clearing the same event again.
		m_nChangeEventIndex = NO_DATA_CHANGED_EVENT;
	}
	FreePredictionContext();
}

bool C_BaseEntity::AddToClientOnlySlots()
{
	if (ClientEntityList().AddNonNetworkableEntity(GetIClientUnknown()).IsValid())
		return true;
	Warning("%s: no free slot for a client-only entity\n", GetClassname());
	return false;
}

// Neither Init nor AddToClientOnlySlots stores a handle itself; m_hSelf takes its value here.
void C_BaseEntity::SetRefEHandle(const CEntityHandleBase &handle)
{
	m_hSelf = handle;
}

void C_BaseEntity::FreePredictionContext()
{
	delete m_pCreationContext;
	// Deleting null does nothing, so with the pointer reset this can run repeatedly, as it does
	// from Clear and from each release. It also makes the base IsClientCreated answer false.
	m_pCreationContext = nullptr;
}

// Leaving out the second argument resets the collide mode to MOVECOLLIDE_STANDARD, so a custom
// mode must be passed here or set afterwards with SetMoveCollide.
void C_BaseEntity::SetMoveType(MoveType_t moveType, MoveCollide_t moveCollide)
{
	m_MoveType = moveType;
	m_MoveCollide = moveCollide;
}
