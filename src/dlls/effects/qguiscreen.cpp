#include "dlls/effects/qguiscreen.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/transmitanswers.h"
#include "dlls/entities/saverestore/materialindex.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/precacheregistration.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/stringtablesaveops.h"
#include "game_shared/mapdata/keyparsing.h"
#include "interfaces/edict.h"
#include "interfaces/iqstringtable.h"
#include "ostrum1/mathlib/matrix4x4.h"
#include "ostrum1/mathlib/matrix4x4builders.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>
#include <strings.h>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(qgui_screen, CQGuiScreen);
ENTITY_FACTORY(qgui_screen_team, CQGuiScreen);

PrecacheRegistration g_PrecacheQGuiScreen(PrecacheEntityClass, "qgui_screen");

DATADESC_BEGIN(CQGuiScreen)
	DATADESC_CUSTOM(m_nPanelName, GetQguiScreenStringOps()),
	DATADESC_MEMBER(m_nAttachmentIndex, FIELD_INTEGER),
	DATADESC_MEMBER(m_nOverlayMaterial, FIELD_INTEGER),
	DATADESC_MEMBER(m_fScreenFlags, FIELD_INTEGER),
	DATADESC_KEY(m_flWidth, FIELD_FLOAT, "width"),
	DATADESC_KEY(m_flHeight, FIELD_FLOAT, "height"),
	DATADESC_KEY(m_strOverlayMaterial, FIELD_STRING, "overlaymaterial"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "SetActive", InputSetActive),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "SetInactive", InputSetInactive),
DATADESC_END(CQGuiScreen)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_QGuiScreen)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropFloat("m_flWidth", offsetof(CQGuiScreen, m_flWidth), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flHeight", offsetof(CQGuiScreen, m_flHeight), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nAttachmentIndex", offsetof(CQGuiScreen, m_nAttachmentIndex), sizeof(int), 5,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nPanelName", offsetof(CQGuiScreen, m_nPanelName), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_fScreenFlags", offsetof(CQGuiScreen, m_fScreenFlags), sizeof(int), 3, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nOverlayMaterial", offsetof(CQGuiScreen, m_nOverlayMaterial), sizeof(int), 10,
					SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_QGuiScreen);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CQGuiScreen, DT_QGuiScreen)

namespace
{
// Room for a key name up to its '#'.
constexpr int KEY_NAME_SIZE = 256;

// The "QguiScreen" table of panel names; null before the server has one.
IQStringTable *PanelTable()
{
	return GetQguiScreenStringOpsTable();
}
} // namespace

void CQGuiScreen::Precache()
{
	if (HasText(m_strOverlayMaterial))
		PrecacheMaterial(STRING(m_strOverlayMaterial));
}

void CQGuiScreen::Spawn()
{
	Precache();
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();
	SetNetworked(m_nAttachmentIndex, 0);
	SetSolid(SOLIDTYPE_ORIENTED_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetWorldSize(m_flWidth, m_flHeight);
	SetNetworked(m_fScreenFlags, SCREEN_FLAG_ACTIVE);
	if (m_takedamage != 0)
		SetTakeDamage(0);
	AddFlag(FL_IGNORED_BY_SIGHT);
}

bool CQGuiScreen::KeyValue(const char *pszKeyName, const char *pszValue)
{
	char key[KEY_NAME_SIZE];
	UTIL_StripAtHash(pszKeyName, key, sizeof(key));
	if (!strcasecmp(key, "panelname"))
	{
		SetPanelName(pszValue);
		return true;
	}
	if (!strcmp(key, "angles"))
	{
		SetAnglesFromKey(pszValue);
		return true;
	}
	return BaseClass::KeyValue(key, pszValue);
}

void CQGuiScreen::SetAnglesFromKey(const char *pszValue)
{
	QAngle angles;
	UTIL_StringToVector(&angles.x, pszValue);
	Matrix4x4 rotation;
	AnglesToMatrix4x4(angles, rotation);
	Matrix4x4 aboutY;
	BuildRotationAboutAxis4x4(Vector(0.0f, 1.0f, 0.0f), 90.0f, aboutY);
	Matrix4x4 turned;
	MultiplyMatrix4x4(rotation, aboutY, turned);
	Matrix4x4 aboutZ;
	BuildRotationAboutZ4x4(90.0f, aboutZ);
	Matrix4x4 screen;
	MultiplyMatrix4x4(turned, aboutZ, screen);
	QAngle screenAngles;
	Matrix4x4ToAngles(screen, screenAngles);
	SetAbsAngles(screenAngles);
}

void CQGuiScreen::Activate()
{
	BaseClass::Activate();
	if (m_nOverlayMaterial == OVERLAY_MATERIAL_NONE)
		SetOverlayMaterial(HasText(m_strOverlayMaterial) ? STRING(m_strOverlayMaterial) : "");
}

int CQGuiScreen::UpdateTransmitState()
{
	if (GetMoveParent())
		return SetTransmitState(EDICTSTATE_FULL);
	return BaseClass::UpdateTransmitState();
}

int CQGuiScreen::ShouldTransmit(const CTransmitSelection &info)
{
	CBaseEntity *pParent = GetMoveParent();
	if (!pParent)
		return BaseClass::ShouldTransmit(info);
	const entityslot_t *pParentSlot = pParent->edict();
	const int parentState = pParentSlot ? pParentSlot->m_fStateFlags : EDICTSTATE_DONTSEND;
	if (parentState & EDICTSTATE_DONTSEND)
		return EDICTSTATE_DONTSEND;
	if (parentState & EDICTSTATE_ALWAYS)
		return EDICTSTATE_ALWAYS;
	if (parentState & EDICTSTATE_PVSCHECK)
		return EDICTSTATE_PVSCHECK;
	return TransmitAnswerOf(*pParent, info);
}

void CQGuiScreen::SetPanelName(const char *pszName)
{
	if (!PanelTable())
		return;
	const int index = PanelTable()->AddString(pszName ? pszName : "");
	if (index == INVALID_STRING_INDEX)
	{
		Warning("qgui_screen: no room for panel \"%s\" in the QguiScreen table\n", pszName ? pszName : "");
		return;
	}
	SetNetworked(m_nPanelName, index);
}

const char *CQGuiScreen::GetPanelName() const
{
	const char *pszName = PanelTable() ? PanelTable()->GetString(m_nPanelName) : nullptr;
	return pszName ? pszName : "";
}

void CQGuiScreen::SetOverlayMaterial(const char *pszName)
{
	const int index = (pszName && *pszName) ? GetMaterialIndex(pszName) : 0;
	SetNetworked(m_nOverlayMaterial, index != 0 ? index : OVERLAY_MATERIAL_NONE);
}

void CQGuiScreen::SetWorldSize(float flWidth, float flHeight)
{
	m_flWidth = flWidth;
	m_flHeight = flHeight;
	Vector mins(0.0f, 0.0f, -0.1f);
	Vector maxs(0.0f, 0.0f, 0.1f);
	(flWidth > 0.0f ? maxs.x : mins.x) = flWidth;
	(flHeight > 0.0f ? maxs.y : mins.y) = flHeight;
	UTIL_SetSize(this, mins, maxs);
	NetworkStateChanged();
}

bool CQGuiScreen::IsVisibleToTeam(int nTeam) const
{
	if (!IsOwnerTeamOnly() || nTeam <= 0)
		return true;
	const CBaseEntity *pOwner = GetOwnerEntity();
	return !pOwner || pOwner->GetTeamNumber() == nTeam;
}

void CQGuiScreen::SetScreenFlag(int nFlag, bool bSet)
{
	const int fFlags = bSet ? (m_fScreenFlags | nFlag) : (m_fScreenFlags & ~nFlag);
	if (fFlags == m_fScreenFlags)
		return;
	m_fScreenFlags = fFlags;
	NetworkStateChanged();
}

void CQGuiScreen::SetActive(bool bActive)
{
	SetScreenFlag(SCREEN_FLAG_ACTIVE, bActive);
}

void CQGuiScreen::SetTeamOnly(bool bTeamOnly)
{
	SetScreenFlag(SCREEN_FLAG_TEAM_ONLY, bTeamOnly);
}

void CQGuiScreen::SetViewModelAttached(bool bAttached)
{
	SetScreenFlag(SCREEN_FLAG_VIEWMODEL_ATTACHED, bAttached);
}

void CQGuiScreen::InputSetActive(inputparams_t &)
{
	SetActive(true);
}

void CQGuiScreen::InputSetInactive(inputparams_t &)
{
	SetActive(false);
}

CQGuiScreen *SpawnQGuiScreen(const char *pszClassName, const char *pszPanelName, CBaseEntity *pParent,
							 CBaseEntity *pOwner, int nAttachmentIndex)
{
	auto *pScreen = dynamic_cast<CQGuiScreen *>(
		CBaseEntity::Create(pszClassName, Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f), pParent));
	if (!pScreen)
		return nullptr;
	pScreen->SetPanelName(pszPanelName);
	if (pParent)
		pScreen->FollowEntity(pParent, true);
	pScreen->SetOwnerEntity(pOwner);
	pScreen->SetAttachmentIndex(nAttachmentIndex);
	pScreen->UpdateTransmitState();
	return pScreen;
}

void RemoveQGuiScreen(CQGuiScreen *pScreen)
{
	if (pScreen)
		UTIL_Remove(pScreen);
}

void AddQGuiScreenName(const char *pszPanelName)
{
	if (PanelTable() && pszPanelName)
		PanelTable()->AddString(pszPanelName);
}
