// The sprite's network class "CSprite" with its receive table "DT_Sprite",
// and its map class "env_sprite".
#include "cl_dll/clienteffects/sprites/c_sprite.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
// A new scale is stored only when it differs, and then moves the bounds.
void RecvProxy_SpriteScale(const RecvValue *pValue, void *pObject, void *)
{
	// Goes through the setter rather than writing the field, so that the surrounding box is marked
	// dirty along with the change.
	static_cast<C_Sprite *>(pObject)->SetSpriteScale(pValue->m_flFloat);
}
} // namespace

// Entries are matched to the sender's by their quoted names, so a renamed member must keep its
// string. Except for the scale, values go straight to their offsets; that is why
// C_Sprite::ClientThink has to compare brightness with its last target to notice a change.
RECEIVE_TABLE_BEGIN_DERIVED(DT_Sprite, DT_BaseEntity)
	MakeRecvPropEHandle("m_hAttachedToEntity", static_cast<int>(offsetof(C_Sprite, m_hAttachedToEntity))),
	MakeRecvPropInt("m_nAttachment", static_cast<int>(offsetof(C_Sprite, m_nAttachment))),
	MakeRecvPropFloat("m_flScaleTime", static_cast<int>(offsetof(C_Sprite, m_flScaleTime))),
	MakeRecvPropFloat("m_flSpriteScale", static_cast<int>(offsetof(C_Sprite, m_flSpriteScale)), 4, 0,
					  RecvProxy_SpriteScale),
	MakeRecvPropFloat("m_flSpriteFramerate", static_cast<int>(offsetof(C_Sprite, m_flSpriteFramerate))),
	MakeRecvPropFloat("m_flGlowProxySize", static_cast<int>(offsetof(C_Sprite, m_flGlowProxySize))),
	MakeRecvPropFloat("m_flFrame", static_cast<int>(offsetof(C_Sprite, m_flFrame))),
	MakeRecvPropFloat("m_flBrightnessTime", static_cast<int>(offsetof(C_Sprite, m_flBrightnessTime))),
	MakeRecvPropInt("m_nBrightness", static_cast<int>(offsetof(C_Sprite, m_nBrightness))),
	MakeRecvPropBool("m_bWorldSpaceScale", static_cast<int>(offsetof(C_Sprite, m_bWorldSpaceScale))),
RECEIVE_TABLE_END(DT_Sprite);

// CreatePredictedSprite creates its entity by the map class name registered below, so the two must
// be renamed together.
CLIENT_NETCLASS_REGISTER(C_Sprite, DT_Sprite, CSprite)

ENTITY_FACTORY(env_sprite, C_Sprite);
