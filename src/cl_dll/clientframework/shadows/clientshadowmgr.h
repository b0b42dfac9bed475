// CClientShadowMgr: the client's shadow manager as the entity code sees it:
// shadows created for an entity handle with flags, destroyed, marked for update
// or dirty, and given an alpha. This form renders no shadow; it keeps the
// shadows it handed out and counts what it was asked, which the client's tests read.
#pragma once

#include "cl_dll/clientframework/util/handleslots.h"
#include "game_shared/gamesystem.h"
#include "interfaces/basehandle.h"
#include "interfaces/iclientrenderable.h"

class IClientRenderable;

// Shadow creation flags.
enum ClientShadowFlags_t
{
	SHADOW_FLAGS_USE_RENDER_TO_TEXTURE = 0x2,
	SHADOW_FLAGS_ANIMATING_SOURCE = 0x4,
	SHADOW_FLAGS_USE_DEPTH_TEXTURE = 0x8,
};

class CClientShadowMgr : public CBaseGameSystem
{
public:
	ClientShadowHandle_t CreateShadow(const CEntityHandleBase &entity, int flags);
	void DestroyShadow(ClientShadowHandle_t handle);
	// Puts the renderable on the list of shadows to update.
	void AddToDirtyShadowList(IClientRenderable *pRenderable, bool bForce);
	void MarkRenderToTextureShadowDirty(ClientShadowHandle_t handle);
	void SetFalloffBias(ClientShadowHandle_t handle, unsigned char bias);
	// The leaf system's word that the shadow falls on a receiver (kind 0 a
	// brush model, 1 a static prop, 2 a studio model), and that a receiver
	// placed anew keeps none of its shadows.
	void ApplyShadowToReceiver(ClientShadowHandle_t handle, IClientRenderable *pReceiver, int nReceiverKind);
	void ClearShadowsOnReceiver(IClientRenderable *pReceiver, int nReceiverKind);

	// Whether the handle holds a shadow, and its creation flags (-1 for none).
	bool IsShadow(ClientShadowHandle_t handle) const;
	int GetShadowFlags(ClientShadowHandle_t handle) const;
	int ShadowCount() const;
	int DirtyListCount() const { return m_nDirtyListAdds; }
	int DirtyMarkCount() const { return m_nDirtyMarks; }
	int ReceiverApplyCount() const { return m_nReceiverApplies; }
	int ReceiverClearCount() const { return m_nReceiverClears; }
	// Forgets every shadow and count.
	void Reset();

private:
	struct Shadow_t
	{
		int m_nFlags;
		CEntityHandleBase m_hEntity;
		unsigned char m_nFalloffBias;
	};
	CHandleSlots<Shadow_t> m_Shadows;
	int m_nDirtyListAdds = 0;
	int m_nDirtyMarks = 0;
	int m_nReceiverApplies = 0;
	int m_nReceiverClears = 0;
};

CClientShadowMgr &ClientShadowMgr();
