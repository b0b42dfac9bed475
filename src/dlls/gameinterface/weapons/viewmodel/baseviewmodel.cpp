// The view model: its saved fields, the sequences and model the weapon gives
// it, its placement at the owner's eyes and who receives it.
#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/player/observermodes.h"
#include "game_shared/saverestore/saverestoreops.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/weapons/viewmodelparity.h"
#include "game_shared/weapons/viewmodelweaponmodel.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/edict.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutineforms.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>

ENTITY_FACTORY(viewmodel, CBaseViewModel);

namespace
{
// More screens than a save can sensibly hold mark a damaged save.
constexpr int MAX_SAVED_SCREENS = 1024;

// The screen handles as a count and, when there are any, one block "elems"
// holding them all as one array field.
class CScreenHandlesSaveOps final : public CDefSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		// A list over the limit is cut, not refused: 1500 screens are saved as a count of 1024 and
		// the first 1024 handles. An empty list writes the count alone, and Restore likewise reads
		// no block after a zero count.
		std::vector<EHANDLE> &screens = *static_cast<std::vector<EHANDLE> *>(fieldInfo.m_pField);
		const int count = static_cast<int>(std::min<size_t>(screens.size(), MAX_SAVED_SCREENS));
		pSave->WriteInt(&count, 1);
		if (count == 0)
			return;
		ArrayMap map(count);
		pSave->WriteFields("elems", screens.data(), &map.m_Map, &map.m_Entry, 1);
	}

	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		std::vector<EHANDLE> &screens = *static_cast<std::vector<EHANDLE> *>(fieldInfo.m_pField);
		const int count = pRestore->ReadInt();
		// Cleared before the count is checked, so a zero, negative or oversized count leaves an
		// empty list, not the handles held before the load.
		screens.clear();
		if (count <= 0)
			return;
		if (count > MAX_SAVED_SCREENS)
		{
			Warning("CBaseViewModel: %d saved screens (at most %d); none restored\n", count, MAX_SAVED_SCREENS);
			return;
		}
		// The block is read straight into the vector's storage, so the elements must exist before
		// ReadFields runs.
		screens.resize(static_cast<size_t>(count));
		ArrayMap map(count);
		pRestore->ReadFields("elems", screens.data(), &map.m_Map, &map.m_Entry, 1);
	}

	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		return static_cast<std::vector<EHANDLE> *>(fieldInfo.m_pField)->empty();
	}

	void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		static_cast<std::vector<EHANDLE> *>(fieldInfo.m_pField)->clear();
	}

private:
	// The one-field description "uv" whose field "elems" is an array of count handles.
	struct ArrayMap
	{
		// m_Map keeps the address of m_Entry in the same object, so a copied ArrayMap would still
		// point into its source; both callers build it as a local and use it in place. The count
		// is narrowed to a short, which the limit of 1024 keeps in range.
		explicit ArrayMap(int count)
		{
			m_Entry.m_nFieldType = FIELD_EHANDLE;
			m_Entry.m_pszFieldName = "elems";
			m_Entry.m_nCount = static_cast<short>(count);
			m_Entry.m_nFlags = FIELDFLAG_SAVE;
			m_Entry.m_nSizeInBytes = static_cast<int>(sizeof(EHANDLE)) * count;
			m_Map = datadescmap_t{&m_Entry, 1, "uv", nullptr};
		}
		fielddesc_t m_Entry{};
		datadescmap_t m_Map{};
	};
};

// Needs static lifetime, because the field table below refers to it by address.
CScreenHandlesSaveOps g_ScreenHandlesSaveOps;
} // namespace

DATADESC_BEGIN(CBaseViewModel)
	DATADESC_MEMBER(m_hOwner, FIELD_EHANDLE),
	DATADESC_MEMBER(m_nViewModelIndex, FIELD_INTEGER),
	DATADESC_MEMBER(m_flTimeWeaponIdle, FIELD_FLOAT),
	DATADESC_MEMBER(m_nAnimationParity, FIELD_INTEGER),
	DATADESC_MEMBER(m_vecLastFacing, FIELD_VECTOR),
	DATADESC_MEMBER(m_hWeapon, FIELD_EHANDLE),
	DATADESC_CUSTOM(m_hScreens, &g_ScreenHandlesSaveOps),
DATADESC_END(CBaseViewModel)

CBaseViewModel::CBaseViewModel()
{
	SetRenderColorRGB(255, 255, 255);
	SetRenderAlpha(255);
}

CBaseViewModel::~CBaseViewModel() = default;

void CBaseViewModel::Spawn()
{
	Precache();
	SetSize(Vector(-8.0f, -4.0f, -2.0f), Vector(8.0f, 4.0f, 2.0f));
	SetSolid(SOLIDTYPE_NONE);
}

// The base class goes first, and the pointer is then rebuilt from the model name. An unset name
// and an empty one both give null, the same state AssignWeaponModel treats as showing no model.
void CBaseViewModel::OnRestore()
{
	BaseClass::OnRestore();
	m_pszWeaponModel = m_ModelName != STRING_NONE && *STRING(m_ModelName) ? STRING(m_ModelName) : nullptr;
}

// The new sequence is set first, so that the cycle and the sequence info are reset for it and not
// for the old one. The send table carries three bits of the parity, so the client tells apart the
// values 0 to 7.
void CBaseViewModel::PlaySequence(int sequence)
{
	SetSequence(sequence);
	SetNetworked(m_nAnimationParity, NextAnimationParity(m_nAnimationParity));
	SetCycle(0.0f);
	ResetSequenceInfo();
}

// The weapon handle is updated even when the model name is unchanged, so switching between two
// weapons that share a model still names the right one. When the change leaves no weapon model,
// the saved name is cleared too; otherwise OnRestore would bring the old model's name back after a
// load.
void CBaseViewModel::AssignWeaponModel(const char *pszModelName, CBaseCombatWeapon *pWeapon)
{
	SetNetworked(m_hWeapon, static_cast<CBaseEntity *>(pWeapon));
	if (ShowWeaponModel(*this, m_pszWeaponModel, pszModelName) && !m_pszWeaponModel)
		m_ModelName = STRING_NONE;
}

int CBaseViewModel::UpdateTransmitState()
{
	if (IsEffectActive(EF_HIDDEN))
		return SetTransmitState(EDICTSTATE_DONTSEND);
	return SetTransmitState(EDICTSTATE_FULL);
}

// Without a player as owner both tests fail, and no client receives the view model.
int CBaseViewModel::ShouldTransmit(const CTransmitSelection &info)
{
	CBasePlayer *pOwner = ToBasePlayer(GetOwner());
	if (pOwner && pOwner->edict() == info.m_pClientEnt)
		return EDICTSTATE_ALWAYS;
	// An observer watching through its target's eyes sees the target's view model.
	CBasePlayer *pRecipient = ToBasePlayer(EntityFromEdict(info.m_pClientEnt));
	if (pRecipient && pOwner && pRecipient->GetObserverMode() == SPECTATE_FIRST_PERSON &&
		pRecipient->GetObserverTarget() == pOwner)
		return EDICTSTATE_ALWAYS;
	return EDICTSTATE_DONTSEND;
}

void CBaseViewModel::SetTransmit(CTransmitSelection &info, bool bAlways)
{
	// A view model already marked for this client has nothing left to do, so its screens are not
	// walked again.
	if (IsMarkedForTransmit(info))
		return;
	BaseClass::SetTransmit(info, bAlways);
	// The screens are held by handle, so one removed in the meantime resolves to null and is
	// skipped.
	for (const EHANDLE &hScreen : m_hScreens)
	{
		if (CBaseEntity *pScreen = hScreen.Get())
			pScreen->SetTransmit(info, bAlways);
	}
}

CBaseViewModel *ToBaseViewModel(CBaseEntity *pEntity)
{
	return dynamic_cast<CBaseViewModel *>(pEntity);
}

// The index is checked before the handle array is read: 0 and 1 pass, while -1 or 2 gives null. An
// empty handle also ends as null, through the cast in ToBaseViewModel.
CBaseViewModel *GetPlayerViewModel(const CBasePlayer *pPlayer, int index)
{
	if (!pPlayer || index < 0 || index > 1)
		return nullptr;
	return ToBaseViewModel(pPlayer->m_hViewModel[index].Get());
}
