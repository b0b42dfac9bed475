#include "dlls/effects/qguiscreen.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/gameinterface/stringtablesaveops.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseEntity;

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
